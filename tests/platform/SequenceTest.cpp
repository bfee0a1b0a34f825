#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Headless.h"
#include "platform/engine/MainThread.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/CountingProbe.h"

using ::testing::ElementsAre;

namespace {

class Owner : public Behaviour {
public:
    // Appends the frame number each time `label` is reached.
    Sequence Steps(std::vector<std::string>& journal, std::vector<float> waits) {
        journal.push_back("begin@" + std::to_string(Time::frameCount()));
        for (float wait : waits) {
            co_await Wait(wait);
            journal.push_back("after " + std::to_string(wait).substr(0, 4) + "@" + std::to_string(Time::frameCount()));
        }
    }

    // Holds a probe in its frame and waits for ever.
    Sequence Holding([[maybe_unused]] CountingProbe probe) {
        for (;;)
            co_await Wait(1);
    }

    std::function<void()> onUpdate;

protected:
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

class SequenceTest : public ::testing::Test {
protected:
    Owner& MakeOwner(const char* name) { return NewGameObject(name).AddComponent<Owner>(); }

    std::vector<std::string> journal; // both outlive the engine, whose teardown still touches them
    int alive = 0;
    Headless headless;
    Engine& engine = headless.engine();
};

TEST_F(SequenceTest, TheFirstStepRunsInsideTheStartCall) {
    Owner& owner = MakeOwner("owner");

    owner.StartSequence(owner.Steps(journal, {1}));

    EXPECT_THAT(journal, ElementsAre("begin@0"));
}

TEST_F(SequenceTest, WaitsResumeOnTheFirstFrameTheirTimeHasPassed) {
    Owner& owner = MakeOwner("owner");
    owner.StartSequence(owner.Steps(journal, {0.3f, 0.7f}));

    headless.RunFrames(17);
    EXPECT_THAT(journal, ElementsAre("begin@0"));
    headless.RunFrames(1);
    EXPECT_THAT(journal, ElementsAre("begin@0", "after 0.30@18"));
    headless.RunFrames(41);
    EXPECT_EQ(journal.size(), 2u);
    headless.RunFrames(1);
    EXPECT_THAT(journal, ElementsAre("begin@0", "after 0.30@18", "after 0.70@60"));
    EXPECT_EQ(engine.sequences().Count(), 0);
}

struct WaitCase {
    float seconds;
    int frames; // after the frame the wait began in
};

class WaitLengthTest : public SequenceTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitLengthTest, AWaitStartedDuringUpdateLastsWholeFrames) {
    Owner& owner = MakeOwner("owner");
    const float seconds = GetParam().seconds;
    std::int64_t resumed = -1;
    owner.onUpdate = [&] {
        if (Time::frameCount() != 5) return;
        owner.StartSequence([](float wait, std::int64_t& at) -> Sequence {
            co_await Wait(wait);
            at = Time::frameCount();
        }(seconds, resumed));
    };

    headless.RunFor(3);

