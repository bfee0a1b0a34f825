/*
 * Checks the seeded random source for its ranges, its spread and its exact replay, and the
 * scripted source that feeds tests prepared answers. Integer ranges leave out their maximum, while
 * float ranges include both ends. Fixed seeds make the statistical checks repeatable, and the
 * tests of the scripted source catch the failures it reports on purpose.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "platform/util/Random.h"
#include "tests/support/ScriptedRandom.h"

TEST(SystemRandom, IntsStayInTheHalfOpenRangeAndReachBothEnds) {
    struct Span {
        int min, max;
    };
    SystemRandom random(7);
    // The last span holds just INT_MAX - 2 and INT_MAX - 1, so it shows that the arithmetic
    // survives the top of the int range.
    for (const Span span : std::vector<Span>{{0, 1}, {0, 2}, {0, 52}, {-3, 4}, {INT_MAX - 2, INT_MAX}}) {
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            const int value = random.Range(span.min, span.max);
            ASSERT_GE(value, span.min) << span.min << ".." << span.max;
            ASSERT_LT(value, span.max) << span.min << ".." << span.max;
            seen.insert(value);
        }
        // 5000 draws give each of 52 values about 96 chances, so every value should turn up. For
        // -3 to 4 that means 7 distinct values.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(span.max - span.min)) << span.min << ".." << span.max;
    }
}

TEST(SystemRandom, TheWidestIntRangeCoversNegativesAndPositives) {
    SystemRandom random(11);
    bool negative = false, positive = false;
    for (int i = 0; i < 100; ++i) {
        // The width of this range is 2^32 - 1, which does not fit in an int, so max - min computed
        // as int would overflow.
        const int value = random.Range(INT_MIN, INT_MAX);
        EXPECT_LT(value, INT_MAX);
        (value < 0 ? negative : positive) = true;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(SystemRandom, IntsAreEvenlySpread) {
    SystemRandom random(3);
    std::vector<int> counts(6);
    for (int i = 0; i < 60000; ++i)
        ++counts[random.Range(0, 6)];
    for (int face = 0; face < 6; ++face) {
        // Each face is expected 10000 times with a standard deviation of about 91, so a margin of
        // 500 is more than five deviations.
        EXPECT_GT(counts[face], 9500) << face;
        EXPECT_LT(counts[face], 10500) << face;
    }
}

TEST(SystemRandom, AnEmptyIntRangeGivesItsMinimumWithoutDrawing) {
    SystemRandom random(5);
    SystemRandom twin(5);
    EXPECT_EQ(random.Range(4, 4), 4);
    EXPECT_EQ(random.Range(9, 2), 9);
    // Had either empty range used up a draw, this source would be one step ahead of its untouched
    // twin. A reversed range such as 9 to 2 counts as empty.
    EXPECT_EQ(random.Range(0, 1000), twin.Range(0, 1000));
}

TEST(SystemRandom, FloatsStayInTheClosedRangeGivenEitherWayRound) {
    struct Span {
        float min, max;
    };
    SystemRandom random(9);
    // 1.0000001f is the float right after 1, so the fourth span has no value between its ends.
    for (const Span span : std::vector<Span>{{0.f, 1.f}, {-4.5f, 4.5f}, {2.f, -3.f}, {1.f, 1.0000001f}, {5.f, 5.f}}) {
        const float low = std::min(span.min, span.max), high = std::max(span.min, span.max);
        for (int i = 0; i < 5000; ++i) {
            const float value = random.Range(span.min, span.max);
            ASSERT_GE(value, low) << span.min << ".." << span.max;
            ASSERT_LE(value, high) << span.min << ".." << span.max;
        }
    }
}

TEST(SystemRandom, FloatBoundsAreBothReachableExactly) {
    // These seeds make the first draw the lowest and the highest of its 2^24 steps.
    SystemRandom lowest(5322908);
    SystemRandom highest(3138459);
    // Exact comparison is intended: scaling a draw into the range can round past a bound or fall
    // just short of it.
    EXPECT_EQ(lowest.Range(0.1f, 0.7f), 0.1f);
    EXPECT_EQ(highest.Range(0.1f, 0.7f), 0.7f);
}

// Recorded games replay from their seed, so a change of engine or distribution must show up
// here rather than silently reshuffle them.
TEST(SystemRandom, ASeedReplaysThePinnedSequence) {
    SystemRandom random(20240611);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i)
        ints.push_back(random.Range(0, 52));
    std::vector<float> floats;
    for (int i = 0; i < 4; ++i)
        floats.push_back(random.Range(-1.f, 1.f));
    // The ints are drawn before the floats from one stream, so swapping the loops would change
    // both lists. Hexadecimal floats spell the expected bits without decimal rounding.
    EXPECT_EQ(ints, (std::vector<int>{41, 0, 37, 51, 28, 49, 4, 6}));
    EXPECT_EQ(floats, (std::vector<float>{-0x1.7f094p-1f, 0x1.128f32p-4f, -0x1.ead8ep-1f, -0x1.53a00ap-3f}));
}

TEST(SystemRandom, AnOsSeededSourceReportsASeedThatReplaysIt) {
    SystemRandom original;
    SystemRandom replay(original.Seed());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(original.Range(0, 1000000), replay.Range(0, 1000000));
}

TEST(ScriptedRandom, AnswersInQueueOrderAndLeavesEmptyRangesToTheirMinimum) {
    ScriptedRandom random;
    random.QueueInts({3, 0});
    random.QueueFloats({0.25f});
    EXPECT_EQ(random.Range(0, 52), 3);
    // The empty range answers 7 without touching the queue, which leaves the queued 0 for the
    // later Range(0, 2).
    EXPECT_EQ(random.Range(7, 7), 7);
    EXPECT_EQ(random.Range(0.f, 1.f), 0.25f);
    EXPECT_EQ(random.Range(0, 2), 0);
    EXPECT_EQ(random.IntsLeft(), 0u);
    EXPECT_EQ(random.FloatsLeft(), 0u);
}

TEST(ScriptedRandom, AFloatBoundIsALegalAnswer) {
    ScriptedRandom random;
    random.QueueFloats({2.f, -3.f});
    EXPECT_EQ(random.Range(-3.f, 2.f), 2.f);
    EXPECT_EQ(random.Range(2.f, -3.f), -3.f);
}

TEST(ScriptedRandom, ADrawTheScriptCannotAnswerFailsTheTestAndReturnsTheMinimum) {
    ScriptedRandom random;
    int value = -1;
    // The macro catches the failure the source reports, so this test passes only if that failure
    // occurs with the given text.
    EXPECT_NONFATAL_FAILURE(value = random.Range(10, 20), "no int is queued");
    EXPECT_EQ(value, 10);

    // 20 is the excluded maximum of the range, so even a queued answer is refused and the minimum
    // comes back.
    random.QueueInts({20});
    EXPECT_NONFATAL_FAILURE(value = random.Range(10, 20), "outside Range(10, 20)");
    EXPECT_EQ(value, 10);

    float real = -1;
    EXPECT_NONFATAL_FAILURE(real = random.Range(0.5f, 1.f), "no float is queued");
    EXPECT_EQ(real, 0.5f);

    random.QueueFloats({1.5f});
    EXPECT_NONFATAL_FAILURE(real = random.Range(0.5f, 1.f), "outside Range");
    EXPECT_EQ(real, 0.5f);
}
