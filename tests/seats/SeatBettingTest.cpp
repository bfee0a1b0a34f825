/*
 * Checks how a seat's follow, raise, all-in and fold change its money, its label, the pot and the
 * sounds played. A table of cases drives one parameterised test: it starts a game, overwrites the
 * contributions and the stack, performs one action and compares the results. The other tests start
 * a game in the same way and cover what a single row can't show, such as two actions in a row, the
 * shared fold count and the rounding of large contributions.
 */
#include <gtest/gtest.h>

#include "tests/table/TableFixture.h"

namespace {

enum class Act { Follow, Bet, BetAll, OffCard };

// One row of the table: the state before the action, the action itself, then what must be seen
// afterwards. The rows fill it by position, so a field added or moved here must be added or moved
// in each row.
struct ActionCase {
    const char* what;
    int seat;      // 0 is the human
    Money highest; // the highest contribution at the table
    Money put;     // the seat's contribution before the action
    Money stack;
    Act act;
    Money value; // for Bet
    Money putAfter;
    Money stackAfter;
    std::string label;
    Money pot; // what the action added to the pot
    // How often sound 4 is played; an action that ends all in expects it only if it followed
    // first.
    int followSounds;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ActionCase. It makes a failure print the case's name.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.what; }

class SeatAction : public TableFixture, public testing::WithParamInterface<ActionCase> {};

TEST_P(SeatAction, MovesTheMoneyAndShowsTheLabel) {
    const ActionCase& c = GetParam();
    // Three seats, as the rows use seats 0, 1 and 2.
    StartGame(3, 1000);
    PlayerView& s = seat(c.seat);
    // The amounts are set after StartGame, so they replace what it left. The pot's total isn't set
    // here, so c.pot is right only while a new game starts with an empty pot.
    chips().betting = c.highest;
    s.betting = c.put;
    s.money = c.stack;
    // Drops the sounds of starting the game, so that Played counts the action's alone.
    harness.audio.played.clear();

    switch (c.act) {
    case Act::Follow: s.Follow(); break;
    case Act::Bet: s.Bet(c.value); break;
    case Act::BetAll: s.BetAll(); break;
    case Act::OffCard: s.OffCard(); break;
    }

    EXPECT_EQ(s.betting, c.putAfter);
    EXPECT_EQ(s.money, c.stackAfter);
    EXPECT_EQ(s.optionTxt->text, c.label);
    EXPECT_EQ(chips().total, c.pot);
    EXPECT_EQ(Played(4), c.followSounds);
    EXPECT_EQ(Played(3), c.act == Act::OffCard ? 1 : 0);
    // The human's stack text is the table's "$ " form once a raise refreshed it; a bot's is short.
    if (c.seat != 0 && c.act != Act::OffCard) {
        EXPECT_EQ(s.moneyTxt->text, InGameScreen::ShortCutMoney(c.stackAfter, true));
    }
}

// Beyond 32 bits, and not a multiple of ten. Raising 5,000,000,000,005 from it puts in
// 5,000,000,000,000 and leaves 4,000,000,000,000: both the raise and the rest lose their last
// digit.
constexpr Money kBig = 9'000'000'000'003;

// Amounts are in thousands, so 120 reads "+120K". With 100 owed, a raise of 25 is cut to 20 and
// added to the follow: 120 goes in and 880 of 1000 is left. A follow isn't cut to tens, but a debt
// below 10 counts as nothing. A negative raise is cut towards zero: -7 becomes 0 and acts as a
// follow, while -17 becomes -10 and does nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeatAction,
    testing::Values(
        ActionCase{"FollowOwingLessThanTenIsACheck", 1, 105, 100, 1000, Act::Follow, 0, 100, 1000, "Theo", 0, 1},
        ActionCase{"FollowOwingTenPutsInTen", 1, 110, 100, 1000, Act::Follow, 0, 110, 990, "Theo", 10, 1},
        ActionCase{"FollowShortOfMoneyGoesAllIn", 1, 500, 0, 300, Act::Follow, 0, 300, 0, "Tất Tay", 300, 0},
        ActionCase{"FollowOfExactlyTheStack", 1, 300, 0, 300, Act::Follow, 0, 300, 0, "Theo", 300, 1},
        ActionCase{"RaiseCutToTensOnTopOfTheFollow", 1, 100, 0, 1000, Act::Bet, 25, 120, 880, "Tố +120K", 120, 0},
        ActionCase{"RaiseCutsTheStackLeftToTens", 1, 0, 0, 1005, Act::Bet, 100, 100, 900, "Tố +100K", 100, 0},
        ActionCase{"RaiseBeyondTheStackGoesAllIn", 1, 50, 0, 150, Act::Bet, 100, 150, 0, "Tất Tay", 150, 0},
        ActionCase{"RaiseOfExactlyTheStackGoesAllIn", 1, 0, 0, 100, Act::Bet, 100, 100, 0, "Tất Tay", 100, 0},
        ActionCase{"RaiseBelowTenIsAFollowThenTheRestAllIn", 1, 100, 0, 200, Act::Bet, 5, 200, 0, "Tất Tay", 200, 1},
        ActionCase{"RaiseBelowTenWithMoreLeftIsAFollow", 1, 100, 0, 1000, Act::Bet, 9, 100, 900, "Theo", 100, 1},
        ActionCase{"NegativeRaiseKeepsTheRemaindersSignAndDoesNothing", 1, 0, 0, 1000, Act::Bet, -17, 0, 1000, "", 0,
                   0},
        ActionCase{"NegativeRaiseAboveMinusTenIsAFollow", 1, 0, 0, 1000, Act::Bet, -7, 0, 1000, "Theo", 0, 1},
        ActionCase{"NegativeRaiseDoesNothingEvenWhenTheSeatOwes", 1, 100, 0, 1000, Act::Bet, -37, 0, 1000, "", 0, 0},
        ActionCase{"HumanRaiseRefreshesTheTablesMoneyText", 0, 200, 0, 1000, Act::Bet, 290, 490, 510, "Tố +490K", 490,
                   0},
        ActionCase{"HugeRaiseIsExact", 1, 0, 0, kBig, Act::Bet, 5'000'000'000'005, 5'000'000'000'000, 4'000'000'000'000,
                   "Tố +5000000T", 5'000'000'000'000, 0},
        ActionCase{"HugeFollowIsExact", 2, 7'000'000'000'001, 1, kBig, Act::Follow, 0, 7'000'000'000'001,
                   kBig - 7'000'000'000'000, "Theo", 7'000'000'000'000, 1},
        ActionCase{"AllInWithAnEmptyStackStillShowsTheLabel", 1, 100, 50, 0, Act::BetAll, 0, 50, 0, "Tất Tay", 0, 0},
        ActionCase{"FoldMovesNoMoney", 1, 100, 50, 500, Act::OffCard, 0, 50, 500, "Úp", 0, 0}),
    [](const testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.what); });

