#include "platform/engine/Headless.h"

#include <algorithm>

namespace {
// The end of frame `frame`, rounded to the microsecond; at 60 frames per second frame lengths
// alternate 16667 / 16666 µs.
Micros FrameEnd(std::int64_t frame, int framesPerSecond) {
    return Micros{(frame * 1'000'000 + framesPerSecond / 2) / framesPerSecond};
}
} // namespace

Headless::Headless(int framesPerSecond) : framesPerSecond_(std::clamp(framesPerSecond, 1, 1000)) {
    engine_.SetFramesInGameTime(true);
}

Micros Headless::FrameLength(std::int64_t frame) const {
    return FrameEnd(frame, framesPerSecond_) - FrameEnd(frame - 1, framesPerSecond_);
}

void Headless::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        engine_.Tick(FrameLength(engine_.clock().frame + 1));
}

int Headless::RunToNextDueFrame(int most) {
    int passed = 0;
    std::optional<Micros> due;
    std::uint64_t revision = 0, epoch = 0;
    for (; passed < most; ++passed) {
        // Asked again only when an Update in a frame passed may have made work.
        if (passed == 0 || revision != detail::scheduleRevision || epoch != detail::activationEpoch ||
            engine_.mainThread()->HasWork()) {
            due = engine_.NextWork();
            revision = detail::scheduleRevision;
            epoch = detail::activationEpoch;
        }
        const float scale = engine_.timeScale();
        if (!due || (scale != 0 && scale != 1) || engine_.speed() != 1) break;
        if (!engine_.NeedsEveryFrame()) {
            // Nothing runs in the frames before the due one: they pass as one.
            passed += PassIdleFrames(*due, most - passed);
            break;
        }
        // A frame whose end comes before the due time is one in which nothing else would happen.
        const Micros length = FrameLength(engine_.clock().frame + 1);
        if (length >= *due) break;
        engine_.SkipFrame(length);
        *due -= length;
    }
    if (passed > 0) engine_.StepAnimations();
    if (passed == most) return passed;
    RunFrames(1);
    return passed + 1;
}

int Headless::PassIdleFrames(Micros due, int most) {
    const std::int64_t first = engine_.clock().frame;
    const Micros from = FrameEnd(first, framesPerSecond_);
    std::int64_t frames = 0;
    while (frames < most && FrameEnd(first + frames + 1, framesPerSecond_) - from < due)
        ++frames;
    if (frames > 0)
        engine_.PassIdleFrames(frames, FrameEnd(first + frames, framesPerSecond_) - from, FrameLength(first + frames));
    return static_cast<int>(frames);
}

void Headless::RunFor(float seconds) {
    // Frames are real time; game time may stand still (a paused game) and would never get there.
    const Micros until = engine_.clock().real + Time::ToMicros(seconds);
    while (engine_.clock().real < until)
        RunFrames(1);
}

void Headless::AdvanceRealTime(float seconds) { engine_.AdvanceRealTime(Time::ToMicros(seconds)); }
