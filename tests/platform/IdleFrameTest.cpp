/*
 * Checks that a scene at rest needs neither drawing nor waking. The fixture compares the visible
 * state after each frame with the one before, and NextDue tells how long the loop may sleep: no
 * value when nothing is pending, zero when a frame is needed at once, otherwise the real time to
 * the earliest wait.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Input.h"
#include "platform/ui/Ui.h"

namespace {

// A counter that, like the pot label, has per-frame work only while it runs.
class Counter : public Behaviour {
public:
    int target = 0;
    int value = 0;

protected:
    void Update() override {
        if (value < target) ++value;
        // Computed after the increment, so it drops in the very frame that reaches the target.
        // With target 3 it is true after values 1 and 2 and false after 3.
        needsEveryFrame = value < target;
    }
};

// What a window learns from the engine each frame: whether to draw, and how long it may sleep.
class IdleFrameTest : public ::testing::Test {
protected:
    IdleFrameTest() {
        sprite.sprite.name = "felt";
        // One frame lets the new scene settle, so the baseline below does not count its building
        // as a change.
        headless.RunFrames(1);
        drawn = engine.VisibleState();
    }

    // Runs one frame and tells whether it showed anything new.
    bool FrameChanged() {
        headless.RunFrames(1);
        const std::uint64_t state = engine.VisibleState();
        const bool changed = state != drawn;
        // Moves the baseline along, so a single change counts in one frame only.
        drawn = state;
        return changed;
    }
    int ChangedFrames(int frames) {
        int changed = 0;
        for (int i = 0; i < frames; ++i)
            changed += FrameChanged();
        return changed;
    }

    Headless headless;
    Engine& engine = headless.engine();
    GameObject& table = NewGameObject("table");
    SpriteRenderer& sprite = table.AddComponent<SpriteRenderer>();
    Text& label = NewGameObject("label").AddComponent<Text>();
    Counter& counter = NewGameObject("counter").AddComponent<Counter>();
    std::uint64_t drawn = 0;
};

TEST_F(IdleFrameTest, AnIdleSceneChangesNothingForASecondAndHasNothingDue) {
    EXPECT_EQ(ChangedFrames(60), 0);
    EXPECT_EQ(engine.NextDue(), std::nullopt);
}

TEST_F(IdleFrameTest, AMovingSpriteChangesEveryFrameItMovesAndThenStops) {
    // 0.5 s at 60 frames a second is the 30 changed frames expected below.
    Tween::Move(&table, {3, 0, 0}, 0.5f);
    EXPECT_EQ(engine.NextDue(), Micros{0});
    EXPECT_EQ(ChangedFrames(30), 30);
    EXPECT_EQ(ChangedFrames(30), 0);
    EXPECT_EQ(engine.NextDue(), std::nullopt);
}

TEST_F(IdleFrameTest, ATextChangedOnceChangesOneFrame) {
    label.text = "Tổng: $ 0";
    EXPECT_EQ(ChangedFrames(10), 1);
}

TEST_F(IdleFrameTest, EachVisibleKindOfChangeIsSeen) {
    // The order matters: the table is hidden before it is shown again, and the chip is made before
    // GetChild(0) destroys it.
    const std::function<void()> changes[] = {
        [&] { sprite.color.a = 0.5f; },         [&] { sprite.sortingOrder = 3; },
        [&] { sprite.sprite.name = "back"; },   [&] { table.SetActive(false); },
        [&] { table.SetActive(true); },         [&] { label.fontSize = 23; },
        [&] { NewGameObject("chip", &table); }, [&] { Destroy(table.GetChild(0)); },
        [&] { table.localRotation = 30; },
    };
    for (const auto& change : changes) {
        change();
        EXPECT_TRUE(FrameChanged());
    }
}

TEST_F(IdleFrameTest, TheNextDueTimeFollowsTheEarliestWaitInRealTime) {
    // The lambdas capture nothing, because each closure is a temporary gone by the end of its
    // statement while its coroutine still waits.
    counter.StartSequence([]() -> Sequence { co_await Wait(2); }());
    counter.StartSequence([]() -> Sequence { co_await WaitRealtime(1.5f); }());
    EXPECT_EQ(engine.NextDue(), Micros{1'500'000});

    // No frame runs in this test, so the waits keep their full length. At half speed Wait(2) needs
    // 4 s of real time.
    engine.SetTimeScale(0.5f);
    counter.StartSequence([]() -> Sequence { co_await Wait(0.5f); }());
    EXPECT_EQ(engine.NextDue(), Micros{1'000'000}) << "0.5 s of game time at half speed";

    engine.SetTimeScale(0);
    // This delay runs in game time, so at scale 0 it never comes due and the 1.5 s real-time wait
    // is the earliest again.
    Destroy(&table, 0.1f);
    EXPECT_EQ(engine.NextDue(), Micros{1'500'000}) << "while paused only real time counts";
}

TEST_F(IdleFrameTest, InputAndUpdatesThatNeedEveryFrameKeepTheLoopAwakeUntilDone) {
    Input::PressBack();
    EXPECT_EQ(engine.NextDue(), Micros{0});
    headless.RunFrames(1);
    EXPECT_EQ(engine.NextDue(), std::nullopt);

    counter.target = 3;
    // Set by hand along with the target, since otherwise only Update sets it.
    counter.needsEveryFrame = true;
    EXPECT_EQ(engine.NextDue(), Micros{0});
    headless.RunFrames(3);
    EXPECT_EQ(counter.value, 3);
    EXPECT_EQ(engine.NextDue(), std::nullopt);
}

} // namespace
