#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Tween.h"
#include "tests/support/CaseName.h"

// A headless run that nobody watches, passing the frames in which nothing is due without running
// them and landing animations without stepping them, sees every step of the game on the same
// frame, at the same time and with the same deltaTime as one that runs every frame.
namespace {

// Notes what happens, when.
class Recorder : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    void Note(const std::string& what) const {
        log->push_back(what + " at frame " + std::to_string(Time::frameCount()) + ", " +
                       std::to_string(Engine::Instance().clock().now.count()) + " µs, real " +
                       std::to_string(Engine::Instance().clock().real.count()) + " µs, delta " +
                       std::to_string(Engine::Instance().clock().delta.count()) + " µs");
    }
};

// Notes its own end.
class Chip : public Recorder {
protected:
    void OnDestroy() override { Note("the chip gone"); }
};

// Counts up while it has a target above its value, a step a frame, as the pot label does.
class Counter : public Recorder {
public:
    int target = 0;
    int value = 0;
    int updates = 0; // every Update, needed or not

protected:
    void Update() override {
        ++updates;
        if (value < target) Note("counted to " + std::to_string(++value));
        needsEveryFrame = value < target;
    }
};

struct Scenario {
    const char* what;
    std::function<Sequence(Counter&)> play;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.what; }

const Scenario scenarios[] = {
    {"waits of different lengths",
     [](Counter& c) -> Sequence {
         co_await Wait(0.5f);
         c.Note("half a second");
         co_await Wait(0.01f);
         c.Note("a hundredth more");
         co_await Wait(1.25f);
         c.Note("a second and a quarter more");
     }},
    {"a wait of nothing resumes on the next frame",
     [](Counter& c) -> Sequence {
         co_await Wait(0.3f);
         co_await Wait(0);
         c.Note("the frame after");
     }},
    {"a real-time wait while the game is paused",
     [](Counter& c) -> Sequence {
         co_await Wait(0.2f);
         Engine::Instance().SetTimeScale(0);
         c.Note("paused");
         co_await WaitRealtime(0.7f);
         Engine::Instance().SetTimeScale(1);
         c.Note("going on");
         co_await Wait(0.4f);
         c.Note("after the pause");
     }},
    {"a destroy after a delay",
     [](Counter& c) -> Sequence {
         co_await Wait(0.1f);
         GameObject& chip = NewGameObject("chip");
         chip.AddComponent<Chip>().log = c.log;
         Destroy(&chip, 0.6f);
     }},
    {"an animation and its completion",
     [](Counter& c) -> Sequence {
         co_await Wait(0.45f);
         GameObject& card = NewGameObject("card");
         const Vec3 to{2, 1, 0};
         const bool landed = co_await Tween::Move(&card, to, 0.35f);
         c.Note(std::string("the card ") + (landed ? "landed" : "lost") + " at x " +
                std::to_string(card.worldPosition().x));
     }},
    {"an animation killed in flight",
     [](Counter& c) -> Sequence {
         GameObject& card = NewGameObject("card");
         const TweenHandle move = Tween::Move(&card, {3, 0, 0}, 1.0f, [&c](bool landed) {
             c.Note(std::string("the move ") + (landed ? "landed" : "was killed"));
         });
         co_await Wait(0.3f);
         Tween::Kill(move);
     }},
    {"an animation whose target is destroyed in flight",
     [](Counter& c) -> Sequence {
         GameObject& card = NewGameObject("card");
         Tween::Rotate(&card, 90, 2.0f,
                       [&c](bool landed) { c.Note(std::string("the turn ") + (landed ? "landed" : "lost its card")); });
         co_await Wait(0.6f);
         Destroy(&card);
     }},
    {"an animation replaced in flight lands where the new one goes",
     [](Counter& c) -> Sequence {
         GameObject& card = NewGameObject("card");
         Tween::Move(&card, {3, 0, 0}, 1.0f, [&c](bool landed) {
             c.Note(std::string("the first move ") + (landed ? "landed" : "was replaced"));
         });
         co_await Wait(0.4f);
         const Vec3 there{-1, 2, 0};
         const bool landed = co_await Tween::Move(&card, there, 0.5f);
         c.Note(std::string("the second ") + (landed ? "landed" : "lost") + " at x " +
                std::to_string(card.worldPosition().x) + ", y " + std::to_string(card.worldPosition().y));
     }},
    {"sped up and slowed down, each clock rounding its own way",
     [](Counter& c) -> Sequence {
         Engine::Instance().SetSpeed(4);
         co_await Wait(0.5f);
         c.Note("half a second at four times");
         co_await WaitRealtime(0.3f);
         c.Note("a real wait at four times");
         Engine::Instance().SetTimeScale(0.3f);
         GameObject& card = NewGameObject("card");
         Tween::Move(&card, {3, 0, 0}, 0.45f, [&c](bool landed) { c.Note(landed ? "the move landed" : "lost"); });
         co_await Wait(0.35f);
         c.Note("a slowed wait");
         co_await WaitRealtime(0.15f);
         c.Note("a slowed real wait");
     }},
    {"a counter that needs every frame while it counts",
     [](Counter& c) -> Sequence {
         co_await Wait(0.8f);
         c.target = 7;
         c.needsEveryFrame = true;
         co_await Wait(1);
         c.target = 9;
         c.needsEveryFrame = true;
     }},
};

