#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "platform/util/Random.h"

// A random source whose draws the test chooses. Ints and floats are queued separately and
// answered in order. A draw the script cannot answer (none queued, or the queued value outside
// the requested range) fails the test and returns the range's lower bound, so the game keeps
// running on a legal value while the failure is reported.
class ScriptedRandom : public RandomSource {
public:
    // Appends answers for Range(int, int).
    void QueueInts(const std::vector<int>& values);
    // Appends answers for Range(float, float).
    void QueueFloats(const std::vector<float>& values);
    std::size_t IntsLeft() const { return ints_.size(); }
    std::size_t FloatsLeft() const { return floats_.size(); }

    // Like the real source, an empty range (min >= max) returns min without using the script.
    int Range(int min, int max) override;
    // Always uses the script, as the real source always draws; the bounds may come in either order.
    float Range(float min, float max) override;

private:
    std::deque<int> ints_;
    std::deque<float> floats_;
};
