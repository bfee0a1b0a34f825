#pragma once

#include <cstdint>
#include <limits>

#include "platform/engine/Engine.h"

// Runs an engine on a virtual clock at fixed frames, 1/60 s unless a simulation asks for fewer,
// longer ones. Frame k ends at exactly round(k · 1e6 / framesPerSecond) µs of game time, so whole
// seconds fall on whole frames (60 frames = 1 s). The frames are the same at every speed
// (Engine::SetSpeed); a faster game passes them in less real time.
class Headless {
public:
    static constexpr int kFramesPerSecond = 60;

    // A coarser step (10 frames per second, say) plays a simulation faster. Every wait and
    // animation of the game keeps its length in game time, rounded up to whole frames; only the
    // pot counter, which steps once per frame, counts up in fewer, larger steps.
    explicit Headless(int framesPerSecond = kFramesPerSecond);

    Engine& engine() { return engine_; }
    int framesPerSecond() const { return framesPerSecond_; }

    // Ticks `frames` frames.
    void RunFrames(int frames);
    // Passes the frames before the next one with work due (Engine::NextWork) without running all
    // of them (Engine::SkipFrame: only the Updates that need every frame run, and the animations
    // catch up in the last), then ticks that one, never going beyond `most` frames: every step of
    // the game comes on the frame, at the time and with the deltaTime it would have if every frame
    // ran, at any time scale and speed: each frame passed adds to the clocks what a Tick would.
    // With nothing due until outside work arrives, it ticks the next frame. Returns the frames
    // passed.
    int RunToNextDueFrame(int most = std::numeric_limits<int>::max());
    // Ticks whole frames until at least `seconds` of real time have passed since the call; game
    // time passes that much times the time scale (none while the game is paused).
    void RunFor(float seconds);
    // Frames ticked so far.
    std::int64_t frame() const { return engine_.clock().frame; }
    // Advances real time alone, as a paused game or a playing video would.
    void AdvanceRealTime(float seconds);

private:
    Micros FrameLength(std::int64_t frame) const;
    // Passes at once, nothing running in them, the frames (at most `most`) whose clocks stay short
    // of every time `due` waits for; returns how many.
    int PassIdleFrames(const DueTimes& due, int most);

    int framesPerSecond_;
    Engine engine_;
};