TEST_F(TableFixture, ARaiseOfTheHumanLeavesTheFullMoneyTextWithTheDollarSign) {
    StartGame(2, 1000);
    seat(0).Bet(100);
    EXPECT_EQ(seat(0).moneyTxt->text, "$ 900,000");
    // The human's own bet is the highest, so this follow costs nothing and only rewrites the text
    // in the short form.
    seat(0).Follow();
    EXPECT_EQ(seat(0).moneyTxt->text, "900K");
}

TEST_F(TableFixture, EachFoldCountsAndSoundsEvenOnAFoldedSeatAndGreysItsCards) {
    StartGame(3, 1000);
    Hold(1, {"14b", "13b"});
    // Turns one card face up first, so the check for the back sprite shows that the fold turned it
    // over.
    seat(1).cardList[0]->Image().sprite = seat(1).cardList[0]->up;
    harness.audio.played.clear();
    seat(1).OffCard();
    seat(1).OffCard();
    EXPECT_TRUE(seat(1).off);
    // The count is of folds and not of folded seats: one seat folding twice makes 2.
    EXPECT_EQ(PlayerView::countOff, 2);
    EXPECT_EQ(Played(3), 2);
    for (const Ref<CardView>& card : seat(1).cardList) {
        EXPECT_EQ(card->Image().sprite.name, "back");
        EXPECT_EQ(card->Image().color.r, 0.5f);
    }
    // Any seat's reset clears the shared count.
    seat(2).Reset(table().deck);
    EXPECT_EQ(PlayerView::countOff, 0);
}

