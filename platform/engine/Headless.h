#pragma once

#include <cstdint>

#include "platform/engine/Engine.h"

// Runs an engine on a virtual clock at fixed 1/60 s frames, for tests and simulation. Frame k
// ends at exactly round(k · 1e6 / 60) µs, so whole seconds fall on whole frames (60 frames = 1 s).
class Headless {
public:
    static constexpr int kFramesPerSecond = 60;

    Engine& engine() { return engine_; }

    // Ticks `frames` frames.
    void RunFrames(int frames);
    // Ticks whole frames until at least `seconds` of game time have passed since the call.
    void RunFor(float seconds);
    // Frames ticked so far.
    std::int64_t frame() const { return engine_.clock().frame; }
    // Advances real time alone, as a paused game or a playing video would.
    void AdvanceRealTime(float seconds);

private:
    Engine engine_;
};
