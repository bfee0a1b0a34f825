#include "platform/engine/Tween.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/util/Log.h"

float Tween::Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * (2 - t);
}

void Tween::Start(GameObject* target, float duration, std::function<void(float)> apply, Done done) {
    if (!target || !target->IsAlive()) {
        LogError("Tween: an animation of a missing object was refused");
        return;
    }
    Engine& engine = Engine::Instance();
    engine.tweens().Add(*target, engine.clock().now, Time::ToMicros(duration), std::move(apply), std::move(done));
}

void Tween::Move(GameObject* target, Vec3 to, float duration, Done done) {
    if (!target) return Start(nullptr, duration, {}, {});
    Start(
        target, duration,
        [ref = Ref<GameObject>(target), from = target->worldPosition(), to](float t) {
            if (GameObject* live = ref) live->SetWorldPosition(Lerp(from, to, t));
        },
        std::move(done));
}

void Tween::MoveY(GameObject* target, float y, float duration, Done done) {
    if (!target) return Start(nullptr, duration, {}, {});
    Start(
        target, duration,
        [ref = Ref<GameObject>(target), from = target->worldPosition().y, y](float t) {
            if (GameObject* live = ref) {
                Vec3 position = live->worldPosition();
                position.y = std::lerp(from, y, t);
                live->SetWorldPosition(position);
            }
        },
        std::move(done));
}

void Tween::Rotate(GameObject* target, float degrees, float duration, Done done) {
    if (!target) return Start(nullptr, duration, {}, {});
    Start(
        target, duration,
        [ref = Ref<GameObject>(target), from = target->worldRotation(), degrees](float t) {
            if (GameObject* live = ref) live->SetWorldRotation(std::lerp(from, degrees, t));
        },
        std::move(done));
}

void Tween::Scale(GameObject* target, float scale, float duration, Done done) {
    if (!target) return Start(nullptr, duration, {}, {});
    Start(
        target, duration,
        [ref = Ref<GameObject>(target), from = target->localScale, to = Vec3{scale, scale, scale}](float t) {
            if (GameObject* live = ref) live->localScale = Lerp(from, to, t);
        },
        std::move(done));
}

void Tween::ScaleX(GameObject* target, float x, float duration, Done done) {
    if (!target) return Start(nullptr, duration, {}, {});
    Start(
        target, duration,
        [ref = Ref<GameObject>(target), from = target->localScale.x, x](float t) {
            if (GameObject* live = ref) live->localScale.x = std::lerp(from, x, t);
        },
        std::move(done));
}

void Tween::Kill(GameObject* target) {
    if (!target) {
        LogError("Tween: Kill of a missing object ignored");
        return;
    }
    Engine::Instance().tweens().Kill(target->id());
}

void TweenRunner::Add(GameObject& target, Micros start, Micros duration, std::function<void(float)> apply,
                      Tween::Done done) {
    Running tween{&target, start, duration, std::move(apply), std::move(done)};
    if (duration <= Micros{0}) {
        if (tween.apply) tween.apply(1.0f);
        tween.landed = true;
    }
    tweens_.push_back(std::move(tween));
}

void TweenRunner::Kill(ObjectId target) {
    // Marked only: the loop in Step may be running one of them (a completion killing its own target's).
    for (Running& tween : tweens_)
        if (tween.target.id() == target) tween.dead = true;
}

void TweenRunner::Step(const GameClock& clock) {
    // By index and never holding a reference across a call: completions may add animations.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (tweens_[i].dead) continue;
        if (!tweens_[i].target) {
            tweens_[i].dead = true;
            continue;
        }
        if (!tweens_[i].landed) {
            const Micros elapsed = clock.now - tweens_[i].start;
            if (elapsed <= Micros{0}) continue; // made this frame: its first step is next frame
            const bool end = elapsed >= tweens_[i].duration;
            const float t = end ? 1.0f
                                : Tween::Ease(static_cast<float>(elapsed.count()) /
                                              static_cast<float>(tweens_[i].duration.count()));
            tweens_[i].apply(t);
            if (!end) continue;
            tweens_[i].landed = true;
        }
        if (tweens_[i].dead || !tweens_[i].target) continue;
        tweens_[i].dead = true;
        Tween::Done done = std::move(tweens_[i].done);
        if (done) done();
    }
    std::erase_if(tweens_, [](const Running& tween) { return tween.dead; });
}

int TweenRunner::Count() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const Running& t) { return !t.dead; }));
}
