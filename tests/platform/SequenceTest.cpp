/*
 * Tests coroutine sequences against a headless engine that the tests advance by hand, so each
 * resume can be pinned to an exact frame number. A behaviour starts a sequence, its body runs at
 * once up to the first unfinished wait, and later frames resume it. Bodies write labels with frame
 * numbers into a journal, while counting probes held in coroutine frames show when those frames
 * are destroyed. The expected numbers rest on 60 frames per second of game time, so 0.5 s is 30
 * frames. Besides timing, the tests cover ownership, stopping, destruction, nesting, callbacks,
 * time-outs, exceptions and pausing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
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
        // Written before the first co_await, so it lands in the journal during StartSequence
        // itself, even when the list of waits is empty.
        journal.push_back("begin@" + std::to_string(Time::frameCount()));
        // The list is a by-value parameter and so lives in the coroutine frame. A reference to the
        // caller's braced list would dangle after the first suspension.
        for (float wait : waits) {
            co_await Wait(wait);
            // Cutting to four characters leaves two decimals for waits below ten seconds: 0.3f
            // prints as "0.300000" and becomes "0.30".
            journal.push_back("after " + std::to_string(wait).substr(0, 4) + "@" + std::to_string(Time::frameCount()));
        }
    }

    // Holds a probe in its frame and waits for ever.
    Sequence Holding([[maybe_unused]] CountingProbe probe) {
        // The loop has no exit, so the probe is released only when the frame is destroyed from
        // outside. That makes the probe count a direct test of stopping and destruction.
        for (;;)
            co_await Wait(1);
    }

    // Lets a test run code in the Update phase of a frame instead of between frames.
    std::function<void()> onUpdate;

protected:
    // The check is needed because most tests leave the hook empty, and calling an empty
    // std::function throws.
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

// No frame is run here, so the entry can only come from the start call.
TEST_F(SequenceTest, TheFirstStepRunsInsideTheStartCall) {
    Owner& owner = MakeOwner("owner");

    owner.StartSequence(owner.Steps(journal, {1}));

    EXPECT_THAT(journal, ElementsAre("begin@0"));
}

// 0.3 s needs 18 frames, so nothing may happen after 17. The second wait counts from the resume at
// frame 18 and takes 42 more, which gives frame 60; the check after 41 of them catches a resume
// one frame early.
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
    // A sequence that has run to its end must also leave the engine's count.
    EXPECT_EQ(engine.sequences().Count(), 0);
}

// Pairs a wait with the whole frames it must last. Part frames round up: 0.02 s is 1.2 frames and
// so lasts 2.
struct WaitCase {
    float seconds;
    int frames; // after the frame the wait began in
};

class WaitLengthTest : public SequenceTest, public ::testing::WithParamInterface<WaitCase> {};

// Starting from Update at frame 5 checks that the frame in which a wait begins isn't counted as
// part of it. The 3 s run is 180 frames, enough for the longest case, which ends at 5 + 90 = 95.
TEST_P(WaitLengthTest, AWaitStartedDuringUpdateLastsWholeFrames) {
    Owner& owner = MakeOwner("owner");
    const float seconds = GetParam().seconds;
    std::int64_t resumed = -1;
    owner.onUpdate = [&] {
        if (Time::frameCount() != 5) return;
        // The lambda captures nothing and takes its data as parameters. Parameters are kept in the
        // coroutine frame, whereas captures would stay in the temporary closure, which is gone
        // before the wait ends. The other coroutine lambdas here follow the same rule.
        owner.StartSequence([](float wait, std::int64_t& at) -> Sequence {
            co_await Wait(wait);
            at = Time::frameCount();
        }(seconds, resumed));
    };

    headless.RunFor(3);

    EXPECT_EQ(resumed, 5 + GetParam().frames);
}

// Zero and negative waits still last one frame; they never continue in the frame they began in.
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
    // Runs on after the stop so that a leftover wake-up for a destroyed frame would have its
    // chance to show.
    headless.RunFrames(2);
}

TEST_F(SequenceTest, DestroyingTheOwnersObjectDestroysItsFramesAtOnce) {
    Owner& owner = MakeOwner("owner");
    owner.StartSequence(owner.Holding(CountingProbe(alive)));

    Destroy(&owner.gameObject());

    EXPECT_EQ(alive, 0);
}

// Stopping the maker's sequences must leave this one alone, because the starter owns it.
// Destroying the maker is another matter: that does end a sequence running its member function, as
// the later maker tests check.
TEST_F(SequenceTest, ASequenceBelongsToItsStarterNotToTheBehaviourWhoseFunctionMadeIt) {
    Owner& starter = MakeOwner("starter");
    Owner& maker = MakeOwner("maker");
    starter.StartSequence(maker.Holding(CountingProbe(alive)));

    maker.StopAllSequences();
    EXPECT_EQ(alive, 1);

    Destroy(&starter.gameObject());
    EXPECT_EQ(alive, 0);
}

// A running coroutine can't have its frame destroyed beneath it, so the destruction has to wait
// for the next suspension. Until then the step goes on, with its reference to the owner already
// reading as null.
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

// The list of waits is empty, but Steps would still write its "begin" entry if it ran at all, so
// an empty journal proves that it didn't.
TEST_F(SequenceTest, ASequenceStartedOnADestroyedBehaviourNeverRuns) {
    Owner& owner = MakeOwner("owner");
    Destroy(&owner.gameObject());

    owner.StartSequence(owner.Steps(journal, {}));

    EXPECT_TRUE(journal.empty());
}

Sequence Child(std::vector<std::string>& out, std::string name, float wait) {
    out.push_back(name + " begins@" + std::to_string(Time::frameCount()));
    // A negative wait skips the suspension, so the child finishes inside its parent's step. Zero
    // would still cost a frame.
    if (wait >= 0) co_await Wait(wait);
    out.push_back(name + " ends@" + std::to_string(Time::frameCount()));
}

// Covers both kinds of child: one that ends without suspending, after which the parent goes
// straight on to the next, and one that ends at frame 30 and lets the parent write its entry in
// that same frame.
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

// If each finished child resumed its parent through a nested call, the stack would grow by 10000
// levels. The count is complete without running a frame, since none of the children suspends.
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

// Each level keeps its own copy of the probe and awaits the next, so a starting depth of 10000
// makes 10001 frames, from 10000 down to 0.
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
    // The zero wait at the bottom ends in the next frame, and the whole chain must then unwind
    // within it.
    headless.RunFrames(1);
    EXPECT_EQ(alive, 0);

    // The 10 s wait keeps this second chain suspended, so here the frames go through stopping and
    // not through finishing.
    owner.StartSequence(Nested(10000, CountingProbe(alive), 10));
    owner.StopAllSequences();
    EXPECT_EQ(alive, 0);
}

// A callback-style operation answered later on the main thread, like a download.
void AnswerLater(std::function<void(int)> done) {
    // The callback is captured by value because it runs after AnswerLater has returned.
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

// The start function answers before it returns, so the value is there without a suspension.
TEST_F(SequenceTest, WaitForAnsweredInsideTheStartFunctionContinuesAtOnceAndASecondAnswerIsIgnored) {
    Owner& owner = MakeOwner("owner");
    std::function<void(int)> kept;
    owner.StartSequence([](std::vector<std::string>& out, std::function<void(int)>& keep) -> Sequence {
        // The callable needs a name because WaitFor can't be constructed from a temporary one; the
        // static assertions further down hold that rule.
        const auto answerAtOnce = [&](std::function<void(int)> done) {
            keep = done;
            done(1);
        };
        int value = co_await WaitFor<int>(answerAtOnce);
        out.push_back(std::to_string(value));
        // Keeps the sequence alive, so the second answer reaches one that is still running but no
        // longer waiting for it.
        co_await Wait(1);
    }(journal, kept));

    kept(2);
    headless.RunFrames(1);

    EXPECT_THAT(journal, ElementsAre("1"));
}

// The test's own variable keeps the callback beyond the life of the frame it was meant to resume.
// Calling it then must neither touch that frame nor write to the journal.
TEST_F(SequenceTest, AnAnswerArrivingAfterTheOwnerDiedIsDropped) {
    Owner& owner = MakeOwner("owner");
    std::function<void(int)> kept;
    owner.StartSequence([](CountingProbe, std::function<void(int)>& keep, std::vector<std::string>& out) -> Sequence {
        const auto keepDone = [&](std::function<void(int)> done) { keep = std::move(done); };
        int value = co_await WaitFor<int>(keepDone);
        out.push_back(std::to_string(value));
    }(CountingProbe(alive), kept, journal));

    Destroy(&owner.gameObject());
    EXPECT_EQ(alive, 0);
    kept(7);
    headless.RunFrames(2);

    EXPECT_TRUE(journal.empty());
}

// The throwing sequence ends at frame 6 and its probe is released. The second one, under the same
// owner, must still resume at frame 12.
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

// The inner sequence starts while the engine is resuming sequences in frame 6. Its zero wait must
// last until frame 7 and not end in the same pass.
TEST_F(SequenceTest, ASequenceStartedByAnotherDuringTheSequenceStepWaitsFromThatFrame) {
    Owner& owner = MakeOwner("owner");
    owner.StartSequence([](Owner& starter, std::vector<std::string>& out) -> Sequence {
        co_await Wait(0.1f);
        starter.StartSequence(starter.Steps(out, {0}));
    }(owner, journal));

    headless.RunFrames(7);

    EXPECT_THAT(journal, ElementsAre("begin@6", "after 0.00@7"));
}

// A behaviour whose member coroutine reads its own fields on every step, as TableController's
// steps read the table: running one after the behaviour is gone would read freed memory.
class Maker : public Behaviour {
public:
    Sequence CountSteps(int& steps) {
        for (;;) {
            co_await Wait(0.1f);
            steps += step_;
        }
    }
    // Returns a value to the awaiting parent after 6 frames. The field is read only after the
    // wait, so the behaviour must still exist by then.
    SequenceOf<int> Decide(int value) {
        co_await Wait(0.1f);
        co_return value* step_;
    }
    // Holds a probe in its frame while it awaits `wait`, then reads a field.
    template <class Awaitable> Sequence Awaiting([[maybe_unused]] CountingProbe probe, Awaitable wait) {
        // The awaitable is a parameter and so stays in the frame for the whole wait. Moving from
        // it lets the same template take plain waits and child sequences alike.
        co_await std::move(wait);
        step_ += 1;
    }

private:
    int step_ = 1;
};

Sequence Forever() {
    for (;;)
        co_await Wait(1);
}

// Every way a sequence can wait, each of which a maker's destruction must cut short.
struct EndlessWait {
    // Also used as the test name's suffix, so it must be unique within the list and free of spaces
    // and punctuation.
    const char* what;
    // A plain function pointer, so the lambdas given for it can't capture; maker and probe arrive
    // as arguments.
    Sequence (*make)(Ref<Maker> maker, CountingProbe probe);
};

// GoogleTest finds this by argument-dependent lookup and prints the label for the parameter in its
// messages.
void PrintTo(const EndlessWait& wait, std::ostream* out) { *out << wait.what; }

class MakerGoneTest : public SequenceTest, public ::testing::WithParamInterface<EndlessWait> {};

// The starter stays alive throughout, so only the maker's destruction can end the sequence. The
// handle and the probes are checked at once, the engine's count after one more frame.
TEST_P(MakerGoneTest, ASequenceEndsAndDropsItsFramesAtOnceWhenItsMakerIsDestroyed) {
    Owner& starter = MakeOwner("starter");
    Maker& maker = NewGameObject("maker").AddComponent<Maker>();
    SequenceHandle waiting = starter.StartSequence(GetParam().make(&maker, CountingProbe(alive)));
    headless.RunFrames(2);
    ASSERT_TRUE(waiting.IsRunning());
    ASSERT_GE(alive, 1);

    Destroy(&maker.gameObject());

    EXPECT_FALSE(waiting.IsRunning());
    EXPECT_EQ(alive, 0);
    headless.RunFrames(1);
    EXPECT_EQ(engine.sequences().Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, MakerGoneTest,
    ::testing::Values(
        EndlessWait{"Wait", [](Ref<Maker> maker, CountingProbe probe) { return maker->Awaiting(probe, Wait(1000)); }},
        EndlessWait{"WaitUntil",
                    [](Ref<Maker> maker, CountingProbe probe) {
                        // Static because the wait goes on long after this lambda has returned, and
                        // the condition must still exist then.
                        static const auto never = [] { return false; };
                        return maker->Awaiting(probe, WaitUntil(never));
                    }},
        EndlessWait{"WaitForNeverAnswered",
                    [](Ref<Maker> maker, CountingProbe probe) {
                        static const auto unanswered = [](const std::function<void(int)>&) {};
                        return maker->Awaiting(probe, WaitFor<int>(unanswered));
                    }},
        EndlessWait{"AChildOfItsOwn",
                    [](Ref<Maker> maker, CountingProbe probe) { return maker->Awaiting(probe, Forever()); }},
        EndlessWait{"AChildMadeByIt",
                    [](Ref<Maker> maker, CountingProbe probe) {
                        // The outer coroutine belongs to no behaviour. The maker's member sits in
                        // the middle of the chain, between it and Forever, and its end must take
                        // down both neighbours.
                        return [](CountingProbe, Sequence child) -> Sequence {
                            co_await std::move(child);
                        }(probe, maker->Awaiting(probe, Forever()));
                    }}),
    [](const auto& info) { return std::string(info.param.what); });

// A free step handed the object it works on, as a scene helper would be: not a member of it.
Sequence RemoveThenReport(GameObject& object, std::vector<std::string>& out) {
    Destroy(&object);
    co_await Wait(0.1f);
    out.push_back("reported");
}

// Being handed an object doesn't tie a free coroutine to that object's life. Only the owner counts
// here, and it is still alive.
TEST_F(SequenceTest, AFreeStepWhoseFirstParameterIsAnObjectRunsOnOnceThatObjectIsGone) {
    Owner& owner = MakeOwner("owner");

    owner.StartSequence(RemoveThenReport(NewGameObject("chip"), journal));
    headless.RunFor(0.2f);

    EXPECT_THAT(journal, ElementsAre("reported"));
}

// 0.25 s is 15 frames, with steps at frames 6 and 12, hence 2. The further 0.5 s would bring five
// more if the sequence survived its maker.
TEST_F(SequenceTest, ASequenceEndsWithoutRunningOnceTheBehaviourWhoseMemberItIsIsDestroyed) {
    Owner& starter = MakeOwner("starter");
    Maker& maker = NewGameObject("maker").AddComponent<Maker>();
    int steps = 0;
    SequenceHandle counting = starter.StartSequence(maker.CountSteps(steps));
    headless.RunFor(0.25f);
    EXPECT_EQ(steps, 2);

    Destroy(&maker.gameObject());
    headless.RunFor(0.5f);

    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(counting.IsRunning());
    EXPECT_EQ(engine.sequences().Count(), 0);
}

// The parent isn't resumed with a made-up value when its child is cut short; it ends as well,
// although its own owner is still alive.
TEST_F(SequenceTest, AChildMadeByADestroyedBehaviourEndsTheWholeSequence) {
    Owner& owner = MakeOwner("owner");
    Maker& maker = NewGameObject("maker").AddComponent<Maker>();
    owner.StartSequence([](Maker& decider, std::vector<std::string>& out) -> Sequence {
        out.push_back("asked");
        int value = co_await decider.Decide(3);
        out.push_back("got " + std::to_string(value));
    }(maker, journal));

    Destroy(&maker.gameObject());
    headless.RunFor(0.5f);

    EXPECT_THAT(journal, ElementsAre("asked"));
    EXPECT_EQ(engine.sequences().Count(), 0);
}

TEST_F(SequenceTest, AChildSequenceHandsItsValueToTheParentInTheFrameItEnds) {
    Owner& owner = MakeOwner("owner");
    Maker& maker = NewGameObject("maker").AddComponent<Maker>();
    owner.StartSequence([](Ref<Maker> decider, std::vector<std::string>& out) -> Sequence {
        const int value = co_await decider->Decide(7);
        out.push_back(std::to_string(value) + "@" + std::to_string(Time::frameCount()));
    }(maker, journal));

    headless.RunFrames(6);

    EXPECT_THAT(journal, ElementsAre("7@6"));
}

TEST_F(SequenceTest, StoppingOneSequenceByItsHandleLeavesTheOwnersOthersRunning) {
    Owner& owner = MakeOwner("owner");
    SequenceHandle held = owner.StartSequence(owner.Holding(CountingProbe(alive)));
    owner.StartSequence(owner.Steps(journal, {0.5f}));

    owner.StopSequence(held);
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(held.IsRunning());
    // Stopping an already stopped sequence, or a default-made handle, must do nothing and leave
    // the other sequence running.
    owner.StopSequence(held);
    owner.StopSequence(SequenceHandle{});
    headless.RunFrames(30);

    EXPECT_THAT(journal, ElementsAre("begin@0", "after 0.50@30"));
}

// The condition is tested once when the wait begins and once in each frame after it: 1 + 4 = 5. It
// opens on the sixth test, at frame 5, and the two remaining frames add none.
TEST_F(SequenceTest, WaitUntilIsTestedOnceAFrameAndGoesOnAtOnceWhenItAlreadyHolds) {
    Owner& owner = MakeOwner("owner");
    int tested = 0;
    bool open = false;
    owner.StartSequence([](std::vector<std::string>& out, bool& gate, int& tests) -> Sequence {
        const auto holds = [] { return true; };
        co_await WaitUntil(holds);
        out.push_back("already@" + std::to_string(Time::frameCount()));
        const auto opened = [&] {
            ++tests;
            return gate;
        };
        co_await WaitUntil(opened);
        out.push_back("opened@" + std::to_string(Time::frameCount()));
    }(journal, open, tested));
    EXPECT_EQ(tested, 1);

    headless.RunFrames(4);
    EXPECT_EQ(tested, 5);
    open = true;
    headless.RunFrames(3);

    EXPECT_THAT(journal, ElementsAre("already@0", "opened@5"));
    EXPECT_EQ(tested, 6);
}

// The label is long enough to need heap storage, so destroying the closure twice would free it
// twice. The probe captured beside it would also throw the count off zero.
TEST_F(SequenceTest, AConditionsCapturesAreDestroyedExactlyOnce) {
    Owner& owner = MakeOwner("owner");
    bool open = false;
    owner.StartSequence(
        [](CountingProbe probe, std::string label, bool& gate, std::vector<std::string>& out) -> Sequence {
            const auto opened = [probe, label, &gate] { return gate && !label.empty(); };
            co_await WaitUntil(opened);
            out.push_back(label);
        }(CountingProbe(alive), "a label too long for the string to keep it inline", open, journal));
    headless.RunFrames(2);

    open = true;
    headless.RunFrames(1);

    EXPECT_THAT(journal, ElementsAre("a label too long for the string to keep it inline"));
    EXPECT_EQ(alive, 0);
}

// Checked entirely at compile time. A type without & stands for a temporary argument, which must
// be refused; with & it stands for a named callable, which is accepted.
TEST(SequenceAwaitables, TakeACallableOnlyByNameNeverAsATemporaryOfTheCoAwaitOperand) {
    auto condition = [] { return true; };
    auto start = [](const std::function<void(int)>&) {};
    static_assert(std::is_constructible_v<WaitUntil, decltype(condition)&>);
    static_assert(std::is_constructible_v<WaitUntil, const decltype(condition)&>);
    static_assert(!std::is_constructible_v<WaitUntil, decltype(condition)>);
    static_assert(!std::is_constructible_v<WaitUntil, std::function<bool()>>);
    static_assert(std::is_constructible_v<WaitFor<int>, decltype(start)&>);
    static_assert(!std::is_constructible_v<WaitFor<int>, decltype(start)>);
}

// The condition destroys the owner at frame 3 and then reads its own capture, so the frame holding
// the closure has to last until the call returns. After that the sequence ends without being
// resumed.
TEST_F(SequenceTest, AConditionThatDestroysItsOwnOwnerStillReadsWhatItCapturedAndEndsTheSequence) {
    Owner& owner = MakeOwner("owner");
    owner.StartSequence([](Ref<Owner> me, CountingProbe, std::vector<std::string>& out) -> Sequence {
        const auto ownerLeaves = [me, &out, note = std::string("the condition outlived its owner's end")] {
            if (Time::frameCount() < 3) return false;
            Destroy(&me->gameObject());
            out.push_back(note);
            return false;
        };
        co_await WaitUntil(ownerLeaves);
        out.push_back("never");
    }(&owner, CountingProbe(alive), journal));

    headless.RunFrames(5);

    EXPECT_THAT(journal, ElementsAre("the condition outlived its owner's end"));
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(engine.sequences().Count(), 0);
}

// The first answer arrives at frame 1, well within its second. The second wait counts from there,
// so its 30 frames run out at frame 31.
TEST_F(SequenceTest, WaitForWithinATimeOutGivesNothingWhenNoAnswerCameInTime) {
    Owner& owner = MakeOwner("owner");
    std::function<void(int)> late;
    owner.StartSequence([](std::vector<std::string>& out, std::function<void(int)>& keep) -> Sequence {
        std::optional<int> quick = co_await WaitFor<int>(AnswerLater).Within(1);
        out.push_back("quick " + std::to_string(quick.value_or(-1)) + "@" + std::to_string(Time::frameCount()));
        const auto keepDone = [&](std::function<void(int)> done) { keep = std::move(done); };
        std::optional<int> slow = co_await WaitFor<int>(keepDone).Within(0.5f);
        out.push_back(std::string(slow ? "answered" : "timed out") + "@" + std::to_string(Time::frameCount()));
        // Keeps the sequence running, so the late answer meets a live frame that has moved on to
        // another wait.
        co_await Wait(10);
    }(journal, late));

    headless.RunFrames(31);
    late(5); // after the time-out: dropped
    headless.RunFrames(2);

    EXPECT_THAT(journal, ElementsAre("quick 42@1", "timed out@31"));
}

TEST_F(SequenceTest, WhilePausedOnlyRealTimeWaitsEndAndTheRestHoldUntilTheGameRunsAgain) {
    Owner& owner = MakeOwner("owner");
    std::function<void(int)> answer;
    owner.StartSequence(owner.Steps(journal, {0.5f}));
    owner.StartSequence([](std::vector<std::string>& out) -> Sequence {
        co_await WaitRealtime(0.5f);
        out.push_back("real@" + std::to_string(Time::frameCount()));
    }(journal));
    owner.StartSequence([](std::vector<std::string>& out, std::function<void(int)>& keep) -> Sequence {
        const auto keepDone = [&](std::function<void(int)> done) { keep = std::move(done); };
        co_await WaitFor<int>(keepDone);
        out.push_back("answer@" + std::to_string(Time::frameCount()));
    }(journal, answer));
    headless.RunFrames(10);
    // Drops the "begin@0" entry so that the checks below see only what happens from the pause on.
    journal.clear();

    engine.SetTimeScale(0);
    const float pausedAt = Time::time();
    headless.RunFrames(1);
    answer(1);
    headless.RunFrames(59);
    EXPECT_THAT(journal, ElementsAre("real@30"));
    EXPECT_EQ(Time::time(), pausedAt);
    EXPECT_EQ(Time::deltaTime(), 0);

    engine.SetTimeScale(1);
    headless.RunFrames(20);
    EXPECT_THAT(journal, ElementsAre("real@30", "answer@71", "after 0.50@90"));
}

// The first engine is gone before it has run a frame, so the posted work is still pending at that
// point. Uses no fixture, because the fixture would hold an engine of its own.
TEST(EngineQueue, WorkPostedUnderOneEngineNeverRunsUnderTheNext) {
    bool ran = false;
    {
        Headless first;
        PostToMainThread([&ran] { ran = true; });
    }
    Headless next;
    next.RunFrames(2);
    EXPECT_FALSE(ran);
}

} // namespace
