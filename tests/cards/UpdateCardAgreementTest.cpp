#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "cards/PlayerModel.h"

namespace {

// UpdateCard as the public pieces spell it out: every five-card subset from ToHop, judged by
// Caculate, in ToHop's order. UpdateCard takes a shorter road; it must end in the same state.
void UpdateCardByParts(PlayerModel& model) {
    model.id = 0;
    CardList cards;
    for (size_t i = 0; i < 2 && i < model.l.size(); ++i)
        cards.push_back(model.l[i]);
    cards.insert(cards.end(), model.listHold.begin(), model.listHold.end());
    std::array<int, 10> x{};
    std::vector<std::vector<int>> subsets;
    PlayerModel::ToHop(1, x, static_cast<int>(cards.size()), 5, subsets);
    for (const std::vector<int>& subset : subsets) {
        model.mList.clear();
        for (int position : subset)
            model.mList.push_back(cards[position - 1]);
        model.newPoint = 0;
        const int category = model.Caculate(model.mList);
        if (category > model.id) {
            model.id = category;
            model.point = model.newPoint;
        } else if (category == model.id && model.newPoint > model.point) {
            model.point = model.newPoint;
        }
    }
}

CardList Deck() {
    CardList deck;
    for (char suit : std::string("bcrt"))
        for (int value = 2; value <= 14; ++value)
            deck.push_back(std::to_string(value) + suit);
    return deck;
}

} // namespace

// A seat sees its hand grow as a hand does (two hole cards, then the flop, the turn and the
// river), so the score carried from one evaluation to the next is exercised too.
TEST(PlayerModel, UpdateCardEndsInTheStateItsPartsGiveOnEveryStageOfManyDeals) {
    std::mt19937 random(20240611);
    CardList deck = Deck();
    for (int deal = 0; deal < 4000; ++deal) {
        std::shuffle(deck.begin(), deck.end(), random);
        CardList fastBoard, slowBoard;
        PlayerModel fast(fastBoard), slow(slowBoard);
        fast.AddValue(deck[0]);
        fast.AddValue(deck[1]);
        slow.AddValue(deck[0]);
        slow.AddValue(deck[1]);
        for (std::size_t board = 0; board <= 5; ++board) {
            if (board > 0) {
                fastBoard.push_back(deck[1 + board]);
                slowBoard.push_back(deck[1 + board]);
            }
            fast.UpdateCard();
            UpdateCardByParts(slow);
            const std::string where = "deal " + std::to_string(deal) + ", " + std::to_string(board) + " on the board";
            ASSERT_EQ(fast.id, slow.id) << where;
            ASSERT_EQ(fast.point, slow.point) << where;
            ASSERT_EQ(fast.newPoint, slow.newPoint) << where;
            ASSERT_EQ(fast.mList, slow.mList) << where;
        }
    }
}

// Values repeat across suits far more in these than in a shuffled deck: pairs to four of a kind,
// full houses, and flushes that are also straights.
TEST(PlayerModel, UpdateCardEndsInTheStateItsPartsGiveOnHandsCrowdedWithRepeatsAndOneSuit) {
    std::mt19937 random(7);
    for (int deal = 0; deal < 4000; ++deal) {
        const int values = 2 + static_cast<int>(random() % 5);
        const int suits = 1 + static_cast<int>(random() % 2);
        const int low = 2 + static_cast<int>(random() % (14 - values));
        CardList deck;
        for (int value = low; value < low + values; ++value)
            for (int suit = 0; suit < suits; ++suit)
                deck.push_back(std::to_string(value) + "bcrt"[suit]);
        if (deal % 3 == 0) deck.push_back("14b"); // room for a wheel
        CardList fastBoard, slowBoard;
        PlayerModel fast(fastBoard), slow(slowBoard);
        for (int card = 0; card < 7; ++card) {
            const std::string& code = deck[random() % deck.size()];
            if (card < 2) {
                fast.AddValue(code);
                slow.AddValue(code);
            } else {
                fastBoard.push_back(code);
                slowBoard.push_back(code);
            }
        }
        fast.UpdateCard();
        UpdateCardByParts(slow);
        ASSERT_EQ(fast.id, slow.id) << "deal " << deal;
        ASSERT_EQ(fast.point, slow.point) << "deal " << deal;
        ASSERT_EQ(fast.newPoint, slow.newPoint) << "deal " << deal;
        ASSERT_EQ(fast.mList, slow.mList) << "deal " << deal;
    }
}

// A bot looks at the same hand at every turn, so an evaluation of unchanged cards may answer what
// the last one left; a card swapped in place, or a score set from outside, must still be judged.
TEST(PlayerModel, UpdateCardAgainSeesACardSwappedInPlaceAndAScoreSetFromOutside) {
    std::mt19937 random(99);
    CardList deck = Deck();
    for (int deal = 0; deal < 2000; ++deal) {
        std::shuffle(deck.begin(), deck.end(), random);
        CardList fastBoard(deck.begin() + 2, deck.begin() + 7), slowBoard = fastBoard;
        PlayerModel fast(fastBoard), slow(slowBoard);
        for (PlayerModel* model : {&fast, &slow}) {
            model->AddValue(deck[0]);
            model->AddValue(deck[1]);
        }
        const auto expectSame = [&](const char* after) {
            fast.UpdateCard();
            UpdateCardByParts(slow);
            ASSERT_EQ(fast.id, slow.id) << after << ", deal " << deal;
            ASSERT_EQ(fast.point, slow.point) << after << ", deal " << deal;
            ASSERT_EQ(fast.newPoint, slow.newPoint) << after << ", deal " << deal;
            ASSERT_EQ(fast.mList, slow.mList) << after << ", deal " << deal;
        };
        expectSame("the first look");
        expectSame("a second look");
        fastBoard[deal % 5] = slowBoard[deal % 5] = deck[7];
        expectSame("a community card swapped");
        fast.l[deal % 2] = slow.l[deal % 2] = deck[8];
        expectSame("a hole card swapped");
        fast.point = slow.point = 0;
        expectSame("the score cleared");
    }
}