    EXPECT_EQ(resumed, 5 + GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Lengths, WaitLengthTest,
                         ::testing::Values(WaitCase{0, 1}, WaitCase{-2, 1}, WaitCase{0.01f, 1}, WaitCase{0.02f, 2},
                                           WaitCase{0.05f, 3}, WaitCase{0.5f, 30}, WaitCase{0.3f, 18},
                                           WaitCase{1.5f, 90}));

TEST_F(SequenceTest, StoppingTheOwnerDestroysItsFramesAtOnce) {
    Owner& owner = MakeOwner("owner");
    owner.StartSequence(owner.Holding(CountingProbe(alive)));
    owner.StartSequence(owner.Holding(CountingProbe(alive)));
    EXPECT_EQ(alive, 2);

    owner.StopAllSequences();

    EXPECT_EQ(alive, 0);
    EXPECT_EQ(engine.sequences().Count(), 0);
    headless.RunFrames(2);
}

TEST_F(SequenceTest, DestroyingTheOwnersObjectDestroysItsFramesAtOnce) {
    Owner& owner = MakeOwner("owner");
    owner.StartSequence(owner.Holding(CountingProbe(alive)));

    Destroy(&owner.gameObject());

    EXPECT_EQ(alive, 0);
}

TEST_F(SequenceTest, ASequenceBelongsToItsStarterNotToTheBehaviourWhoseFunctionMadeIt) {
    Owner& starter = MakeOwner("starter");
    Owner& maker = MakeOwner("maker");
    starter.StartSequence(maker.Holding(CountingProbe(alive)));

    maker.StopAllSequences();
    Destroy(&maker.gameObject());
    EXPECT_EQ(alive, 1);

    Destroy(&starter.gameObject());
    EXPECT_EQ(alive, 0);
}

TEST_F(SequenceTest, ASequenceStoppingItsOwnOwnerFinishesItsStepAndIsThenDestroyed) {
    Owner& owner = MakeOwner("owner");
    Ref<Owner> self = &owner;
    owner.StartSequence([](Ref<Owner> me, CountingProbe, std::vector<std::string>& out) -> Sequence {
        co_await Wait(0.1f);
        Destroy(&me->gameObject());
        out.push_back(me ? "still there" : "step goes on");
        co_await Wait(0.1f);
        out.push_back("never");
    }(self, CountingProbe(alive), journal));

    headless.RunFor(0.5f);

    EXPECT_THAT(journal, ElementsAre("step goes on"));
    EXPECT_EQ(alive, 0);
}

TEST_F(SequenceTest, ASequenceStartedOnADestroyedBehaviourNeverRuns) {
    Owner& owner = MakeOwner("owner");
    Destroy(&owner.gameObject());

    owner.StartSequence(owner.Steps(journal, {}));

    EXPECT_TRUE(journal.empty());
}

Sequence Child(std::vector<std::string>& out, std::string name, float wait) {
    out.push_back(name + " begins@" + std::to_string(Time::frameCount()));
    if (wait >= 0) co_await Wait(wait);
    out.push_back(name + " ends@" + std::to_string(Time::frameCount()));
}

TEST_F(SequenceTest, AParentContinuesInTheFrameItsAwaitedChildEnds) {
    Owner& owner = MakeOwner("owner");
    owner.StartSequence([](std::vector<std::string>& out) -> Sequence {
        co_await Child(out, "instant", -1);
        co_await Child(out, "timed", 0.5f);
        out.push_back("parent@" + std::to_string(Time::frameCount()));
    }(journal));
    EXPECT_THAT(journal, ElementsAre("instant begins@0", "instant ends@0", "timed begins@0"));

    headless.RunFrames(30);

    EXPECT_THAT(journal,
                ElementsAre("instant begins@0", "instant ends@0", "timed begins@0", "timed ends@30", "parent@30"));
}

TEST_F(SequenceTest, StoppingAParentDestroysTheChildItAwaits) {
    Owner& owner = MakeOwner("owner");
    owner.StartSequence([](CountingProbe probe, Owner& maker) -> Sequence {
        co_await maker.Holding(probe);
    }(CountingProbe(alive), owner));
    EXPECT_GE(alive, 2); // at least one in each frame

    owner.StopAllSequences();

    EXPECT_EQ(alive, 0);
}

Sequence Instant(int& count) {
    ++count;
    co_return;
}

TEST_F(SequenceTest, TenThousandChildrenThatFinishAtOnceDoNotDeepenTheStack) {
    Owner& owner = MakeOwner("owner");
    int count = 0;

    owner.StartSequence([](int& n) -> Sequence {
        for (int i = 0; i < 10000; ++i)
            co_await Instant(n);
    }(count));

    EXPECT_EQ(count, 10000);
    EXPECT_EQ(engine.sequences().Count(), 0);
}

Sequence Nested(int depth, CountingProbe probe, float waitAtBottom) {
    if (depth > 0)
        co_await Nested(depth - 1, probe, waitAtBottom);
    else
        co_await Wait(waitAtBottom);
}

TEST_F(SequenceTest, AChainTenThousandDeepEndsAndIsStoppedWithoutDeepeningTheStack) {
    Owner& owner = MakeOwner("owner");
    owner.StartSequence(Nested(10000, CountingProbe(alive), 0));
    EXPECT_GE(alive, 10001); // at least one in each frame
    headless.RunFrames(1);
    EXPECT_EQ(alive, 0);

    owner.StartSequence(Nested(10000, CountingProbe(alive), 10));
    owner.StopAllSequences();
    EXPECT_EQ(alive, 0);
}

// A callback-style operation answered later on the main thread, like a download.
void AnswerLater(std::function<void(int)> done) {
    PostToMainThread([done] { done(42); });
}

TEST_F(SequenceTest, WaitForResumesWithTheValueInTheFrameTheAnswerArrives) {
    Owner& owner = MakeOwner("owner");
    owner.StartSequence([](std::vector<std::string>& out) -> Sequence {
        int value = co_await WaitFor<int>(AnswerLater);
        out.push_back(std::to_string(value) + "@" + std::to_string(Time::frameCount()));
    }(journal));
    EXPECT_TRUE(journal.empty());

    headless.RunFrames(1);

    EXPECT_THAT(journal, ElementsAre("42@1"));
}

TEST_F(SequenceTest, WaitForAnsweredInsideTheStartFunctionContinuesAtOnceAndASecondAnswerIsIgnored) {
    Owner& owner = MakeOwner("owner");
    std::function<void(int)> kept;
    owner.StartSequence([](std::vector<std::string>& out, std::function<void(int)>& keep) -> Sequence {
        int value = co_await WaitFor<int>([&](std::function<void(int)> done) {
            keep = done;
            done(1);
        });
        out.push_back(std::to_string(value));
        co_await Wait(1);
    }(journal, kept));

    kept(2);
    headless.RunFrames(1);

    EXPECT_THAT(journal, ElementsAre("1"));
}

TEST_F(SequenceTest, AnAnswerArrivingAfterTheOwnerDiedIsDropped) {
    Owner& owner = MakeOwner("owner");
    std::function<void(int)> kept;
    owner.StartSequence([](CountingProbe, std::function<void(int)>& keep, std::vector<std::string>& out) -> Sequence {
        int value = co_await WaitFor<int>([&](std::function<void(int)> done) { keep = std::move(done); });
        out.push_back(std::to_string(value));
    }(CountingProbe(alive), kept, journal));

    Destroy(&owner.gameObject());
    EXPECT_EQ(alive, 0);
    kept(7);
    headless.RunFrames(2);

    EXPECT_TRUE(journal.empty());
}

TEST_F(SequenceTest, AnExceptionInAStepIsLoggedAndEndsOnlyThatSequence) {
    CaptureLog log;
    Owner& owner = MakeOwner("owner");
    owner.StartSequence([](CountingProbe) -> Sequence {
        co_await Wait(0.1f);
        throw std::runtime_error("bad card");
    }(CountingProbe(alive)));
    owner.StartSequence(owner.Steps(journal, {0.2f}));

    headless.RunFor(0.5f);

    EXPECT_TRUE(log.Contains("bad card"));
    EXPECT_EQ(alive, 0);
    EXPECT_THAT(journal, ElementsAre("begin@0", "after 0.20@12"));
}

TEST_F(SequenceTest, ASequenceStartedByAnotherDuringTheSequenceStepWaitsFromThatFrame) {
    Owner& owner = MakeOwner("owner");
    owner.StartSequence([](Owner& starter, std::vector<std::string>& out) -> Sequence {
        co_await Wait(0.1f);
        starter.StartSequence(starter.Steps(out, {0}));
    }(owner, journal));

    headless.RunFrames(7);

    EXPECT_THAT(journal, ElementsAre("begin@6", "after 0.00@7"));
}

} // namespace
