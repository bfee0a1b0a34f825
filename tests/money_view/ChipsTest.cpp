/*
 * Follows chips from a bet into the pot and on to a winner or back as a refund. An amount is
 * broken into chips, the chips become children of the pot object and fly with random offsets, and
 * the total and highest contribution are kept apart from them, so amounts too small or too large
 * for the chips still count in full. Timing tests step frames on both sides of a delay, and
 * scripted random numbers pin down landing places and the number of draws.
 */
#include <gtest/gtest.h>

#include <array>

#include "money_view/BettingController.h"
#include "platform/engine/Sprite.h"
#include "tests/table/TableFixture.h"

namespace {

struct BreakdownCase {
    Money value;
    std::array<int, 6> chips; // by value 10, 20, 50, 100, 200, 500
};

class ChipBreakdown : public TableFixture, public testing::WithParamInterface<BreakdownCase> {};

TEST_P(ChipBreakdown, ShowsAtMostTenChipsOfAValueAndDropsTheRest) {
    // Larger chips are taken first, and the remainder is worked out before the cap applies. 5730
    // holds eleven 500s, of which ten are shown, and the 230 left gives 200 + 20 + 10; the
    // eleventh 500 is not changed into smaller chips. A rest below 10 gets no chip.
    EXPECT_EQ(chips().GetMoneyValue(GetParam().value), GetParam().chips);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChipBreakdown,
                         testing::Values(BreakdownCase{0, {}}, BreakdownCase{5, {}},
                                         BreakdownCase{10, {1, 0, 0, 0, 0, 0}}, BreakdownCase{30, {1, 1, 0, 0, 0, 0}},
                                         BreakdownCase{380, {1, 1, 1, 1, 1, 0}},
                                         BreakdownCase{7000, {0, 0, 0, 0, 0, 10}},
                                         BreakdownCase{10000, {0, 0, 0, 0, 0, 10}},
                                         BreakdownCase{5730, {1, 1, 0, 0, 1, 10}},
                                         // 2^40 is 276 past a multiple of 500
                                         BreakdownCase{Money{1} << 40, {0, 1, 1, 0, 1, 10}}));

class Chips : public TableFixture {
protected:
    int PotChips() const { return chips().moneyTotalBet->ChildCount(); }
    Vec3 Pot() const { return chips().moneyTotalBet->worldPosition(); }
};

TEST_F(Chips, ABetFliesAsChipsWithOneSoundForOneChipAndAnotherForSeveral) {
    struct {
        Money value;
        int chips;
        int oneChipSounds, chipsSounds;
    } const cases[] = {{5, 0, 0, 0}, {10, 1, 1, 0}, {30, 2, 0, 1}, {7000, 10, 0, 1}};
    Money total = 0;
    for (const auto& c : cases) {
        // Sounds and chips pile up over the loop, so the sounds are cleared and the chips counted
        // from `before`.
        harness.audio.played.clear();
        const int before = PotChips();
        chips().Bet({5, -5, 0}, c.value, 0);
        total += c.value;
        EXPECT_EQ(PotChips() - before, c.chips) << c.value;
        EXPECT_EQ(Played(5), c.oneChipSounds) << c.value;
        EXPECT_EQ(Played(8), c.chipsSounds) << c.value;
        EXPECT_EQ(chips().total, total);
        EXPECT_EQ(parts.inGame->target_Money, total);
    }
}

TEST_F(Chips, ChipsLandAroundThePotTurnedAndAtFullSize) {
    // Has to come before the bet, which takes its three numbers from the queue.
    Script();
    // dx, dy, then the angle.
    harness.random.QueueFloats({-1, 1.3f, 90});
    const Vec3 seat{5, -5, 0};
    chips().Bet(seat, 10, 10);
    GameObject& chip = *chips().moneyTotalBet->GetChild(0);
    // A chip starts at the seat, and 0.6 seconds later it lies at the pot's centre shifted by the
    // two queued offsets.
    EXPECT_EQ(chip.worldPosition().x, seat.x);
    harness.RunFor(0.6f);
    EXPECT_FLOAT_EQ(chip.worldPosition().x, Pot().x - 1);
    EXPECT_FLOAT_EQ(chip.worldPosition().y, Pot().y + 1.3f);
    EXPECT_FLOAT_EQ(chip.localRotation, 90);
}

// The drawing order starts at 2 and rises by one a chip. A stop removes the chips without
// restarting the order, so the next one gets 4; DestroyMoneyTotalBet does restart it, and the one
// after gets 2 again.
TEST_F(Chips, TheNewestChipIsDrawnOverAllOlderOnesEvenAfterAStopDestroyedSome) {
    chips().Bet({}, 30, 30);
    ASSERT_EQ(chips().moneyList.size(), 2u);
    EXPECT_EQ(chips().moneyList[0]->GetComponent<SpriteRenderer>()->sortingOrder, 2);
    EXPECT_EQ(chips().moneyList[1]->GetComponent<SpriteRenderer>()->sortingOrder, 3);
    table().Stop();
    harness.RunFrames(1);
    EXPECT_EQ(PotChips(), 0);
    chips().Bet({}, 10, 40);
    ASSERT_EQ(PotChips(), 1);
    EXPECT_EQ(chips().moneyTotalBet->GetChild(0)->GetComponent<SpriteRenderer>()->sortingOrder, 4);
    chips().DestroyMoneyTotalBet();
    EXPECT_TRUE(chips().moneyList.empty());
    chips().Bet({}, 10, 50);
    EXPECT_EQ(chips().moneyList[0]->GetComponent<SpriteRenderer>()->sortingOrder, 2);
}

// The third argument of Bet is the seat's contribution so far, and `betting` keeps the largest one
// seen: 100 after 500 changes nothing. Reset clears the amounts but leaves the two chips lying in
// the pot.
TEST_F(Chips, TheHighestContributionNeverFallsAndAResetKeepsTheChips) {
    chips().Bet({}, 500, 500);
    chips().Bet({}, 100, 100);
    EXPECT_EQ(chips().betting, 500);
    chips().Reset(3);
    EXPECT_EQ(chips().betting, 0);
    EXPECT_EQ(chips().total, 0);
    EXPECT_EQ(chips().GetGroundMoney(), 100);
    EXPECT_EQ(PotChips(), 2);
    EXPECT_EQ(parts.inGame->moneyTotal->text, "Tổng: $ 0");
}

TEST_F(Chips, ThePotsChipsFlyToTheWinnerAfterSevenTenthsOfASecond) {
    chips().Bet({}, 700, 700); // a 500 and a 200
    // Lets both chips land first, so that a later change of position can come only from the flight
    // to the winner.
    harness.RunFor(0.65f);
    const Vec3 winner{-6, 5, 0};
    chips().StartSequence(chips().MoveMoneyToWinner(winner));
    std::array<Vec3, 2> landed{chips().moneyTotalBet->GetChild(0)->worldPosition(),
                               chips().moneyTotalBet->GetChild(1)->worldPosition()};
    // 0.7 seconds are 42 frames at 60 a second: after 41 nothing may have moved, and after 44 both
    // chips must be on their way.
    harness.RunFrames(41);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(chips().moneyTotalBet->GetChild(i)->worldPosition().x, landed[i].x);
    harness.RunFrames(3);
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(chips().moneyTotalBet->GetChild(i)->worldPosition().x, landed[i].x);
    harness.RunFor(1.2f);
    for (int i = 0; i < 2; ++i) {
        // Unlike in the pot, chips arrive without an offset, right on the winner's position.
        EXPECT_FLOAT_EQ(chips().moneyTotalBet->GetChild(i)->worldPosition().x, winner.x);
        EXPECT_FLOAT_EQ(chips().moneyTotalBet->GetChild(i)->worldPosition().y, winner.y);
    }
}

TEST_F(Chips, RefundChipsAppearSilentlyAfterOnePointThreeSecondsAllDrawnAtSeven) {
    chips().Bet({}, 10, 10);
    harness.audio.played.clear();
    chips().StartSequence(chips().MoveMoneyNHANLAI({0, 5, 0}, {3, 5, 0}, 4000)); // eight 500s
    // 1.3 seconds are 78 frames, so the count is taken at 77 and at 79. The single chip of the bet
    // is then joined by eight more.
    harness.RunFrames(77);
    EXPECT_EQ(PotChips(), 1);
    harness.RunFrames(2);
    EXPECT_EQ(PotChips(), 9);
    // Silence is meaningful because the sound of the first bet was cleared. The loop below
    // includes that bet's chip, so the refund must raise it to 7 as well.
    EXPECT_TRUE(harness.audio.played.empty());
    for (int i = 0; i < PotChips(); ++i)
        EXPECT_EQ(chips().moneyTotalBet->GetChild(i)->GetComponent<SpriteRenderer>()->sortingOrder, 7);
}

// Nobody watching, a chip is never made, but it takes its draws: the game that follows is the
// watched one's. A stop forgets the unseen chips as it destroys the seen ones.
class ChipsWatchedOrNot : public Chips, public testing::WithParamInterface<bool> {};

TEST_P(ChipsWatchedOrNot, TakeTheSameDrawsAndSoundsAndAStopLeavesNoneToFly) {
    const bool watched = GetParam();
    harness.engine().SetWatched(watched);
    Script();
    // A bet of a 20 and a 10 (dx, dy, angle for each), then the pot's flight times.
    harness.random.QueueFloats({-1, 1.3f, 90, 0.5f, 0.4f, -45, 0.4f, 1.2f});
    harness.audio.played.clear();
    chips().Bet({5, -5, 0}, 30, 30);
    EXPECT_EQ(PotChips(), watched ? 2 : 0);
    EXPECT_EQ(Played(8), 1);
    EXPECT_EQ(chips().total, 30);
    chips().StartSequence(chips().MoveMoneyToWinner({-6, 5, 0}));
    // The 0.7 second wait and the longer flight of 1.2 end at 1.9 seconds, so all draws and
    // flights are over by now.
    harness.RunFor(2.0f);
    EXPECT_EQ(harness.random.FloatsLeft(), 0u);

    table().Stop();
    harness.RunFrames(1);
    EXPECT_EQ(PotChips(), 0);
    // Run again with an empty queue: a chip still remembered after the stop would ask for a flight
    // time once the wait is over.
    chips().StartSequence(chips().MoveMoneyToWinner({-6, 5, 0}));
    harness.RunFor(1.0f); // a draw here would fail the script
    EXPECT_EQ(harness.engine().tweens().Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Both, ChipsWatchedOrNot, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Watched" : "Unwatched"; });

} // namespace
