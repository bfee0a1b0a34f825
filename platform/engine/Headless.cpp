#include "platform/engine/Headless.h"

#include <algorithm>

namespace {
// The end of frame `frame`, rounded to the microsecond; at 60 frames per second frame lengths
// alternate 16667 / 16666 µs.
Micros FrameEnd(std::int64_t frame, int framesPerSecond) {
    return Micros{(frame * 1'000'000 + framesPerSecond / 2) / framesPerSecond};
}
} // namespace

Headless::Headless(int framesPerSecond) : framesPerSecond_(std::clamp(framesPerSecond, 1, 1000)) {}

void Headless::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        const std::int64_t next = engine_.clock().frame + 1;
        engine_.Tick(FrameEnd(next, framesPerSecond_) - FrameEnd(next - 1, framesPerSecond_));
    }
}

void Headless::RunFor(float seconds) {
    // Frames are real time; game time may stand still (a paused game) and would never get there.
    const Micros until = engine_.clock().real + Time::ToMicros(seconds);
    while (engine_.clock().real < until)
        RunFrames(1);
}

void Headless::AdvanceRealTime(float seconds) { engine_.AdvanceRealTime(Time::ToMicros(seconds)); }
