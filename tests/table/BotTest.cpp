/*
 * Checks how a bot bets: each row of a table sets up the cards, the debt and the draws for one
 * turn, runs BotBet and compares the outcome. A raw draw of 0 to 50 is reduced to an action from 0
 * to 10, and the betting round, the hand categories and that action together pick the move.
 * Separate tests pin down the reduction, the pass on which a raise becomes a follow, and the raise
 * bounds of each bet level.
 */
#include <gtest/gtest.h>

#include <optional>

#include "tests/table/TableFixture.h"

namespace {

// The raw draw 0..50 that maps to each action draw 0..10.
constexpr int kRaw[] = {0, 11, 17, 21, 27, 31, 36, 41, 46, 10, 40};

// One turn of a bot. The categories grow with the strength of the hand: 0 is nothing, 1 a pair, 2
// two pair, 3 three of a kind, 4 a straight and 6 a full house.
struct BotCase {
    const char* what;
    int level;
    std::vector<std::string> board; // its length is the betting round: 0, 3, 4 or 5 cards
    std::vector<std::string> bot, human;
    int botCategory, humanCategory;
    int draw;                   // the action draw, 0..10
    std::optional<float> raise; // the raise amount drawn, when the row raises
    Money owed;                 // what the bot owes when its turn comes
    // The bot's whole bet after the turn, debt included: owing 20 and drawing 250 gives 270.
    Money putAfter;
    const char* label;
    bool folded = false;
};

// GoogleTest finds this through the namespace of its argument, so it must stay beside BotCase.
void PrintTo(const BotCase& c, std::ostream* os) { *os << c.what; }

// TableFixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class BotDecision : public TableFixture, public testing::WithParamInterface<BotCase> {};

TEST_P(BotDecision, FollowsTheRowOfItsRoundForItsCategoryAndTheDraw) {
    const BotCase& c = GetParam();
    StartGame(3, 1000, c.level);
    // Boards of 3, 4 and 5 cards give rounds 1, 2 and 3.
    const int bettingRound = c.board.empty() ? 0 : static_cast<int>(c.board.size()) - 2;
    table().countRound = bettingRound;
    Board(c.board);
    Hold(0, c.human);
    Hold(1, c.bot);
    Hold(2, {"2t", "3t"});
    // Far more than the largest raise in the rows, 10000, so a bet of 100000 can only be all in.
    seat(1).money = 100000;
    chips().betting = c.owed;
    table().turn = 1;
    // The pass is (3 − 1) / 3 = 0. On pass 2 a raise turns into a follow, which would break the
    // raising rows.
    table().round = 3;
    ScriptBots();
    // The bot is given the raw value, so action 6 goes in as 36.
    bots.draws.push_back(kRaw[c.draw]);
    if (c.raise) bots.raises.push_back(*c.raise);

    table().BotBet();

    EXPECT_EQ(table().playerModels[1].id, c.botCategory) << "the case's cards";
    EXPECT_EQ(table().playerModels[0].id, c.humanCategory) << "the case's cards";
    EXPECT_EQ(seat(1).betting, c.putAfter);
    EXPECT_EQ(seat(1).optionTxt->text, c.label);
    EXPECT_EQ(seat(1).off, c.folded);
    // A leftover value means the bot took a branch that draws less than the row says.
    EXPECT_TRUE(bots.draws.empty());
    EXPECT_TRUE(bots.raises.empty());
}

// No suit comes up more than twice on a board, so two cards in hand cannot complete a flush and
// the categories rest on the ranks alone.
const std::vector<std::string> kFlop{"9r", "11t", "13b"};
const std::vector<std::string> kTurn{"9r", "11t", "13b", "4c"};
const std::vector<std::string> kRiver{"9r", "11t", "13b", "4c", "6r"};
const std::vector<std::string> kHigh{"2b", "7c"};     // nothing with these boards
const std::vector<std::string> kPair{"9b", "2c"};     // nines
const std::vector<std::string> kTwoPair{"9c", "11c"}; // nines and jacks
const std::vector<std::string> kTrips{"9b", "9c"};
const std::vector<std::string> kStraight{"10b", "12c"};
const std::vector<std::string> kHumanHigh{"3t", "8b"};
const std::vector<std::string> kHumanPair{"13c", "5t"};
const std::vector<std::string> kHumanTwoPair{"11b", "13c"};

// A drawn raise is cut down to a multiple of ten: 55.7 gives 50 and 287.6 gives 280. Where the bot
// follows before it raises, the label names the raise alone: it pays 20, then 33 is cut to 30,
// making 50 in all under +30K. The doubled bounds at level 5 run from 2 × 2500 to 2 × 5000, and
// that row draws the top of them.
INSTANTIATE_TEST_SUITE_P(
    Cases, BotDecision,
    testing::Values(
        // Before the flop only the draw counts.
        BotCase{"PreFlopDrawTwoRaisesSmallToNormal", 0, {}, kHigh, kHumanHigh, 0, 0, 2, 55.7f, 0, 50, "Tố +50K"},
        BotCase{"PreFlopDrawSixRaises", 1, {}, kHigh, kHumanHigh, 0, 0, 6, 250.0f, 20, 270, "Tố +270K"},
        BotCase{"PreFlopDrawNineFollows", 0, {}, kHigh, kHumanHigh, 0, 0, 9, {}, 20, 20, "Theo"},
        BotCase{"PreFlopDrawTenFollows", 0, {}, kHigh, kHumanHigh, 0, 0, 10, {}, 20, 20, "Theo"},
        // After the flop.
        BotCase{"FlopHighCardFollowsThenRaises", 0, kFlop, kHigh, kHumanHigh, 0, 0, 4, 33.0f, 20, 50, "Tố +30K"},
        BotCase{"FlopHighCardDrawTenFollowsThenFolds", 0, kFlop, kHigh, kHumanHigh, 0, 0, 10, {}, 20, 20, "Úp", true},
        BotCase{"FlopHighCardDrawOneFollows", 0, kFlop, kHigh, kHumanHigh, 0, 0, 1, {}, 20, 20, "Theo"},
        BotCase{"FlopPairDrawTenRaises", 0, kFlop, kPair, kHumanHigh, 1, 0, 10, 100.0f, 0, 100, "Tố +100K"},
        BotCase{"FlopPairDrawSevenFollows", 0, kFlop, kPair, kHumanHigh, 1, 0, 7, {}, 0, 0, "Theo"},
        BotCase{"FlopTwoPairDrawThreeFollows", 0, kFlop, kTwoPair, kHumanHigh, 2, 0, 3, {}, 0, 0, "Theo"},
        BotCase{"FlopTripsDrawFourRaisesNormalToBig", 2, kFlop, kTrips, kHumanHigh, 3, 0, 4, 300.0f, 0, 300,
                "Tố +300K"},
        BotCase{"FlopStraightAlwaysRaisesNormalToBig", 0, kFlop, kStraight, kHumanHigh, 4, 0, 0, 200.0f, 0, 200,
                "Tố +200K"},
        BotCase{"FlopFullHouseDrawFourRaisesDoubleBounds",
                5,
                {"9r", "9t", "13b"},
                {"13c", "13t"},
                kHumanHigh,
                6,
                1,
                4,
                10000.0f,
                0,
                10000,
                "Tố +10M"},
        BotCase{"FlopFullHouseDrawFiveGoesAllIn",
                0,
                {"9r", "9t", "13b"},
                {"13c", "13t"},
                kHumanHigh,
                6,
                1,
                5,
                {},
                0,
                100000,
                "Tất Tay"},
        // After the turn card: below the human's category, or nothing at all, folds.
        BotCase{"TurnPairFoldsAgainstTwoPair", 0, kTurn, kPair, kHumanTwoPair, 1, 2, 0, {}, 0, 0, "Úp", true},
        BotCase{"TurnPairPlaysOnAgainstAPair", 0, kTurn, kPair, kHumanPair, 1, 1, 6, {}, 0, 0, "Theo"},
        BotCase{"TurnPairDrawSevenRaisesCutToTens", 2, kTurn, kPair, kHumanPair, 1, 1, 7, 287.6f, 0, 280, "Tố +280K"},
        BotCase{"TurnHighCardFoldsAgainstHighCard", 0, kTurn, kHigh, kHumanHigh, 0, 0, 9, {}, 0, 0, "Úp", true},
        BotCase{"TurnTwoPairDrawThreeRaises", 2, kTurn, kTwoPair, kHumanPair, 2, 1, 3, 499.9f, 0, 490, "Tố +490K"},
        BotCase{"TurnStraightDrawOneDoesNothing", 0, kTurn, kStraight, kHumanPair, 4, 1, 1, {}, 20, 0, ""},
        BotCase{"TurnStraightDrawThreeGoesAllIn", 0, kTurn, kStraight, kHumanPair, 4, 1, 3, {}, 0, 100000, "Tất Tay"},
        BotCase{"TurnStraightDrawTwoFollows", 0, kTurn, kStraight, kHumanPair, 4, 1, 2, {}, 20, 20, "Theo"},
        // After the river card: a tie in category folds.
        BotCase{"RiverPairFoldsAgainstAPair", 0, kRiver, kPair, kHumanPair, 1, 1, 0, {}, 0, 0, "Úp", true},
        BotCase{"RiverPairDrawSixFolds", 0, kRiver, kPair, kHumanHigh, 1, 0, 6, {}, 0, 0, "Úp", true},
        BotCase{"RiverPairDrawFiveRaises", 0, kRiver, kPair, kHumanHigh, 1, 0, 5, 10.0f, 0, 10, "Tố +10K"},
        BotCase{"RiverTwoPairDrawFourFollows", 0, kRiver, kTwoPair, kHumanPair, 2, 1, 4, {}, 20, 20, "Theo"},
        BotCase{"RiverTripsDrawOneDoesNothing", 0, kRiver, kTrips, kHumanPair, 3, 1, 1, {}, 0, 0, ""},
        BotCase{"RiverTripsDrawZeroGoesAllIn", 0, kRiver, kTrips, kHumanPair, 3, 1, 0, {}, 0, 100000, "Tất Tay"},
        BotCase{"RiverTripsDrawTwoFollows", 0, kRiver, kTrips, kHumanPair, 3, 1, 2, {}, 20, 20, "Theo"},
        BotCase{"RiverTripsDrawThreeRaises", 0, kRiver, kTrips, kHumanPair, 3, 1, 3, 100.0f, 0, 100, "Tố +100K"}),
    [](const testing::TestParamInfo<BotCase>& info) { return std::string(info.param.what); });

TEST_F(TableFixture, TheActionDrawMapsEachOfItsFiftyOneValues) {
    Script();
    std::vector<int> draws;
    for (int r = 0; r <= 50; ++r) {
        harness.random.QueueInts({r});
        draws.push_back(table().GetIdBet());
    }
    // Indexed by raw draw: 10, 20 and 30 give action 9, 40 and 50 give 10, and the other values
    // form blocks for 0 to 8. kRaw holds the first raw draw of each action, so a change here may
    // need one there.
    const std::vector<int> expected{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 1, 1, 1, 1,  1, 1, 2, 2, 2, 9, 3, 3, 3, 3, 3,
                                    3, 4, 4, 4, 9, 5, 5, 5, 5, 5, 6, 6, 6, 6, 10, 7, 7, 7, 7, 7, 8, 8, 8, 8, 10};
    EXPECT_EQ(draws, expected);
}

TEST_F(TableFixture, ABotsRaiseOnTheThirdPassIsAFollow) {
    StartGame(3, 1000);
    chips().betting = 40;
    table().round = 7; // (7 − 1) / 3 = 2
    table().BetValue(seat(1), 100);
    EXPECT_EQ(seat(1).optionTxt->text, "Theo");
    EXPECT_EQ(seat(1).betting, 40);
    // (6 − 1) / 3 = 1, so the raise stands and the debt is added: 40 + 100 = 140.
    table().round = 6;
    table().BetValue(seat(2), 100);
    EXPECT_EQ(seat(2).optionTxt->text, "Tố +140K");
}

TEST_F(TableFixture, TheRaiseBoundsFollowTheBetLevel) {
    const Money bounds[6][3] = {{10, 100, 200},   {20, 250, 500},    {50, 300, 500},
                                {100, 500, 1000}, {200, 1000, 2000}, {500, 2500, 5000}};
    StartGame(2, 1000);
    Hold(0, {"2b", "7c"});
    Hold(1, {"3b", "8c"});
    for (int level = 0; level < 6; ++level) {
        parts.betting->index = level;
        ScriptBots();
        // The bounds are read after the bot's turn, which sets them from the level. Action 9
        // follows before the flop, so no raise amount is queued.
        bots.draws.push_back(kRaw[9]);
        table().AIBotBet(0, table().playerModels[1], seat(1));
        EXPECT_EQ(table().small, bounds[level][0]) << level;
        EXPECT_EQ(table().normal, bounds[level][1]) << level;
        EXPECT_EQ(table().big, bounds[level][2]) << level;
    }
}

} // namespace
