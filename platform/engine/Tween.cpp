/*
 * Turns each request to move, turn or scale an object into a closure that writes one interpolated
 * value, and drives these closures from a single list stepped once per frame. The namespace
 * functions capture the start value and hand it to Start, which stamps the start time and passes
 * everything to the engine's runner. Killing and replacing only mark an entry; Step alone runs
 * completions and erases entries, so every ending takes the same path. The runner also remembers
 * the earliest landing on each clock, which lets unwatched steps return early and Landings answer
 * without a scan.
 */
#include "platform/engine/Tween.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/util/Log.h"

namespace {
// Counts on across engines: a handle of one engine never names an animation of the next.
std::uint64_t nextAnimationId = 1;
} // namespace

float Tween::Ease(float t) {
    // The clamp keeps the curve on its rising half: past 1 the parabola would fall again. Halfway
    // in time, 0.5 gives 0.5 · 1.5 = 0.75 of the way.
    t = std::clamp(t, 0.0f, 1.0f);
    return t * (2 - t);
}

TweenHandle Tween::Start(GameObject* target, float duration, std::function<void(float)> apply, Done done, Clock clock,
                         Writes writes) {
    // On refusal `done` is dropped without being called; the caller learns of it only from the
    // empty handle.
    if (!target || !target->IsAlive()) {
        LogError("Tween: an animation of a missing object was refused");
        return {};
    }
    Engine& engine = Engine::Instance();
    // The clock is sampled once per frame, so an animation made during a frame starts at that
    // frame's time and has zero elapsed time until the clock moves on.
    const Micros start = clock == Clock::Real ? engine.clock().real : engine.clock().now;
    return engine.tweens().Add(*target, clock, writes, start, Time::ToMicros(duration), std::move(apply),
                               std::move(done));
}

TweenHandle Tween::Move(GameObject* target, Vec3 to, float duration, Done done) {
    // Passing null on to Start keeps the refusal and its log line in one place, and returns before
    // the target is read for its start value.
    if (!target) return Start(nullptr, duration, {}, {});
    return Start(target, duration,
                 [ref = Ref<GameObject>(target), from = target->worldPosition(), to](float t) {
                     // The reference is looked up again on every call, since the object may be
                     // destroyed while the animation still holds this closure.
                     if (GameObject* live = ref) live->SetWorldPosition(Lerp(from, to, t));
                 },
                 std::move(done), Clock::Game, {target->id(), Writes::Value::Position});
}

TweenHandle Tween::MoveY(GameObject* target, float y, float duration, Done done) {
    if (!target) return Start(nullptr, duration, {}, {});
    return Start(target, duration,
                 [ref = Ref<GameObject>(target), from = target->worldPosition().y, y](float t) {
                     if (GameObject* live = ref) {
                         // Reads the whole position afresh each step and replaces only y, so x and
                         // z changes made by others since the start survive.
                         Vec3 position = live->worldPosition();
                         position.y = std::lerp(from, y, t);
                         live->SetWorldPosition(position);
                     }
                 },
                 std::move(done), Clock::Game, {target->id(), Writes::Value::PositionY});
}

TweenHandle Tween::Rotate(GameObject* target, float degrees, float duration, Done done) {
    if (!target) return Start(nullptr, duration, {}, {});
    return Start(target, duration,
                 [ref = Ref<GameObject>(target), from = target->worldRotation(), degrees](float t) {
                     if (GameObject* live = ref) live->SetWorldRotation(std::lerp(from, degrees, t));
                 },
                 std::move(done), Clock::Game, {target->id(), Writes::Value::Rotation});
}

TweenHandle Tween::Scale(GameObject* target, float scale, float duration, Done done) {
    if (!target) return Start(nullptr, duration, {}, {});
    return Start(target, duration,
                 [ref = Ref<GameObject>(target), from = target->localScale, to = Vec3{scale, scale, scale}](float t) {
                     if (GameObject* live = ref) live->localScale = Lerp(from, to, t);
                 },
                 std::move(done), Clock::Game, {target->id(), Writes::Value::Scale});
}

TweenHandle Tween::ScaleX(GameObject* target, float x, float duration, Done done) {
    if (!target) return Start(nullptr, duration, {}, {});
    return Start(target, duration,
                 [ref = Ref<GameObject>(target), from = target->localScale.x, x](float t) {
                     if (GameObject* live = ref) live->localScale.x = std::lerp(from, x, t);
                 },
                 std::move(done), Clock::Game, {target->id(), Writes::Value::ScaleX});
}

void Tween::Kill(GameObject* target) {
    if (!target) {
        LogError("Tween: Kill of a missing object ignored");
        return;
    }
    // Matches the object an animation is attached to, not what it writes, which is how fades of
    // its behaviours are caught too.
    Engine::Instance().tweens().Kill(target->id());
}

