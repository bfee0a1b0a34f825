#pragma once

#include <cstdint>
#include <random>

// The game's one source of chance: shuffles, bot decisions, reward amounts, decorations.
// Main thread only.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // An int uniform in [min, max); `min` itself, drawing nothing, when min >= max.
    virtual int Range(int min, int max) = 0;
    // A float uniform in [min, max], both ends reachable; never outside the two bounds, in
    // whichever order they are given.
    virtual float Range(float min, float max) = 0;
};

// The production source. A given seed replays the same draws on every standard library and
// platform: the engine is mt19937_64, whose output the language pins down, and the two
// distributions are our own rather than the library's implementation-defined ones.
class SystemRandom : public RandomSource {
public:
    // Seeded from the operating system's entropy source.
    SystemRandom();
    // Seeded with `seed`, for a reproducible run.
    explicit SystemRandom(std::uint64_t seed);

    // The seed in use, so a run seeded from the OS can be logged and replayed.
    std::uint64_t Seed() const { return seed_; }

    int Range(int min, int max) override;
    float Range(float min, float max) override;

private:
    std::uint64_t seed_;
    std::mt19937_64 engine_;
};
