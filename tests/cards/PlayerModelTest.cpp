/*
 * Pins down how PlayerModel reads card codes, finds the best five cards, scores them and compares
 * two seats. The hand and duel tables go through Seat, which deals a line of codes into a model
 * and a community list and evaluates once; the rows then check the category in id, the score in
 * point, or the comparisons LonHon and BangNhau. Other tests drive the model step by step to fix
 * what carries over between calls: the board is shared, hole cards are not, and Reset and
 * UpdateCard each clear only part of the state.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cards/PlayerModel.h"

namespace {

// "10b 11b 12b" -> {"10b", "11b", "12b"}
CardList Cards(const std::string& text) {
    CardList cards;
    std::istringstream in(text);
    for (std::string code; in >> code;)
        cards.push_back(code);
    return cards;
}

// One seat at a table of its own: the first two codes are the hole cards, the rest the board.
struct Seat {
    // Declared before the model because members are initialised in declaration order and the model
    // is bound to this list.
    CardList community;
    PlayerModel model{community};

    explicit Seat(const std::string& text) {
        CardList cards = Cards(text);
        for (size_t i = 0; i < cards.size(); ++i) {
            if (i < 2) {
                model.AddValue(cards[i]);
            } else {
                community.push_back(cards[i]);
            }
        }
        // Runs once, after the last card is in, so no score from an earlier stage of the hand can
        // carry over into the result.
        model.UpdateCard();
    }
};

} // namespace

TEST(CardCode, ValueAndSuitAreReadFromTheCodeForEverySuit) {
    for (char suit : std::string("bcrt")) {
        std::string s(1, suit);
        EXPECT_EQ(PlayerModel::GetValue("2" + s), 2);
        EXPECT_EQ(PlayerModel::GetValue("9" + s), 9);
        EXPECT_EQ(PlayerModel::GetValue("10" + s), 10);
        EXPECT_EQ(PlayerModel::GetValue("14" + s), 14);
        EXPECT_EQ(PlayerModel::GetType("2" + s), suit);
        EXPECT_EQ(PlayerModel::GetType("13" + s), suit);
    }
}

// With three characters the value is 10 plus the second digit and the first character is ignored:
// "x3c" gives 10 + 3 = 13 and "92c" gives 10 + 2 = 12.
TEST(CardCode, AThreeCharacterCodeIsReadFromItsSecondCharacterOnly) {
    EXPECT_EQ(PlayerModel::GetValue("x3c"), 13);
    EXPECT_EQ(PlayerModel::GetValue("92c"), 12);
    EXPECT_EQ(PlayerModel::GetType("12c"), 'c');
}

// The subsets hold positions counted from 1, not card indexes from 0. Choosing five of n gives 0,
// 1, 6 and 21 subsets for n = 4 to 7, so fewer than five cards leave nothing to evaluate.
TEST(PlayerModel, SubsetsOfFiveComeInLexicographicOrder) {
    struct Case {
        int n;
        size_t count;
    };
    for (Case c : {Case{4, 0}, Case{5, 1}, Case{6, 6}, Case{7, 21}}) {
        std::array<int, 10> x{};
        std::vector<std::vector<int>> subsets;
        PlayerModel::ToHop(1, x, c.n, 5, subsets);
        EXPECT_EQ(subsets.size(), c.count) << "n = " << c.n;
        EXPECT_TRUE(std::is_sorted(subsets.begin(), subsets.end())) << "n = " << c.n;
    }
    std::array<int, 10> x{};
    std::vector<std::vector<int>> subsets;
    PlayerModel::ToHop(1, x, 7, 5, subsets);
    EXPECT_EQ(subsets.front(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(subsets[1], (std::vector<int>{1, 2, 3, 4, 6}));
    EXPECT_EQ(subsets.back(), (std::vector<int>{3, 4, 5, 6, 7}));
}

struct HandCase {
    const char* name;
    const char* cards; // two hole cards, then the board
    int id;
    int point;
};
// GoogleTest finds this overload by argument type and prints the cards of a failing row instead of
// its raw bytes.
void PrintTo(const HandCase& c, std::ostream* os) { *os << c.cards; }

class BestHand : public testing::TestWithParam<HandCase> {};

TEST_P(BestHand, GetsTheGamesCategoryAndScore) {
    const HandCase& c = GetParam();
    Seat seat(c.cards);
    EXPECT_EQ(seat.model.id, c.id);
    EXPECT_EQ(seat.model.point, c.point);
}

// Scores are written as sums to show the weights. A pair of sevens with 13, 9 and 2 scores 70000 +
// 13000 + 900 + 20 = 83920; straights score their top card and flushes the plain sum of the five.
// An ace in a wheel counts low, so that straight scores 5. Rows with six or seven cards check that
// the best subset wins: of clubs 2, 5, 9, 11, 13 and 14 the two is dropped, giving 52. Two cards
// alone form no subset and stay at category 0, score 0.
INSTANTIATE_TEST_SUITE_P(
    Categories, BestHand,
    testing::Values(HandCase{"HighCard", "2b 5c 9r 11t 13b", 0, 2 * 10 + 5 * 100 + 9 * 1000 + 11 * 10000 + 13 * 100000},
                    HandCase{"OnePair", "7b 7c 2r 9t 13b", 1, 7 * 10000 + 13 * 1000 + 9 * 100 + 2 * 10},
                    HandCase{"TwoPairsKickerHigh", "4b 4c 9r 9t 13b", 2, 9 * 1000 + 4 * 100 + 13 * 10},
                    HandCase{"TwoPairsKickerLow", "2b 4c 4r 9t 9b", 2, 9 * 1000 + 4 * 100 + 2 * 10},
                    HandCase{"TwoPairsKickerBetween", "4b 4c 7r 9t 9b", 2, 9 * 1000 + 4 * 100 + 7 * 10},
                    HandCase{"ThreeLow", "3b 3c 3r 9t 13b", 3, 3 * 1000 + 13 * 100 + 9 * 10},
                    HandCase{"ThreeMiddle", "2b 8c 8r 8t 13b", 3, 8 * 1000 + 13 * 100 + 2 * 10},
                    HandCase{"ThreeHigh", "2b 5c 12r 12t 12b", 3, 12 * 1000 + 5 * 100 + 2 * 10},
                    HandCase{"Straight", "5b 6c 7r 8t 9b", 4, 9},
                    HandCase{"Flush", "2c 5c 9c 11c 13c", 5, 2 + 5 + 9 + 11 + 13},
                    HandCase{"FullHouseThreeLow", "4b 4c 4r 9t 9b", 6, 4 * 100 + 9 * 10},
                    HandCase{"FullHouseThreeHigh", "4b 4c 9r 9t 9b", 6, 9 * 100 + 4 * 10},
                    HandCase{"FourKickerHigh", "6b 6c 6r 6t 13b", 7, 6 * 100 + 13 * 10},
                    HandCase{"FourKickerLow", "2b 6c 6r 6t 6b", 7, 6 * 100 + 2 * 10},
                    HandCase{"StraightFlush", "9r 10r 11r 12r 13r", 8, 13},
                    HandCase{"StraightFlushToTheAce", "10r 11r 12r 13r 14r", 9, 14},
                    HandCase{"WheelStraightFlushIsNotTheTopCategory", "14t 2t 3t 4t 5t", 8, 5},
                    HandCase{"WheelOfMixedSuits", "14b 2c 3r 4t 5b", 4, 5},
                    HandCase{"NoWrapAroundPastTheAce", "12b 13c 14r 2t 3b", 0,
                             2 * 10 + 3 * 100 + 12 * 1000 + 13 * 10000 + 14 * 100000},
                    HandCase{"RepeatedValueBreaksTheStraight", "2b 3c 4r 5t 5b", 1,
                             5 * 10000 + 4 * 1000 + 3 * 100 + 2 * 10},
                    HandCase{"StraightBeatsThePairInSevenCards", "5b 5c 6r 7t 8b 9c 13r", 4, 9},
                    HandCase{"FlushBeatsTheStraightInSevenCards", "5c 6c 7r 8c 9b 12c 2c", 5, 5 + 6 + 8 + 12 + 2},
                    HandCase{"HigherStraightInSevenCards", "14b 2c 3r 4t 5b 6c 7r", 4, 7},
                    HandCase{"BestFlushScoreAmongSixSuitedCards", "2c 5c 9c 11c 13c 14c 3b", 5, 5 + 9 + 11 + 13 + 14},
                    HandCase{"FullHouseFromTwoThrees", "4b 4c 4r 9t 9b 9c 2r", 6, 9 * 100 + 4 * 10},
                    HandCase{"FourTakesTheBestKicker", "6b 6c 6r 6t 2b 13c 14r", 7, 6 * 100 + 14 * 10},
                    HandCase{"SixCardsAfterTheTurn", "2b 5c 9r 11t 13b 14c", 0,
                             5 * 10 + 9 * 100 + 11 * 1000 + 13 * 10000 + 14 * 100000},
                    HandCase{"BeforeTheFlop", "14b 14c", 0, 0}),
    [](const testing::TestParamInfo<HandCase>& info) { return std::string(info.param.name); });

enum class Outcome { FirstWins, SecondWins, Tie };

struct DuelCase {
    const char* name;
    const char* first;
    const char* second;
    Outcome outcome;
};
void PrintTo(const DuelCase& c, std::ostream* os) { *os << c.first << " vs " << c.second; }

class Showdown : public testing::TestWithParam<DuelCase> {};

// Both comparisons are asked in both directions, so exactly one outcome may hold: LonHon has to be
// strict, false both ways on a tie, and BangNhau has to be symmetric.
TEST_P(Showdown, LonHonAndBangNhauFollowCategoryThenScore) {
    const DuelCase& c = GetParam();
    Seat a(c.first);
    Seat b(c.second);
    EXPECT_EQ(a.model.LonHon(b.model), c.outcome == Outcome::FirstWins);
    EXPECT_EQ(b.model.LonHon(a.model), c.outcome == Outcome::SecondWins);
    EXPECT_EQ(a.model.BangNhau(b.model), c.outcome == Outcome::Tie);
    EXPECT_EQ(b.model.BangNhau(a.model), c.outcome == Outcome::Tie);
}

// Category decides first, so a wheel (4, score 5) beats three aces (3, score 15420). Within a
// category only the score counts, and its weights step by ten while values reach 14, so a lower
// card can outweigh a higher one: kings full of aces score 1300 + 140 = 1440 against 1400 + 20 =
// 1420. Twos with 14, 13, 12 and threes with 5, 4, 2 both come to 35420 and tie. Changing a weight
// changes who is paid at the showdown.
INSTANTIATE_TEST_SUITE_P(
    Duels, Showdown,
    testing::Values(
        DuelCase{"CategoryBeforeScore", "14b 2c 3r 4t 5b", "14c 14r 14t 13b 12c", Outcome::FirstWins},
        DuelCase{"WheelLosesToTheSixHighStraight", "14b 2c 3r 4t 5b", "2b 3c 4r 5t 6b", Outcome::SecondWins},
        DuelCase{"KingsFullOfAcesBeatAcesFullOfTwos", "13b 13c 13r 14t 14b", "14c 14r 14t 2b 2c", Outcome::FirstWins},
        DuelCase{"FourKingsWithAnAceBeatFourAcesWithATwo", "13b 13c 13r 13t 14b", "14c 14r 14t 14b 2c",
                 Outcome::FirstWins},
        DuelCase{"TwosWithAceKingQueenTieThreesWithFiveFourTwo", "2b 2c 14r 13t 12b", "3b 3c 5r 4t 2r", Outcome::Tie},
        DuelCase{"FlushesWithEqualSumsTie", "14c 9c 5c 4c 2c", "13r 10r 6r 3r 2r", Outcome::Tie},
        DuelCase{"FlushWithTheHigherSumWinsWhateverItsTopCard", "13c 12c 11c 9c 7c", "14r 6r 4r 3r 2r",
                 Outcome::FirstWins},
        DuelCase{"EqualHandsInOtherSuitsTie", "9b 9c 4r 4t 13b", "9r 9t 4b 4c 13r", Outcome::Tie}),
    [](const testing::TestParamInfo<DuelCase>& info) { return std::string(info.param.name); });

// The third hole card is accepted by AddValue but left out of the evaluation, so the five cards
// judged are 2, 5, 6, 7 and 9.
TEST(PlayerModel, OnlyTheFirstTwoHoleCardsCount) {
    CardList community = Cards("2b 7c 9r");
    PlayerModel model(community);
    for (const std::string& code : Cards("5b 6c 8t"))
        model.AddValue(code);
    model.UpdateCard();
    EXPECT_EQ(model.id, 0); // with the eight it would be a straight
    EXPECT_EQ(model.point, 2 * 10 + 5 * 100 + 6 * 1000 + 7 * 10000 + 9 * 100000);
}

TEST(PlayerModel, ASeatWithoutHoleCardsIsEvaluatedOnTheCommunityCardsAlone) {
    CardList community = Cards("5b 6c 7r 8t 9b");
    PlayerModel model(community);
    model.UpdateCard();
    EXPECT_EQ(model.id, 4);
    EXPECT_EQ(model.point, 9);
}

TEST(PlayerModel, EverySeatReadsTheOneCommunityListAndOneResetEmptiesItForAll) {
    CardList community;
    PlayerModel first(community);
    PlayerModel second(community);
    first.AddValue("14b");
    first.AddValue("14c");
    second.AddValue("2b");
    second.AddValue("7c");
    for (const std::string& code : Cards("14r 13t 13b"))
        community.push_back(code);

    // The first seat makes aces full of kings, the second only the pair of kings on the board.
    first.UpdateCard();
    second.UpdateCard();
    EXPECT_EQ(first.id, 6);
    EXPECT_EQ(second.id, 1);

    // Resetting one seat clears the board under the others too, so a seat still holding its hole
    // cards is left with two cards and falls back to category 0 at its next UpdateCard.
    second.Reset();
    EXPECT_TRUE(community.empty());
    EXPECT_TRUE(second.l.empty());
    EXPECT_EQ(first.l.size(), 2u); // a seat's own hole cards are its own
    first.UpdateCard();
    EXPECT_EQ(first.id, 0);
}

// After Reset, id still tells of the previous hand (6 here) until UpdateCard runs again, while the
// score of 1400 + 130 = 1530 is already gone.
TEST(PlayerModel, ResetClearsTheScoreButKeepsTheCategory) {
    Seat seat("14b 14c 14r 13t 13b");
    seat.model.Reset();
    EXPECT_EQ(seat.model.id, 6);
    EXPECT_EQ(seat.model.point, 0);
    EXPECT_EQ(seat.model.newPoint, 0);
    EXPECT_TRUE(seat.model.mList.empty());
}

TEST(PlayerModel, UpdateCardRestartsTheCategoryButNotTheScore) {
    // Harmless in play, where the cards only grow between resets; without a Reset a weaker
    // high card keeps the old score.
    Seat seat("13b 12c 2r 5t 9b");
    int kingHigh = seat.model.point;
    // Both lists are refilled in place, so the model sees the new cards without a Reset. Their
    // high-card score is 854320, below the 1429520 already stored; the category is again 0, and
    // within the same category only a higher score replaces the old one.
    seat.community.assign({"2r", "5t", "8b"});
    seat.model.l.assign({"3b", "4c"});
    seat.model.UpdateCard();
    EXPECT_EQ(seat.model.id, 0);
    EXPECT_EQ(seat.model.point, kingHigh);
}

// Caculate adds to newPoint instead of setting it, here 100 + 14 for a straight to the ace, so a
// caller must zero it before judging a new subset. It also reorders the caller's list by ascending
// value.
TEST(PlayerModel, CaculateSortsTheFiveCardsAndAddsToTheRunningScore) {
    CardList community;
    PlayerModel model(community);
    CardList five = Cards("14b 11c 13r 12t 10b");
    model.newPoint = 100;
    EXPECT_EQ(model.Caculate(five), 4);
    EXPECT_EQ(model.newPoint, 114);
    for (size_t i = 0; i < five.size(); ++i)
        EXPECT_EQ(PlayerModel::GetValue(five[i]), 10 + static_cast<int>(i));
}

// A decomposed name can look the same on screen yet differ byte by byte, so the names are held to
// one spelling.
TEST(PlayerModel, CategoryNamesArePrecomposed) {
    EXPECT_EQ(kCategoryNames[0], "M\u1EADu Th\u1EA7u");
    EXPECT_EQ(kCategoryNames[9], "Th\u00F9ng Ph\u00E1 S\u1EA3nh");
    // Combining diacritics (U+0300..U+036F) start with byte 0xCC or 0xCD in UTF-8.
    for (std::string_view name : kCategoryNames) {
        // Neither byte can occur inside another character, since UTF-8 continuation bytes run from
        // 0x80 to 0xBF, so a precomposed letter cannot trigger a false match.
        EXPECT_EQ(name.find_first_of("\xCC\xCD"), std::string_view::npos) << name;
    }
}
