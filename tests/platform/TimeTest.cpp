#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Time.h"

namespace {

TEST(TimeHeadless, WholeSecondsFallOnWholeFramesWithoutDrift) {
    Headless headless;

    headless.RunFor(0.5f);
    EXPECT_EQ(headless.frame(), 30);
    EXPECT_EQ(headless.engine().clock().now, Micros{500'000});

    headless.RunFrames(3570); // a minute in all
    EXPECT_EQ(headless.engine().clock().now, Micros{60'000'000});
    EXPECT_FLOAT_EQ(Time::time(), 60);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 60, 1e-6f);
    EXPECT_EQ(Time::frameCount(), 3600);
}

TEST(TimeHeadless, RunForTicksWholeFramesUntilAtLeastThatMuchTimeHasPassed) {
    Headless headless;

    headless.RunFor(0.02f);
    EXPECT_EQ(headless.frame(), 2);
    headless.RunFor(0);
    EXPECT_EQ(headless.frame(), 2);
}

TEST(TimeHeadless, RunForCountsFramesInRealTimeSoAPausedOrSlowedGameStillEndsTheRun) {
    Headless headless;

    headless.engine().SetTimeScale(0);
    headless.RunFor(0.5f);
    EXPECT_EQ(headless.frame(), 30);
    EXPECT_EQ(headless.engine().clock().now, Micros{0});

    headless.engine().SetTimeScale(0.5f);
    headless.RunFor(0.5f);
    EXPECT_EQ(headless.frame(), 60);
    EXPECT_NEAR(headless.engine().clock().now.count(), 250'000, 30); // each frame's half rounds to the µs
}

TEST(TimeHeadless, RealTimeRunsWithFramesAndCanAdvanceAlone) {
    Headless headless;
    headless.RunFor(1);

    headless.AdvanceRealTime(30);

    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 31);
    EXPECT_FLOAT_EQ(Time::time(), 1);
}

TEST(TimeTick, AFrameGivenALongestDeltaPassesAllItsTimeButReportsAtMostThatMuchAsItsLength) {
    Engine engine;

    engine.Tick(Micros{2'000'000}, Micros{16'667});
    EXPECT_EQ(engine.clock().now, Micros{2'000'000});
    EXPECT_EQ(engine.clock().real, Micros{2'000'000});
    EXPECT_EQ(engine.clock().delta, Micros{16'667});

    engine.Tick(Micros{10'000}, Micros{16'667});
    EXPECT_EQ(engine.clock().delta, Micros{10'000});

    engine.SetTimeScale(0.5f);
    engine.Tick(Micros{2'000'000}, Micros{16'000});
    EXPECT_EQ(engine.clock().now, Micros{3'010'000});
    EXPECT_EQ(engine.clock().delta, Micros{8'000});
}

TEST(TimeWithoutEngine, ReadsZero) {
    EXPECT_EQ(Time::time(), 0);
    EXPECT_EQ(Time::deltaTime(), 0);
    EXPECT_EQ(Time::realtimeSinceStartup(), 0);
}

TEST(TimeToMicros, RoundsToTheNearestMicrosecondAndNeverGoesNegative) {
    struct Case {
        float seconds;
        long long micros;
    };
    for (const Case& c :
         {Case{0.5f, 500'000}, Case{0.7f, 700'000}, Case{0.5f - 0.1f, 400'000}, Case{0, 0}, Case{-1, 0},
          Case{std::nanf(""), 0}, Case{std::numeric_limits<float>::infinity(), 1'000'000'000'000'000}}) {
        EXPECT_EQ(Time::ToMicros(c.seconds).count(), c.micros) << c.seconds;
    }
}

} // namespace
