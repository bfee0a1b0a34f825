/*
 * Answers draws from two first-in, first-out queues filled by the test. The int range leaves out
 * its upper bound and the float range includes it: Range(0, 3) takes 0 to 2, while Range(0f, 3f)
 * also takes 3.
 */
#include "tests/support/ScriptedRandom.h"

#include <algorithm>
#include <gtest/gtest.h>

void ScriptedRandom::QueueInts(const std::vector<int>& values) {
    ints_.insert(ints_.end(), values.begin(), values.end());
}

void ScriptedRandom::QueueFloats(const std::vector<float>& values) {
    floats_.insert(floats_.end(), values.begin(), values.end());
}

int ScriptedRandom::Range(int min, int max) {
    if (min >= max) return min;
    if (ints_.empty()) {
        ADD_FAILURE() << "ScriptedRandom: Range(" << min << ", " << max << ") drawn but no int is queued";
        return min;
    }
    const int value = ints_.front();
    // Removed before the check, so a value out of range is used up and the next draw gets the next
    // value.
    ints_.pop_front();
    if (value < min || value >= max) {
        ADD_FAILURE() << "ScriptedRandom: queued int " << value << " is outside Range(" << min << ", " << max << ")";
        return min;
    }
    return value;
}

float ScriptedRandom::Range(float min, float max) {
    const float low = std::min(min, max);
    const float high = std::max(min, max);
    if (floats_.empty()) {
        ADD_FAILURE() << "ScriptedRandom: Range(" << min << "f, " << max << "f) drawn but no float is queued";
        return min;
    }
    const float value = floats_.front();
    floats_.pop_front();
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(value >= low && value <= high)) {
        ADD_FAILURE() << "ScriptedRandom: queued float " << value << " is outside Range(" << min << "f, " << max
                      << "f)";
        return min;
    }
    return value;
}