struct Game {
    explicit Game(int framesPerSecond) : headless(framesPerSecond) { counter.log = &log; }
    Headless headless;
    Counter& counter = NewGameObject("counter").AddComponent<Counter>();
    std::vector<std::string> log;
};

class SkipIdleFrames : public testing::TestWithParam<Scenario> {};

TEST_P(SkipIdleFrames, EveryStepComesOnTheFrameItWouldHaveWithAllFramesRun) {
    for (const int framesPerSecond : {60, 10, 7}) {
        std::vector<std::string> logs[2];
        int updates[2] = {};
        for (const bool skipping : {false, true}) {
            Game run(framesPerSecond);
            run.headless.engine().SetWatched(!skipping);
            run.counter.StartSequence(GetParam().play(run.counter));
            const int frames = 4 * framesPerSecond;
            if (skipping) {
                while (run.headless.frame() < frames)
                    run.headless.RunToNextDueFrame(static_cast<int>(frames - run.headless.frame()));
            } else {
                run.headless.RunFrames(frames);
            }
            EXPECT_EQ(run.headless.frame(), frames);
            logs[skipping] = run.log;
            updates[skipping] = run.counter.updates;
        }
        EXPECT_EQ(logs[true], logs[false]) << framesPerSecond << " frames a second";
        EXPECT_FALSE(logs[false].empty());
        EXPECT_LT(updates[true], updates[false]) << "idle frames ran at " << framesPerSecond << " frames a second";
    }
}

INSTANTIATE_TEST_SUITE_P(Headless, SkipIdleFrames, testing::ValuesIn(scenarios), NamedAfterWhat{});

TEST(SkipIdleFramesAlone, AnUnwatchedAnimationWritesNothingUntilItLands) {
    Headless headless;
    headless.engine().SetWatched(false);
    GameObject& chip = NewGameObject("chip");
    Tween::Move(&chip, {3, 0, 0}, 0.5f);
    headless.RunFrames(29);
    EXPECT_EQ(chip.worldPosition().x, 0);
    headless.RunFrames(1);
    EXPECT_EQ(chip.worldPosition().x, 3);
}

TEST(SkipIdleFramesAlone, AnAnimationStartedWatchedLandsOnTimeOnceNobodyWatches) {
    Headless headless;
    GameObject& chip = NewGameObject("chip");
    bool landed = false;
    Tween::Move(&chip, {3, 0, 0}, 0.5f, [&landed](bool) { landed = true; });
    headless.RunFrames(10);
    headless.engine().SetWatched(false);
    EXPECT_EQ(headless.RunToNextDueFrame(), 20);
    EXPECT_EQ(chip.worldPosition().x, 3);
    EXPECT_TRUE(landed);
}

TEST(SkipIdleFramesAlone, UnwatchedAnUpdateThatOnlyShowsNeitherRunsNorNeedsEveryFrame) {
    Game run(60);
    run.counter.showsOnly = true;
    run.counter.target = 5;
    run.counter.needsEveryFrame = true;
    run.headless.engine().SetWatched(false);
    run.headless.RunFrames(3);
    EXPECT_EQ(run.counter.updates, 0);
    EXPECT_FALSE(run.headless.engine().NeedsEveryFrame());
    run.headless.engine().SetWatched(true);
    EXPECT_TRUE(run.headless.engine().NeedsEveryFrame());
    run.headless.RunFrames(1);
    EXPECT_EQ(run.counter.value, 1);
}

// Unwatched, an animation nothing follows (a look) asks for no frame of its own; it lands on the
// first frame at or after its end. One with a completion is still landed on time.
TEST(SkipIdleFramesAlone, UnwatchedALookAsksNoFrameOfItsOwn) {
    Headless headless;
    headless.engine().SetWatched(false);
    GameObject& label = NewGameObject("label");
    Tween::Scale(&label, 2, 0.5f);
    headless.RunFrames(1);
    const DueTimes idle = headless.engine().NextWork();
    EXPECT_FALSE(idle.nextFrame || idle.gameTime || idle.realTime);

    bool landed = false;
    Tween::Move(&label, {3, 0, 0}, 1.0f, [&landed](bool) { landed = true; });
    headless.RunFrames(1);
    ASSERT_TRUE(headless.engine().NextWork().gameTime);
    headless.RunToNextDueFrame();
    EXPECT_TRUE(landed);
    EXPECT_EQ(headless.frame(), 61);
    EXPECT_EQ(label.localScale.x, 2);
    EXPECT_EQ(label.worldPosition().x, 3);
}

TEST(SkipIdleFramesAlone, WithNothingDueItRunsTheNextFrame) {
    Game run(60);
    run.headless.RunFrames(1); // the counter's Start
    EXPECT_EQ(run.headless.engine().NextDue(), std::nullopt);
    EXPECT_EQ(run.headless.RunToNextDueFrame(), 1);
    EXPECT_EQ(run.counter.updates, 2);
}

TEST(SkipIdleFramesAlone, ADueFrameBeyondTheLimitIsNotReached) {
    Game run(60);
    run.counter.StartSequence([](Counter& c) -> Sequence {
        co_await Wait(1);
        c.Note("a second");
    }(run.counter));
    run.headless.RunFrames(1); // the counter's Start
    EXPECT_EQ(run.headless.RunToNextDueFrame(30), 30);
    EXPECT_TRUE(run.log.empty());
    EXPECT_EQ(run.headless.RunToNextDueFrame(), 29);
    EXPECT_EQ(run.log.size(), 1u);
    EXPECT_EQ(run.headless.frame(), 60);
}

} // namespace
