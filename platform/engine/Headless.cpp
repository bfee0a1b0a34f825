#include "platform/engine/Headless.h"

namespace {
// The end of frame `frame`, rounded to the microsecond; frame lengths alternate 16667 / 16666 µs.
Micros FrameEnd(std::int64_t frame) {
    return Micros{(frame * 1'000'000 + Headless::kFramesPerSecond / 2) / Headless::kFramesPerSecond};
}
} // namespace

void Headless::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        const std::int64_t next = engine_.clock().frame + 1;
        engine_.Tick(FrameEnd(next) - FrameEnd(next - 1));
    }
}

void Headless::RunFor(float seconds) {
    const Micros until = engine_.clock().now + Time::ToMicros(seconds);
    while (engine_.clock().now < until)
        RunFrames(1);
}

void Headless::AdvanceRealTime(float seconds) { engine_.AdvanceRealTime(Time::ToMicros(seconds)); }
