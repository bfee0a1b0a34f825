#pragma once

#include <chrono>
#include <cstdint>

using Micros = std::chrono::microseconds;

// The engine's clock, sampled once per frame. Game and real time are integer microseconds,
// never running float sums, so a 0.5 s wait lasts exactly 30 frames at 60 Hz.
struct GameClock {
    Micros now{0};          // game time at the start of the current frame
    Micros delta{0};        // game time the current frame advanced by
    Micros real{0};         // real time since start; runs on while game time does not
    std::int64_t frame = 0; // frames ticked so far; 0 until the first Tick
};

// Second-based time as the game reads it, from the running Engine (all zero without one).
namespace Time {
// The length of the current frame in seconds.
float deltaTime();
// Game time in seconds at the start of the current frame.
float time();
// Real seconds since the engine started; keeps running while game time is paused or a video
// plays. Headless it is virtual: it advances with frames and by Headless::AdvanceRealTime.
float realtimeSinceStartup();
// Frames ticked so far.
std::int64_t frameCount();
// Seconds as a whole number of microseconds, rounded to nearest; negative and NaN give 0.
Micros ToMicros(float seconds);
} // namespace Time