void Tween::Kill(TweenHandle animation) { Engine::Instance().tweens().Kill(animation); }

bool TweenHandle::Awaiter::Begin(detail::SequenceFrame& frame) {
    // Shared between the awaiter and the completion, and false from the start, so an await that
    // never suspends also reads false.
    result_ = std::make_shared<bool>(false);
    detail::Waker wake = detail::PrepareCallbackWait(frame);
    const bool running = Engine::Instance().tweens().OnDone(TweenHandle(id_), [result = result_, wake](bool landed) {
        *result = landed;
        // The result is stored before waking, because the resumed sequence reads it in
        // await_resume.
        wake();
    });
    // An animation that has already completed answers false at once.
    return running && detail::SuspendForCallback(frame, Micros::max());
}

namespace {
// Whether an animation writing `newer` leaves nothing for one writing `older` to write.
bool Covers(Tween::Writes newer, Tween::Writes older) {
    using Value = Tween::Writes::Value;
    if (newer.value == Value::Nothing || newer.of != older.of) return false;
    // Covering goes one way. A new Move ends a running MoveY, but a new MoveY leaves a running
    // Move alive; being later in the list it steps second, so its y wins.
    return newer.value == older.value || (newer.value == Value::Position && older.value == Value::PositionY) ||
           (newer.value == Value::Scale && older.value == Value::ScaleX);
}
} // namespace

TweenHandle TweenRunner::Add(GameObject& target, Tween::Clock clock, Tween::Writes writes, Micros start,
                             Micros duration, std::function<void(float)> apply, Tween::Done done) {
    ++detail::scheduleRevision;
    // Marked only, as by Kill: the replaced ones complete with false in the next step.
    for (auto& running : animations_)
        if (running->state == State::Running && Covers(writes, running->writes)) {
            running->state = State::Killed;
            // Without this an unwatched step could return early and leave the replaced animation's
            // completion waiting.
            settled_ = false;
        }
    auto animation = std::make_unique<Animation>(
        Animation{nextAnimationId++, &target, clock, writes, start, duration, std::move(apply), {}, State::Running});
    // An empty `done` is kept out of the list: Step calls every entry unchecked, and an empty list
    // is what marks an animation nobody waits on.
    if (done) animation->done.push_back(std::move(done));
    if (duration <= Micros{0}) {
        // The animation is not in the list yet, so an `apply` that adds others here cannot disturb
        // it. Negative and NaN durations arrive as zero and take this branch too.
        if (animation->apply) animation->apply(1.0f);
        animation->state = State::Landed;
        settled_ = false;
    }
    // Lowering the stored landings is enough for a new running animation, so `settled_` can stay
    // true and no full step is forced.
    NoteLanding(*animation);
    const TweenHandle handle(animation->id);
    animations_.push_back(std::move(animation));
    return handle;
}

void TweenRunner::Kill(ObjectId target) {
    ++detail::scheduleRevision;
    // Landed entries are marked as well: a zero-length animation killed before its next step has
    // written its end value but still completes with false.
    settled_ = false;
    // Marked only: the loop in Step may be running one of them (a completion killing its own target's).
    for (auto& animation : animations_)
        if (animation->target.id() == target && animation->state != State::Completed) animation->state = State::Killed;
}

void TweenRunner::Kill(TweenHandle handle) {
    ++detail::scheduleRevision;
    settled_ = false;
    // Ids start at 1, so an empty handle, whose id is 0, matches nothing.
    for (auto& animation : animations_)
        if (animation->id == handle.id() && animation->state != State::Completed) animation->state = State::Killed;
}

bool TweenRunner::OnDone(TweenHandle handle, Tween::Done done) {
    for (auto& animation : animations_) {
        // Killed and landed entries still accept a completion, since theirs have yet to run; a
        // completed one has already handed its list over.
        if (animation->id != handle.id() || animation->state == State::Completed) continue;
        animation->done.push_back(std::move(done));
        // The animation may have had no completion until now, so its end has to enter the awaited
        // landings as well.
        NoteLanding(*animation);
        return true;
    }
    return false;
}

