#include "platform/util/Random.h"

#include <algorithm>

namespace {
std::uint64_t SeedFromOs() {
    std::random_device device;
    return (std::uint64_t{device()} << 32) | device();
}
} // namespace

SystemRandom::SystemRandom() : SystemRandom(SeedFromOs()) {}

SystemRandom::SystemRandom(std::uint64_t seed) : seed_(seed), engine_(seed) {}

int SystemRandom::Range(int min, int max) {
    if (min >= max) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(std::int64_t{max} - min);
    // Draws at or above the last whole multiple of `span` are thrown back, so every result is
    // equally likely; with a span of at most 2^32 that happens about once in four billion draws.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw = engine_();
    while (draw >= limit)
        draw = engine_();
    return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

float SystemRandom::Range(float min, float max) {
    // 24 bits over 2^24 - 1 steps, so 0 and 1 are both reachable: the upper bound is a
    // possible result, as callers that pick from a closed interval expect.
    constexpr double steps = (1 << 24) - 1;
    const double t = static_cast<double>(engine_() >> 40) / steps;
    const double value = min + (static_cast<double>(max) - min) * t;
    // Rounding to float can land one step past a bound.
    return std::clamp(static_cast<float>(value), std::min(min, max), std::max(min, max));
}
