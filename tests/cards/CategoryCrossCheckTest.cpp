#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "cards/PlayerModel.h"

// The game's categories against a classifier written straight from the usual poker rules,
// counting ranks and suits of all seven cards instead of trying five-card subsets.
namespace {

enum Textbook { HighCard, Pair, TwoPair, Trips, Straight, Flush, FullHouse, Quads, StraightFlush };

struct Card {
    int rank; // 2..14
    int suit; // 0..3
};

// The highest card of a five-rank run in `present` (indexed by rank, the ace also at 1), or 0.
int TopOfRun(const std::array<bool, 15>& present) {
    for (int top = 14; top >= 5; --top) {
        bool run = true;
        for (int r = top - 4; r <= top; ++r)
            run = run && present[r];
        if (run) return top;
    }
    return 0;
}

struct Classified {
    Textbook category;
    bool royal; // a straight flush to the ace is among the cards
};

Classified Classify(const std::vector<Card>& cards) {
    std::array<int, 15> rankCount{};
    std::array<int, 4> suitCount{};
    std::array<bool, 15> present{};
    std::array<std::array<bool, 15>, 4> presentInSuit{};
    for (Card c : cards) {
        ++rankCount[c.rank];
        ++suitCount[c.suit];
        present[c.rank] = true;
        presentInSuit[c.suit][c.rank] = true;
        if (c.rank == 14) {
            present[1] = true;
            presentInSuit[c.suit][1] = true;
        }
    }

    int bestStraightFlush = 0;
    for (const auto& suitRanks : presentInSuit)
        bestStraightFlush = std::max(bestStraightFlush, TopOfRun(suitRanks));
    if (bestStraightFlush) return {StraightFlush, bestStraightFlush == 14};

    int fours = 0, threes = 0, pairs = 0;
    for (int r = 2; r <= 14; ++r) {
        fours += rankCount[r] == 4;
        threes += rankCount[r] == 3;
        pairs += rankCount[r] == 2;
    }
    if (fours) return {Quads, false};
    if (threes >= 2 || (threes == 1 && pairs >= 1)) return {FullHouse, false};
    if (*std::max_element(suitCount.begin(), suitCount.end()) >= 5) return {Flush, false};
    if (TopOfRun(present)) return {Straight, false};
    if (threes) return {Trips, false};
    if (pairs >= 2) return {TwoPair, false};
    if (pairs == 1) return {Pair, false};
    return {HighCard, false};
}

// The game keeps the textbook order but splits straight flushes in two: to the ace (9) and
// everything below, the wheel included (8).
int GameCategory(Classified c) {
    if (c.category == StraightFlush) return c.royal ? 9 : 8;
    return c.category;
}

std::string Code(Card c) { return std::to_string(c.rank) + "bcrt"[c.suit]; }

} // namespace

TEST(CategoryCrossCheck, SevenCardCategoriesAgreeWithTheUsualRules) {
    std::vector<Card> deck;
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 2; rank <= 14; ++rank)
            deck.push_back({rank, suit});
    }
    std::mt19937 rng(20240611);
    CardList community;
    PlayerModel model(community);
    std::array<int, 10> seen{};

    for (int hand = 0; hand < 300000; ++hand) {
        // A partial Fisher-Yates draw of seven distinct cards.
        for (int i = 0; i < 7; ++i) {
            std::uniform_int_distribution<int> pick(i, 51);
            std::swap(deck[i], deck[pick(rng)]);
        }
        std::vector<Card> seven(deck.begin(), deck.begin() + 7);

        model.Reset();
        model.AddValue(Code(seven[0]));
        model.AddValue(Code(seven[1]));
        for (int i = 2; i < 7; ++i)
            community.push_back(Code(seven[i]));
        model.UpdateCard();

        int expected = GameCategory(Classify(seven));
        ++seen[expected];
        if (model.id != expected) {
            std::string shown;
            for (Card c : seven)
                shown += Code(c) + " ";
            FAIL() << "hand " << shown << "is category " << model.id << ", the usual rules say " << expected;
        }
    }
    // The draw is fixed by the seed; this makes sure it reached every category, the rare
    // straight flushes to the ace included (about one hand in 30000).
    for (int category = 0; category <= 9; ++category)
        EXPECT_GT(seen[category], 0) << "category " << category;
}