TEST_F(TableFixture, ACreditThatWouldLeaveAStackNegativeIsSkipped) {
    StartGame(2, 1000);
    PlayerView& s = seat(1);
    s.money = 100;
    // A debit may empty the stack but not overdraw it: with 100 held, -101 is refused and changes
    // nothing, while -100 leaves 0.
    EXPECT_FALSE(s.UpdateMoney(-101));
    EXPECT_EQ(s.money, 100);
    EXPECT_TRUE(s.UpdateMoney(-100));
    EXPECT_EQ(s.money, 0);
    EXPECT_TRUE(s.UpdateMoney(250));
    EXPECT_EQ(s.money, 250);
    EXPECT_EQ(s.moneyTxt->text, "250K");

    // The label is written even when the credit itself is skipped, so it shows -500K while the
    // stack stays at 250.
    s.ReceivedMoney(-500);
    EXPECT_EQ(s.money, 250);
    EXPECT_EQ(s.optionTxt->text, "Nhận lại  -500K");
    s.ReceivedMoney(1500);
    EXPECT_EQ(s.money, 1750);
    // The short form drops what is below a whole million: both the 1500 received and the 1750 held
    // read "1M".
    EXPECT_EQ(s.optionTxt->text, "Nhận lại  1M");
    EXPECT_EQ(s.moneyTxt->text, "1M");
}

TEST_F(TableFixture, OnlyASeatThatPutMoneyInAndHasNoneLeftIsAllIn) {
    StartGame(2, 1000);
    struct {
        Money put, left;
        bool allIn;
    } const cases[] = {{0, 0, false}, {10, 0, true}, {10, 5, false}, {-10, 0, false}};
    for (const auto& c : cases) {
        seat(1).betting = c.put;
        seat(1).money = c.left;
        EXPECT_EQ(seat(1).IsLastOf(), c.allIn) << c.put << " in, " << c.left << " left";
    }
    // The check includes the whole stack: 50 can be paid from 50, 51 can't.
    seat(1).money = 50;
    EXPECT_TRUE(seat(1).CheckEnoughMoney(50));
    EXPECT_FALSE(seat(1).CheckEnoughMoney(51));
}

TEST_F(TableFixture, TheHighestContributionGoesThroughSinglePrecisionButTheSeatsOwnIsExact) {
    StartGame(2, 1000);
    seat(1).money = 16'777'231;
    seat(1).BetAll();
    EXPECT_EQ(seat(1).betting, 16'777'231);
    // 16,777,231 has no float; the nearest even one is 16,777,232, one above what the seat put in.
    EXPECT_EQ(chips().betting, 16'777'232);
    EXPECT_EQ(chips().total, 16'777'231);
    // One short of the level is below 10: the seat owes nothing.
    EXPECT_EQ(seat(1).GetValueFollow(), 0);
    // Seat 0 has put nothing in, so it owes the rounded level, one more than seat 1 paid.
    EXPECT_EQ(seat(0).GetValueFollow(), 16'777'232);
}

// The action's label pops up from nothing when watched; with nobody watching it is at its full size
// at once, and no animation is made for it.
TEST_F(TableFixture, AnActionLabelPopsUpOnlyWhenWatched) {
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "unwatched");
        harness.engine().SetWatched(watched);
        StartGame(3, 1000);
        // Lets the animations of the game's start run out, so the count below changes only by the
        // label's own.
        harness.RunFor(5);
        PlayerView& s = seat(1);
        const int before = harness.engine().tweens().Count();
        s.ShowOptionText("Theo");
        EXPECT_EQ(s.optionTxt->gameObject().localScale.x, watched ? 0 : 1);
        EXPECT_EQ(harness.engine().tweens().Count() - before, watched ? 1 : 0);
        harness.RunFor(0.4f);
        EXPECT_FLOAT_EQ(s.optionTxt->gameObject().localScale.x, 1);
    }
}

} // namespace
