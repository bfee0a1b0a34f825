#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"

// Value animations. Each runs from the value its target has when the animation is made to the
// given end value over `duration` game seconds, shaped by Ease, and lands exactly on the end
// value on the first frame at which the duration has passed; `done` then runs in that frame's
// animation step. A zero (or negative) duration sets the end value at once, inside the call, and
// runs `done` in the next animation step. An animation whose target is destroyed ends silently,
// without its completion. Animations of one value made later write after earlier ones.
namespace Tween {
using Done = std::function<void()>;

// The one easing: ease-out quadratic, t·(2 − t). Fast start, gentle landing; 0 → 0, 1 → 1 exactly.
float Ease(float t);

// The world position, all axes.
void Move(GameObject* target, Vec3 to, float duration, Done done = {});
// The world y only; x and z stay free for others to change meanwhile.
void MoveY(GameObject* target, float y, float duration, Done done = {});
// The world rotation about z, interpolating the angle value itself (0 → 350 turns the long way).
void Rotate(GameObject* target, float degrees, float duration, Done done = {});
// The local scale, uniform on all three axes.
void Scale(GameObject* target, float scale, float duration, Done done = {});
// The local x scale only.
void ScaleX(GameObject* target, float x, float duration, Done done = {});
// Ends every animation of `target` (fades of its behaviours included) without completions.
void Kill(GameObject* target);

// Animates anything: `apply` gets the eased progress 0..1 each frame while `target` lives.
// A null target is refused with a log line, as in every function here.
void Start(GameObject* target, float duration, std::function<void(float eased)> apply, Done done);

// The alpha of `target`'s tint: any behaviour with a `Color color` (SpriteRenderer, UI widgets).
template <class T>
requires requires(T& t) { t.color.a; }
void Fade(T* target, float alpha, float duration, Done done = {}) {
    if (!target) return Start(nullptr, duration, {}, {});
    Ref<T> ref = target;
    float from = target->color.a;
    Start(
        &target->gameObject(), duration,
        [ref, from, alpha](float t) {
            if (T* live = ref) live->color.a = std::lerp(from, alpha, t);
        },
        std::move(done));
}
} // namespace Tween

// Every running animation of one engine, stepped once per frame after the sequences. Completions
// may start or kill animations: new ones take their first step next frame, killed ones are
// marked dead and compacted after the loop.
class TweenRunner {
public:
    // Runs `apply` from game time `start` over `duration`; a zero duration applies the end at once.
    void Add(GameObject& target, Micros start, Micros duration, std::function<void(float)> apply, Tween::Done done);
    // Ends every animation of `target` without completions.
    void Kill(ObjectId target);
    // Advances every animation to `clock.now` and runs the completions of those that landed.
    void Step(const GameClock& clock);
    // Animations not yet ended.
    int Count() const;

private:
    struct Running {
        Ref<GameObject> target;
        Micros start;
        Micros duration;
        std::function<void(float)> apply;
        Tween::Done done;
        bool landed = false; // at its end value, completion still to run
        bool dead = false;
    };
    std::vector<Running> tweens_;
};
