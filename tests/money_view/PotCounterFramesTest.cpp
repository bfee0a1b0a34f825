#include <gtest/gtest.h>

#include "money_view/BettingScreen.h"
#include "money_view/InGameScreen.h"
#include "platform/ui/PanelManager.h"
#include "tests/support/CaseName.h"
#include "tests/table/TableFixture.h"

// The pot counter steps once a frame, so while it can still move it needs every frame: a window
// that slept, or a simulation that skipped to its next due time, would leave it standing.
namespace {

// At 30 % of the target a second, truncated, and at least a unit a frame, any count from below its
// target needs at most 400 frames at 60 frames a second.
constexpr int kLongestCount = 400;

class PotCounterFrames : public TableFixture {
protected:
    InGameScreen& screen() const { return *parts.inGame; }
    std::string PotLabel(Money pot) const { return "Tổng: $ " + InGameScreen::ShortCutMoney(pot, false); }
};

TEST_F(PotCounterFrames, APotThatOnlyTheLongerFramesOfARateMoveStillNeedsEveryFrameUntilItIsReached) {
    // At 60 frames a second frames last 16667 or 16666 µs: trunc(200 × 0.016667 × 0.3) = 1, but
    // trunc(200 × 0.016666 × 0.3) = 0.
    screen().SetMoney(0);
    screen().SetMoney(200);
    int frames = 0;
    while (screen().current_Money < 200 && frames < 1000) {
        harness.RunFrames(1);
        ++frames;
        if (screen().current_Money < 200) {
            ASSERT_TRUE(screen().needsEveryFrame) << "frame " << frames;
        }
    }
    EXPECT_EQ(screen().current_Money, 200);
    harness.RunFrames(1);
    EXPECT_FALSE(screen().needsEveryFrame);
}

struct CountCase {
    const char* what;
    Money from, to;
    bool humansMoney; // the second counter, on the human seat's money label
    int frames;       // until the counter reads its target
};

class Counters : public PotCounterFrames, public testing::WithParamInterface<CountCase> {};

TEST_P(Counters, MoveEveryFrameUntilTheyReadTheirTargetAndThenLetTheWindowSleep) {
    const CountCase& c = GetParam();
    Money& current = c.humansMoney ? screen().current_Money_Player : screen().current_Money;
    if (c.humansMoney) {
        current = c.from;
        screen().target_Money_Player = c.to;
    } else {
        screen().SetMoney(c.from);
        screen().SetMoney(c.to);
    }
    int frames = 0;
    while (current != c.to && frames < kLongestCount) {
        const Money before = current;
        harness.RunFrames(1);
        ++frames;
        ASSERT_GT(current, before) << "the counter stood still at frame " << frames;
        if (current != c.to) {
            ASSERT_TRUE(screen().needsEveryFrame) << "frame " << frames;
        }
    }
    EXPECT_EQ(current, c.to);
    EXPECT_EQ(frames, c.frames);
    const std::string shown = "$ " + InGameScreen::ShortCutMoney(c.to, false);
    EXPECT_EQ(std::string(c.humansMoney ? screen().moneyPlayerText->text : screen().moneyTotal->text),
              c.humansMoney ? shown : "Tổng: " + shown);
    harness.RunFrames(1);
    EXPECT_FALSE(screen().needsEveryFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Counters,
    testing::Values(CountCase{"a pot below 200 whose step truncates to nothing counts a unit a frame", 30, 180, false,
                              150},
                    CountCase{"a pot just above the counted ones", 90, 130, false, 40},
                    CountCase{"a pot of 500 counts 2 a frame from nothing", 0, 500, false, 250},
                    CountCase{"the human's money below 200", 30, 180, true, 150},
                    CountCase{"the human's money of 500", 0, 500, true, 250}),
    NamedAfterWhat{});

TEST_F(PotCounterFrames, APausedGameHoldsTheCounterWithoutFramesAndItCountsOnWhenResumed) {
    screen().SetMoney(30);
    screen().SetMoney(180);
    harness.RunFrames(10);
    const Money counted = screen().current_Money;
    harness.engine().SetTimeScale(0);
    harness.RunFrames(30);
    EXPECT_EQ(screen().current_Money, counted);
    EXPECT_FALSE(screen().needsEveryFrame) << "nothing moves while the game is paused";
    harness.engine().SetTimeScale(1);
    harness.RunFrames(1);
    EXPECT_GT(screen().current_Money, counted);
    EXPECT_TRUE(screen().needsEveryFrame);
}

// Whole hands at the lowest bet level, where most pots are below 200: whenever the human is asked
// to decide (the betting panel, and the deal button after the hand), the pot label reads the pot.
class WholeHands : public PotCounterFrames, public testing::WithParamInterface<int> {
protected:
    // Frames until the pot label reads the pot, which stands still while the human decides.
    int FramesUntilThePotLabelReadsThePot() {
        int frames = 0;
        while (screen().moneyTotal->text != PotLabel(chips().total) && frames <= kLongestCount) {
            harness.RunFrames(1);
            ++frames;
        }
        return frames;
    }
};

TEST_P(WholeHands, AtSixtyFramesASecondThePotLabelReachesEveryPotTheHumanDecidesOn) {
    const int players = GetParam();
    seeded = SystemRandom(static_cast<std::uint64_t>(players));
    int decisions = 0;
    for (int hand = 0; hand < 30; ++hand) {
        SCOPED_TRACE("hand " + std::to_string(hand));
        if (hand == 0 || seat(0).money < chips().GetGroundMoney()) StartGame(players, 1000, 0);
        parts.dealButton->SetActive(true);
        harness.Click(parts.dealButton->GetComponent<Button>());
        harness.RunFrames(1);
        for (int frame = 0; frame < 60 * 600 && !parts.dealButton->activeSelf(); ++frame) {
            BettingScreen& panel = *parts.bettingScreen;
            if (!PanelManager::instance->IsShowing("BettingScreenPanel") || !panel.btnTheo->Pressable()) {
                harness.RunFrames(1);
                continue;
            }
            ++decisions;
            ASSERT_EQ(FramesUntilThePotLabelReadsThePot(), 0) << std::string(screen().moneyTotal->text);
            // Raise now and then, so the bots answer with pots of every size.
            if (decisions % 4 == 0 && panel.sliderView->interactable) {
                panel.sliderView->SetValue(0.2f);
                harness.Click(panel.btnBet);
            } else {
                harness.Click(panel.btnTheo);
            }
        }
        ASSERT_TRUE(parts.dealButton->activeSelf()) << "the hand ended";
        ASSERT_EQ(FramesUntilThePotLabelReadsThePot(), 0) << "at the end of the hand";
    }
    EXPECT_GT(decisions, 30);
}

INSTANTIATE_TEST_SUITE_P(Players, WholeHands, testing::Values(2, 6));

} // namespace
