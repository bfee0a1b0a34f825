#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Sprite.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/CountingProbe.h"

namespace {

class TweenTest : public ::testing::Test {
protected:
    TweenTest() {
        card.localPosition = {1, 2, 0};
        card.localRotation = 10;
    }

    int completions = 0;
    std::vector<bool> outcomes; // what each completion was told, in order
    Headless headless;
    Engine& engine = headless.engine();
    GameObject& card = NewGameObject("card");
    SpriteRenderer& face = card.AddComponent<SpriteRenderer>();
    Tween::Done count = [this](bool landed) {
        ++completions;
        outcomes.push_back(landed);
    };
};

struct KindCase {
    const char* name;
    std::function<void(GameObject&, SpriteRenderer&, float duration, Tween::Done)> start;
    std::function<float(const GameObject&, const SpriteRenderer&)> read;
    float from;
    float to;
};

void PrintTo(const KindCase& kind, std::ostream* out) { *out << kind.name; }

class TweenKindTest : public TweenTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(TweenKindTest, EasesTowardsTheEndAndLandsExactlyOnItWhenTheDurationHasPassed) {
    const KindCase& c = GetParam();
    c.start(card, face, 0.4f, count); // 24 frames

    headless.RunFrames(12);
    EXPECT_NEAR(c.read(card, face), c.from + (c.to - c.from) * Tween::Ease(0.5f), 1e-3f);
    headless.RunFrames(11);
    EXPECT_NE(c.read(card, face), c.to);
    EXPECT_EQ(completions, 0);
    headless.RunFrames(1);
    EXPECT_EQ(c.read(card, face), c.to);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    headless.RunFrames(5);
    EXPECT_EQ(c.read(card, face), c.to);
    EXPECT_EQ(completions, 1);
}

TEST_P(TweenKindTest, ANewAnimationOfTheSameValueReplacesTheRunningOneEvenAtZeroLength) {
    const KindCase& c = GetParam();
    c.start(card, face, 1, count);
    headless.RunFrames(10);

    c.start(card, face, 0, count);
    EXPECT_EQ(c.read(card, face), c.to);
    headless.RunFrames(5);

    EXPECT_EQ(c.read(card, face), c.to);
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
    headless.RunFor(1);
    EXPECT_EQ(completions, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenKindTest,
    ::testing::Values(
        KindCase{"Move",
                 [](GameObject& o, SpriteRenderer&, float d, Tween::Done done) {
                     Tween::Move(&o, {5, 6, 0}, d, done);
                 },
                 [](const GameObject& o, const SpriteRenderer&) { return o.worldPosition().x; }, 1, 5},
        KindCase{"MoveY",
                 [](GameObject& o, SpriteRenderer&, float d, Tween::Done done) { Tween::MoveY(&o, 6, d, done); },
                 [](const GameObject& o, const SpriteRenderer&) { return o.worldPosition().y; }, 2, 6},
        KindCase{"RotateTheLongWay",
                 [](GameObject& o, SpriteRenderer&, float d, Tween::Done done) { Tween::Rotate(&o, 350, d, done); },
                 [](const GameObject& o, const SpriteRenderer&) { return o.worldRotation(); }, 10, 350},
        KindCase{"Scale",
                 [](GameObject& o, SpriteRenderer&, float d, Tween::Done done) { Tween::Scale(&o, 3, d, done); },
                 [](const GameObject& o, const SpriteRenderer&) { return o.localScale.y; }, 1, 3},
        KindCase{"ScaleX",
                 [](GameObject& o, SpriteRenderer&, float d, Tween::Done done) { Tween::ScaleX(&o, 0, d, done); },
                 [](const GameObject& o, const SpriteRenderer&) { return o.localScale.x; }, 1, 0},
        KindCase{"Fade",
                 [](GameObject&, SpriteRenderer& s, float d, Tween::Done done) { Tween::Fade(&s, 0.2f, d, done); },
                 [](const GameObject&, const SpriteRenderer& s) { return s.color.a; }, 1, 0.2f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, SingleAxisAnimationsLeaveTheOtherAxesAlone) {
    Tween::MoveY(&card, 6, 0.1f);
    Tween::ScaleX(&card, 2, 0.1f);
    headless.RunFor(0.1f);

    EXPECT_EQ(card.worldPosition(), (Vec3{1, 6, 0}));
    EXPECT_EQ(card.localScale, (Vec3{2, 1, 1}));
}

TEST_F(TweenTest, AnimationsOfDifferentValuesOfOneObjectRunSideBySide) {
    SpriteRenderer& shadow = card.AddComponent<SpriteRenderer>();
    Tween::Move(&card, {5, 6, 0}, 0.2f, count);
    Tween::Rotate(&card, 90, 0.2f, count);
    Tween::Scale(&card, 2, 0.2f, count);
    Tween::Fade(&face, 0, 0.2f, count);
    Tween::Fade(&shadow, 0.5f, 0.2f, count);

    headless.RunFor(0.2f);

    EXPECT_EQ(card.worldPosition(), (Vec3{5, 6, 0}));
    EXPECT_EQ(card.worldRotation(), 90);
    EXPECT_EQ(card.localScale, (Vec3{2, 2, 2}));
    EXPECT_EQ(face.color.a, 0);
    EXPECT_EQ(shadow.color.a, 0.5f);
    EXPECT_EQ(outcomes, std::vector<bool>(5, true));
}

TEST_F(TweenTest, AWholeMoveOrScaleReplacesARunningSingleAxisOneWhichOnlyWritesAfterAWholeOne) {
    Tween::MoveY(&card, 9, 1, count);
    Tween::ScaleX(&card, 3, 1, count);
    headless.RunFrames(5);

    Tween::Move(&card, {5, 6, 0}, 0.5f, count);
    Tween::Scale(&card, 2, 0.5f, count);
    Tween::MoveY(&card, 7, 0.25f, count);
    headless.RunFor(0.25f);
    EXPECT_EQ(card.worldPosition().y, 7);
    EXPECT_GT(card.worldPosition().x, 1);
    headless.RunFor(0.25f);

    EXPECT_EQ(card.worldPosition(), (Vec3{5, 6, 0}));
    EXPECT_EQ(card.localScale, (Vec3{2, 2, 2}));
    EXPECT_EQ(outcomes, (std::vector<bool>{false, false, true, true, true}));
}

TEST_F(TweenTest, MoveTargetsTheWorldPositionUnderATransformedParent) {
    GameObject& seat = NewGameObject("seat");
    seat.localPosition = {3, 0, 0};
    seat.localScale = {2, 2, 1};
    card.SetParent(&seat);

    Tween::Move(&card, {4, 4, 0}, 0.2f);
    headless.RunFor(0.2f);

    EXPECT_NEAR(card.worldPosition().x, 4, 1e-5f);
    EXPECT_NEAR(card.worldPosition().y, 4, 1e-5f);
}

TEST_F(TweenTest, AZeroDurationLandsAtOnceAndCompletesInTheNextAnimationStep) {
    Tween::Fade(&face, 0, 0, count);
    Tween::Scale(&card, 5, -1, count);

    EXPECT_EQ(face.color.a, 0);
    EXPECT_EQ(card.localScale, (Vec3{5, 5, 5}));
    EXPECT_EQ(completions, 0);
    headless.RunFrames(1);
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
}

TEST_F(TweenTest, AnAnimationOfNothingIsATimerThatCompletesWhenItsDurationHasPassed) {
    Tween::Start(&card, 0.2f, {}, count);

    headless.RunFrames(11);
    EXPECT_EQ(completions, 0);
    headless.RunFrames(1);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(card.worldPosition(), (Vec3{1, 2, 0}));
}

TEST_F(TweenTest, AnAnimationWhoseTargetIsDestroyedCompletesOnceWithFalse) {
    int alive = 0;
    Tween::Move(&card, {9, 9, 0}, 1, [probe = CountingProbe(alive), this](bool landed) { count(landed); });
    headless.RunFrames(10);

    Destroy(&card);
    headless.RunFor(2);

    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(engine.tweens().Count(), 0);
}

TEST_F(TweenTest, KillEndsEveryAnimationOfItsTargetAndLeavesOthersRunning) {
    GameObject& other = NewGameObject("other");
    Tween::Move(&card, {9, 9, 0}, 0.5f, count);
    Tween::Fade(&face, 0, 0.5f, count);
    Tween::Scale(&other, 2, 0.5f, count);
    headless.RunFrames(6);
    const Vec3 stoppedAt = card.worldPosition();

    Tween::Kill(&card);
    headless.RunFor(1);

    EXPECT_EQ(card.worldPosition(), stoppedAt);
    EXPECT_LT(face.color.a, 1);
    EXPECT_GT(face.color.a, 0);
    EXPECT_EQ(other.localScale, (Vec3{2, 2, 2}));
    EXPECT_EQ(outcomes, (std::vector<bool>{false, false, true}));
}

TEST_F(TweenTest, KillingOneAnimationByItsHandleLeavesTheTargetsOthersRunning) {
    TweenHandle move = Tween::Move(&card, {9, 9, 0}, 0.5f, count);
    Tween::Fade(&face, 0, 0.5f, count);
    headless.RunFrames(6);
    const Vec3 stoppedAt = card.worldPosition();

    Tween::Kill(move);
    Tween::Kill(move);
    headless.RunFor(1);

    EXPECT_EQ(card.worldPosition(), stoppedAt);
    EXPECT_EQ(face.color.a, 0);
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
}

TEST_F(TweenTest, AStepMayStartAnotherAnimationWhichJoinsTheNextStep) {
    // A card flip that starts the face's fade halfway through: the running step's own closure
    // must survive the animation list growing under it.
    bool started = false;
    int alive = 0;
    Tween::Start(
        &card, 0.3f,
        [this, &started, probe = CountingProbe(alive)](float t) {
            card.localScale.x = 1 - t;
            if (t < 0.5f || started) return;
            started = true;
            for (int i = 0; i < 64; ++i)
                Tween::Fade(&face, 0.5f, 0.2f);
            card.localScale.y = 2; // still writing through this closure after the list grew
        },
        count);
    headless.RunFor(0.3f);
    EXPECT_TRUE(started);
    EXPECT_EQ(card.localScale.y, 2);
    headless.RunFor(0.3f);
    EXPECT_EQ(face.color.a, 0.5f);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(engine.tweens().Count(), 0);
}

TEST_F(TweenTest, OfTwoOverlappingAnimationsOfOneValueTheLaterWritesLast) {
    // A card flip: the face grows back while the shrink still has 0.1 s to run.
    Tween::ScaleX(&card, 0, 0.3f);
    headless.RunFor(0.2f);
    Tween::ScaleX(&card, 1.4f, 0.3f);
    const float startOfSecond = card.localScale.x;

    headless.RunFrames(6); // 0.3 s in: the shrink lands on 0 but the growth writes after it
    EXPECT_NEAR(card.localScale.x, startOfSecond + (1.4f - startOfSecond) * Tween::Ease(6.0f / 18), 1e-4f);
    headless.RunFor(0.2f);
    EXPECT_EQ(card.localScale.x, 1.4f);
}

TEST_F(TweenTest, ACompletionMayStartTheNextAnimation) {
    Tween::Move(&card, {5, 5, 0}, 0.1f, [this](bool) { Tween::Rotate(&card, 90, 0.1f, count); });

    headless.RunFor(0.1f);
    EXPECT_EQ(completions, 0);
    headless.RunFor(0.1f);

    EXPECT_EQ(card.worldRotation(), 90);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AnAnimationOfAMissingObjectIsRefusedWithALogLine) {
    CaptureLog log;
    Ref<GameObject> gone = NewGameObject("gone");
    Destroy(gone);

    Tween::Move(gone, {1, 1, 0}, 1, count);
    Tween::Fade(static_cast<SpriteRenderer*>(nullptr), 0, 1, count);
    headless.RunFor(1.1f);

    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(log.Contains("missing object"));
}

// Awaits animations as game sequences do.
class Animator : public Behaviour {};

TEST_F(TweenTest, ASequenceAwaitingAnAnimationResumesInTheFrameItLandsWithTrue) {
    Animator& animator = NewGameObject("animator").AddComponent<Animator>();
    std::vector<std::string> journal;
    animator.StartSequence([](Ref<GameObject> target, std::vector<std::string>& out) -> Sequence {
        const Vec3 to{5, 5, 0};
        const bool landed = co_await Tween::Move(target, to, 0.5f);
        out.push_back(std::string(landed ? "landed" : "lost") + "@" + std::to_string(Time::frameCount()));
        const bool refused = co_await Tween::Move(nullptr, to, 0.5f);
        out.push_back(std::string(refused ? "moved" : "refused") + "@" + std::to_string(Time::frameCount()));
    }(&card, journal));

    headless.RunFrames(29);
    EXPECT_TRUE(journal.empty());
    headless.RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"landed@30", "refused@30"}));
}

TEST_F(TweenTest, ASequenceAwaitingAnAnimationWhoseTargetGoesResumesWithFalse) {
    Animator& animator = NewGameObject("animator").AddComponent<Animator>();
    std::vector<std::string> journal;
    animator.StartSequence([](Ref<GameObject> target, std::vector<std::string>& out) -> Sequence {
        const bool landed = co_await Tween::Scale(target, 2, 1);
        out.push_back(std::string(landed ? "landed" : "lost") + "@" + std::to_string(Time::frameCount()));
    }(&card, journal));
    headless.RunFrames(10);

    Destroy(&card);
    headless.RunFrames(1);

    EXPECT_EQ(journal, std::vector<std::string>{"lost@11"});
}

TEST_F(TweenTest, WhilePausedGameAnimationsHoldAndRealTimeOnesRunOn) {
    Tween::MoveY(&card, 6, 0.5f, count);
    GameObject& panel = NewGameObject("panel");
    Tween::Start(
        &panel, 0.5f, [&panel](float t) { panel.localScale.x = 1 - t; }, count, Tween::Clock::Real);
    headless.RunFrames(10);
    const float heldAt = card.worldPosition().y;

    engine.SetTimeScale(0);
    headless.RunFrames(30);
    EXPECT_EQ(card.worldPosition().y, heldAt);
    EXPECT_EQ(panel.localScale.x, 0);
    EXPECT_EQ(outcomes, std::vector<bool>{true});

    engine.SetTimeScale(1);
    headless.RunFrames(20);
    EXPECT_EQ(card.worldPosition().y, 6);
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
}

TEST(TweenHandles, AHandleKeptPastItsEngineNeverEndsAnAnimationOfTheNext) {
    TweenHandle kept;
    {
        Headless first;
        kept = Tween::Move(&NewGameObject("card"), Vec3{1, 1, 0}, 1);
    }
    Headless next;
    std::vector<bool> outcomes;
    Tween::Move(&NewGameObject("card"), Vec3{5, 5, 0}, 0.1f, [&outcomes](bool landed) { outcomes.push_back(landed); });

    Tween::Kill(kept);
    next.RunFor(0.1f);

    EXPECT_EQ(outcomes, std::vector<bool>{true});
}

TEST(TweenEase, IsAGentleEaseOutFromZeroToOne) {
    EXPECT_EQ(Tween::Ease(0), 0);
    EXPECT_EQ(Tween::Ease(1), 1);
    EXPECT_EQ(Tween::Ease(0.5f), 0.75f);
    EXPECT_EQ(Tween::Ease(-1), 0);
    EXPECT_EQ(Tween::Ease(2), 1);
}

} // namespace
