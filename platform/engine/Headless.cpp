#include "platform/engine/Headless.h"

#include <algorithm>

namespace {
// The end of frame `frame`, rounded to the microsecond; at 60 frames per second frame lengths
// alternate 16667 / 16666 µs.
Micros FrameEnd(std::int64_t frame, int framesPerSecond) {
    return Micros{(frame * 1'000'000 + framesPerSecond / 2) / framesPerSecond};
}

// Whether clocks at `now` (game) and `real` have reached a time `due` waits for.
bool Reaches(const DueTimes& due, Micros now, Micros real) {
    return (due.gameTime && now >= *due.gameTime) || (due.realTime && real >= *due.realTime);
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
    DueTimes due;
    std::uint64_t revision = 0, epoch = 0;
    for (; passed < most; ++passed) {
        // Asked again only when an Update in a frame passed may have made work.
        if (passed == 0 || revision != detail::scheduleRevision || epoch != detail::activationEpoch ||
            engine_.mainThread()->HasWork()) {
            due = engine_.NextWork();
            revision = detail::scheduleRevision;
            epoch = detail::activationEpoch;
        }
        if (due.nextFrame || (!due.gameTime && !due.realTime)) break;
        if (!engine_.NeedsEveryFrame()) {
            // Nothing runs in the frames before the due one: they pass as one.
            passed += PassIdleFrames(due, most - passed);
            break;
        }
        // A frame whose clocks stay short of every due time is one in which nothing else would happen.
        const Micros length = FrameLength(engine_.clock().frame + 1);
        const Engine::Advance advance = engine_.FrameAdvance(length);
        if (Reaches(due, engine_.clock().now + advance.game, engine_.clock().real + advance.real)) break;
        engine_.SkipFrame(length);
    }
    if (passed > 0) engine_.StepAnimations();
    if (passed == most) return passed;
    RunFrames(1);
    return passed + 1;
}

int Headless::PassIdleFrames(const DueTimes& due, int most) {
    const GameClock& clock = engine_.clock();
    // A clock nothing waits on is due never; the sums stay far below it.
    const Micros gameDue = due.gameTime.value_or(Micros::max());
    const Micros realDue = due.realTime.value_or(Micros::max());
    Micros now = clock.now, real = clock.real, end = FrameEnd(clock.frame, framesPerSecond_), last{0};
    int frames = 0;
    for (; frames < most; ++frames) {
        const Micros next = FrameEnd(clock.frame + frames + 1, framesPerSecond_);
        const Engine::Advance advance = engine_.FrameAdvance(next - end);
        if (now + advance.game >= gameDue || real + advance.real >= realDue) break;
        now += advance.game;
        real += advance.real;
        last = next - end;
        end = next;
    }
    engine_.PassIdleFrames(frames, {now - clock.now, real - clock.real}, last);
    return frames;
}

void Headless::RunFor(float seconds) {
    // Frames are real time; game time may stand still (a paused game) and would never get there.
    const Micros until = engine_.clock().real + Time::ToMicros(seconds);
    while (engine_.clock().real < until)
        RunFrames(1);
}

void Headless::AdvanceRealTime(float seconds) { engine_.AdvanceRealTime(Time::ToMicros(seconds)); }
