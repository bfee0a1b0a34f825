#pragma once

#include <cmath>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Time.h"

// One animation, as the Tween functions give it back. Awaiting it in a sequence resumes the
// sequence in the same frame the animation lands (right after the animation step) with true, or
// with false once it is killed or loses its target; it never hangs. Ids are never reused, not even
// by a later engine, so a handle kept past its animation (or its engine) names nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }

    class Awaiter {
    public:
        explicit Awaiter(std::uint64_t id) : id_(id) {}
        bool await_ready() const noexcept { return id_ == 0; }
        template <class P> bool await_suspend(std::coroutine_handle<P> waiting) { return Begin(waiting.promise()); }
        bool await_resume() const noexcept { return result_ && *result_; }

    private:
        bool Begin(detail::SequenceFrame& frame);
        std::uint64_t id_;
        std::shared_ptr<bool> result_;
    };
    Awaiter operator co_await() const { return Awaiter(id_); }

private:
    std::uint64_t id_ = 0; // 0 names no animation
};

// Value animations. Each runs from the value its target has when the animation is made to the
// given end value over `duration` game seconds, shaped by Ease, and lands exactly on the end
// value on the first frame at which the duration has passed. Its completion `done` is called
// exactly once, in the animation step: with true in the frame it lands, with false in the first
// step after it was killed, replaced or its target was destroyed (it never writes again after
// any of them). A zero (or negative) duration sets the end value at once, inside the call, and
// completes in the next animation step. A new animation of a value replaces the running ones of
// that value on the same object (Move the running MoveY too, Scale the running ScaleX), a
// zero-length one included; a single-axis one made while a whole one runs writes after it, every
// frame. While the game is paused (Engine::SetTimeScale(0)) game-time animations stand still.
//
// Every function returns a handle: kill that one animation with Kill(handle), or wait for it in a
// sequence with `bool landed = co_await Tween::Move(card, to, 0.4f);`.
namespace Tween {
using Done = std::function<void(bool landed)>;

// Which clock an animation runs on: the game's, or real time (UI transitions that must go on
// while the game is paused).
enum class Clock { Game, Real };

// What an animation writes: `value` of the object or behaviour `of`, so that a later animation of
// it replaces this one. Nothing (the default) is replaced by none and replaces none.
struct Writes {
    enum class Value { Nothing, Position, PositionY, Rotation, Scale, ScaleX, Alpha };
    ObjectId of;
    Value value = Value::Nothing;
};

// The one easing: ease-out quadratic, t·(2 − t). Fast start, gentle landing; 0 → 0, 1 → 1 exactly.
float Ease(float t);

// The world position, all axes.
TweenHandle Move(GameObject* target, Vec3 to, float duration, Done done = {});
// The world y only; x and z stay free for others to change meanwhile.
TweenHandle MoveY(GameObject* target, float y, float duration, Done done = {});
// The world rotation about z, interpolating the angle value itself (0 → 350 turns the long way).
TweenHandle Rotate(GameObject* target, float degrees, float duration, Done done = {});
// The local scale, uniform on all three axes.
TweenHandle Scale(GameObject* target, float scale, float duration, Done done = {});
// The local x scale only.
TweenHandle ScaleX(GameObject* target, float x, float duration, Done done = {});
// Ends every animation of `target` (fades of its behaviours included); their completions get false.
void Kill(GameObject* target);
// Ends the one animation; its completion gets false. Safe on one that already ended.
void Kill(TweenHandle animation);

// Animates anything: `apply` gets the eased progress 0..1 each frame while `target` lives; with no
// `apply` the animation is a timer that completes like any other. `writes` names what `apply`
// writes, for replacing. A null target is refused with a log line, as in every function here; the
// refused animation's handle names nothing and awaiting it gives false at once.
TweenHandle Start(GameObject* target, float duration, std::function<void(float eased)> apply, Done done,
                  Clock clock = Clock::Game, Writes writes = {});

// The alpha of `target`'s tint: any behaviour with a `Color color` (SpriteRenderer, UI widgets).
template <class T>
requires requires(T& t) { t.color.a; }
TweenHandle Fade(T* target, float alpha, float duration, Done done = {}) {
    if (!target) return Start(nullptr, duration, {}, {});
    Ref<T> ref = target;
    float from = target->color.a;
    return Start(&target->gameObject(), duration,
                 [ref, from, alpha](float t) {
                     if (T* live = ref) live->color.a = std::lerp(from, alpha, t);
                 },
                 std::move(done), Clock::Game, {ref.id(), Writes::Value::Alpha});
}
} // namespace Tween

// Every running animation of one engine, stepped once per frame after the sequences. Completions
// may start or kill animations: new ones take their first step next frame, killed ones are
// marked and complete in the next step.
class TweenRunner {
public:
    // Runs `apply` (if any) from `start` (on `clock`) over `duration`, first ending the running
    // animations whose value `writes` covers; a zero duration applies the end at once.
    TweenHandle Add(GameObject& target, Tween::Clock clock, Tween::Writes writes, Micros start, Micros duration,
                    std::function<void(float)> apply, Tween::Done done);
    // Ends every animation of `target`; each completes with false in the next step.
    void Kill(ObjectId target);
    // Ends one animation, as above.
    void Kill(TweenHandle animation);
    // Adds a second completion to a running animation; false when no such animation runs.
    bool OnDone(TweenHandle animation, Tween::Done done);
    // Advances every animation to the clock's time and runs the completions of those that ended.
    // While `paused` game-time animations stand still. Unless `watched`, an animation writes
    // nothing between its start and its end, and a step in which none ends costs next to nothing:
    // what lands, and when, is as it would be, but the values in between are never seen.
    void Step(const GameClock& clock, bool paused, bool watched = true);
    // A target may have been destroyed: the next step looks at every animation.
    void TargetsDestroyed() { settled_ = false; }
    // Whether any animation will move (or complete) on the next frame.
    bool Running(bool paused) const;
    // When the next animation lands (or completes, killed): the next frame, or the earliest time on
    // each clock at which one ends; the steps in between only move them. Unless `watched`, looks
    // (animations without a completion: nobody waits on them) are left out; nothing needs a frame
    // of its own for their landing, and they land on the first frame at or after their end.
    DueTimes Landings(bool paused, bool watched = true) const;
    // Animations not yet completed.
    int Count() const;

private:
    enum class State { Running, Landed, Killed, Completed };
    struct Animation {
        std::uint64_t id;
        Ref<GameObject> target;
        Tween::Clock clock;
        Tween::Writes writes;
        Micros start;
        Micros duration;
        std::function<void(float)> apply;
        std::vector<Tween::Done> done;
        State state = State::Running;
    };
    // Each on the heap: an `apply` may start animations, and its own closure must stay where it is.
    std::vector<std::unique_ptr<Animation>> animations_;
    // Until these times on each clock no running animation lands, and none was killed, replaced,
    // added ended or lost its target since the last full step, which was unwatched: an unwatched
    // step has nothing to do, and these are the landings.
    bool settled_ = false;
    Micros nextGameLanding_ = Micros::max();
    Micros nextRealLanding_ = Micros::max();
    // The same for the animations a completion follows: the landings an unwatched loop runs for.
    Micros nextGameAwaited_ = Micros::max();
    Micros nextRealAwaited_ = Micros::max();
    // Lowers the next landings to `animation`'s end.
    void NoteLanding(const Animation& animation);
};