void TweenRunner::Step(const GameClock& clock, bool paused, bool watched) {
    // Both clocks must be short of their next landing. With one at 400000 µs, a step at 383000
    // returns here and a step at 400000 does the full pass.
    if (!watched && settled_ && clock.now < nextGameLanding_ && clock.real < nextRealLanding_) return;
    // Only an unwatched step gathers every animation's landing.
    settled_ = !watched;
    // Reset before the loop, which gathers them anew through NoteLanding; animations added by
    // callbacks during the loop lower them too. A kill from a callback clears `settled_` again, so
    // the next step is a full one.
    nextGameLanding_ = nextRealLanding_ = nextGameAwaited_ = nextRealAwaited_ = Micros::max();
    // By index, and each animation reached through its own heap cell: completions and `apply`
    // may add animations, which take their first step next frame.
    const std::size_t count = animations_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Animation& animation = *animations_[i];
        if (animation.state == State::Completed) continue;
        if (animation.state == State::Running && !animation.target) animation.state = State::Killed;
        if (animation.state == State::Running) {
            const Micros now = animation.clock == Tween::Clock::Real ? clock.real : clock.now;
            const Micros elapsed = now - animation.start;
            const bool end = elapsed >= animation.duration;
            // Paused, made this frame (its first step is next frame), or unwatched in flight.
            if ((paused && animation.clock == Tween::Clock::Game) || elapsed <= Micros{0} || (!end && !watched)) {
                // Animations left alone this step must still be noted, or later unwatched steps
                // would skip past their end.
                NoteLanding(animation);
                continue;
            }
            // The end uses exactly 1 however far the frame overshot. Before it, 100000 of 400000
            // µs is 0.25, eased to 0.4375. The division is sound because zero durations never
            // reach the running state.
            const float t =
                end ? 1.0f
                    : Tween::Ease(static_cast<float>(elapsed.count()) / static_cast<float>(animation.duration.count()));
            if (animation.apply) animation.apply(t);
            // The step may have killed its own animation (or destroyed the target) meanwhile.
            if (!end || animation.state != State::Running) continue;
            animation.state = State::Landed;
        }
        // The target is checked again because `apply` may have destroyed it, and a zero-length
        // animation may have lost it since it was added.
        const bool landed = animation.state == State::Landed && animation.target;
        // Set before the completions run, so one that kills its own target or handle cannot change
        // this entry or make it complete twice.
        animation.state = State::Completed;
        std::vector<Tween::Done> done = std::move(animation.done);
        for (Tween::Done& call : done)
            call(landed);
    }
    // Erased only after the loop, whose indices and count rely on nothing being removed. The
    // survivors keep their order, and with it which of two overlapping writers goes last.
    std::erase_if(animations_, [](const auto& animation) { return animation->state == State::Completed; });
}

void TweenRunner::NoteLanding(const Animation& animation) {
    const bool real = animation.clock == Tween::Clock::Real;
    const Micros end = animation.start + animation.duration;
    Micros& landing = real ? nextRealLanding_ : nextGameLanding_;
    // Only ever lowers the time: a start of 1000000 µs and a duration of 400000 give 1400000, kept
    // unless an earlier landing is already stored.
    landing = std::min(landing, end);
    if (animation.done.empty()) return;
    Micros& awaited = real ? nextRealAwaited_ : nextGameAwaited_;
    awaited = std::min(awaited, end);
}

bool TweenRunner::Running(bool paused) const {
    return std::any_of(animations_.begin(), animations_.end(), [paused](const auto& animation) {
        // Killed and landed entries count even while paused, as their completions still run in the
        // next step.
        return animation->state != State::Completed &&
               !(paused && animation->state == State::Running && animation->clock == Tween::Clock::Game);
    });
}

DueTimes TweenRunner::Landings(bool paused, bool watched) const {
    DueTimes due;
    // Asked after nearly every frame: the landings the last step gathered answer it.
    if (settled_) {
        // Micros::max() stands for no landing, and the matching field is then left unset.
        // `nextFrame` needs no check here, because anything killed or landed early clears
        // `settled_`.
        const Micros real = watched ? nextRealLanding_ : nextRealAwaited_;
        const Micros game = watched ? nextGameLanding_ : nextGameAwaited_;
        if (real != Micros::max()) due.realTime = real;
        if (!paused && game != Micros::max()) due.gameTime = game;
        return due;
    }
    const auto earliest = [](std::optional<Micros>& at, Micros time) { at = at ? std::min(*at, time) : time; };
    for (const auto& animation : animations_) {
        if (animation->state == State::Completed) continue;
        // Only running animations are left out; a killed or landed one without a completion still
        // asks for the next frame, where it is removed.
        if (!watched && animation->done.empty() && animation->state == State::Running) continue;
        if (animation->state != State::Running) {
            due.nextFrame = true;
        } else if (animation->clock == Tween::Clock::Real) {
            earliest(due.realTime, animation->start + animation->duration);
        } else if (!paused) {
            earliest(due.gameTime, animation->start + animation->duration);
        }
    }
    return due;
}

int TweenRunner::Count() const {
    return static_cast<int>(std::count_if(animations_.begin(), animations_.end(),
                                          [](const auto& animation) { return animation->state != State::Completed; }));
}
