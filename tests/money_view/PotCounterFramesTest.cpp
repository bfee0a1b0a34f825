#include <gtest/gtest.h>

#include "money_view/InGameScreen.h"
#include "tests/table/TableFixture.h"

// The pot counter steps once a frame, so while it can still move it needs every frame: a window
// that slept, or a simulation that skipped to its next due time, would leave it standing.
namespace {

class PotCounterFrames : public TableFixture {
protected:
    InGameScreen& screen() const { return *parts.inGame; }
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

TEST_F(PotCounterFrames, APotNoFrameOfTheRateMovesNeedsNoFrames) {
    screen().SetMoney(60);
    screen().SetMoney(150); // trunc(0.75) = 0 a frame, however the frame is rounded
    harness.RunFrames(2);
    EXPECT_FALSE(screen().needsEveryFrame);
}

} // namespace
