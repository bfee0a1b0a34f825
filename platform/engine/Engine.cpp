#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/MainThread.h"
#include "platform/engine/VisibleHash.h"
#include "platform/util/Log.h"

namespace {
Engine* current = nullptr;
} // namespace

Engine::Engine() {
    if (current) LogError("Engine: a second engine was made while one lives; the new one takes over");
    current = this;
}

Engine::~Engine() {
    mainThread_->Close();
    background_.reset();
    for (GameObject* root : std::vector<GameObject*>(roots_))
        DestroyTree(*root);
    objects_.clear();
    if (current == this) current = nullptr;
}

Engine& Engine::Instance() {
    if (!current) {
        LogError("Engine: used with no engine alive");
        std::abort();
    }
    return *current;
}

bool Engine::Exists() { return current != nullptr; }

void Engine::LoadScene(const std::function<void()>& build) {
    for (GameObject* root : std::vector<GameObject*>(roots_))
        if (!root->survivesLoad_) DestroyTree(*root);
    ++buildDepth_;
    if (build) build();
    if (--buildDepth_ == 0) {
        AwakePending();
        StartPending();
    }
}

void Engine::Tick(Micros dt, Micros longestDelta) {
    if (ticking_) {
        LogError("Engine: Tick called from inside a frame; ignored");
        return;
    }
    ticking_ = true;
    dt = std::max(dt, Micros{0});
    const auto scaled = [this](Micros real) {
        return timeScale_ == 1 ? real : Micros{std::llround(static_cast<double>(real.count()) * timeScale_)};
    };
    const Micros game = scaled(dt);
    ++clock_.frame;
    clock_.delta = dt > longestDelta ? scaled(std::max(longestDelta, Micros{0})) : game;
    clock_.now += game;
    clock_.real += dt;

    mainThread_->Drain();
    StartPending();
    // Behaviours added by an Update join the loop next frame.
    const std::size_t count = updaters_.size();
    bool idle = false;
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = updaters_[i];
        if (behaviour->started_ && behaviour->isActiveAndEnabled()) behaviour->Update();
        idle = idle || !behaviour->updates_;
    }
    if (idle) std::erase_if(updaters_, [](Behaviour* behaviour) { return !behaviour->updates_; });
    RunDueDestroys();
    sequences_.ResumeDue(clock_, IsPaused());
    tweens_.Step(clock_, IsPaused());
    sequences_.ResumeWoken(IsPaused());
    Compact();
    ticking_ = false;
}

void Engine::AdvanceRealTime(Micros dt) { clock_.real += std::max(dt, Micros{0}); }

void Engine::SetTimeScale(float scale) {
    if (std::isnan(scale)) {
        LogWarning("Engine: refused a NaN time scale; it stays " + std::to_string(timeScale_));
        return;
    }
    timeScale_ = std::clamp(scale, 0.0f, 1.0f);
}

std::optional<Micros> Engine::NextDue() const {
    if (mainThread_->HasWork()) return Micros{0};
    // Only those not started yet and those with an Update of their own can have work; the flags
    // first, since few have any.
    for (const Behaviour* behaviour : unstarted_)
        if (behaviour->awoken_ && !behaviour->started_ && behaviour->isActiveAndEnabled()) return Micros{0};
    for (const Behaviour* behaviour : updaters_)
        if (behaviour->started_ && behaviour->needsEveryFrame && behaviour->isActiveAndEnabled()) return Micros{0};
    if (tweens_.Running(IsPaused())) return Micros{0};
    const SequencesDue sequences = sequences_.Due(IsPaused());
    if (sequences.nextFrame) return Micros{0};

    std::optional<Micros> due;
    const auto consider = [&due](Micros wait) { due = std::max(Micros{0}, due ? std::min(*due, wait) : wait); };
    // A game-time wait lasts longer in real time while the game runs slowed down.
    const auto real = [this](Micros gameTime) {
        return Micros{static_cast<std::int64_t>(std::ceil(static_cast<double>((gameTime - clock_.now).count()) /
                                                          static_cast<double>(timeScale_)))};
    };
    if (sequences.realTime) consider(*sequences.realTime - clock_.real);
    if (!IsPaused()) {
        if (sequences.gameTime) consider(real(*sequences.gameTime));
        for (const DelayedDestroy& entry : delayedDestroys_)
            if (entry.object) consider(real(entry.due));
    }
    return due;
}

namespace {
void HashTree(const GameObject& object, VisibleHash& hash) {
    if (!object.activeSelf()) return;
    hash.Add(object.id().slot);
    hash.Add(object.id().generation);
    for (float value : {object.localPosition.x, object.localPosition.y, object.localPosition.z, object.localRotation,
                        object.localScale.x, object.localScale.y, object.localScale.z})
        hash.Add(value);
    for (const auto& behaviour : object.behaviours()) {
        hash.Add(behaviour->enabled);
        if (behaviour->enabled) behaviour->HashVisible(hash);
    }
    hash.Add(object.ChildCount());
    for (int i = 0; i < object.ChildCount(); ++i)
        HashTree(*object.GetChild(i), hash);
}
} // namespace

std::uint64_t Engine::VisibleState() const {
    VisibleHash hash;
    for (const GameObject* root : roots_)
        HashTree(*root, hash);
    return hash.value();
}

GameObject& Engine::NewGameObject(std::string name, GameObject* parent) {
    auto* object = new GameObject();
    objects_.emplace_back(object);
    object->name = std::move(name);
    if (parent && !parent->IsAlive()) {
        LogError("Engine: \"" + object->name + "\" was made under a destroyed parent; it becomes a root");
        parent = nullptr;
    }
    object->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(object);
    return *object;
}

GameObject& Engine::Instantiate(const Template& from, Vec3 position, GameObject* parent) {
    ++buildDepth_;
    GameObject& object = NewGameObject(from.name, parent);
    if (from.build) from.build(object);
    object.SetWorldPosition(position);
    if (--buildDepth_ == 0) AwakePending();
    return object;
}

void Engine::Destroy(GameObject* object) {
    if (object) DestroyTree(*object);
}

void Engine::Destroy(GameObject* object, float delaySeconds) {
    if (!object || !object->IsAlive()) return;
    delayedDestroys_.push_back({object, clock_.now + Time::ToMicros(delaySeconds), clock_.frame});
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    if (object->parent_) object->SetParent(nullptr, true);
    object->survivesLoad_ = true;
}

void Engine::Register(Behaviour& behaviour) {
    behaviours_.push_back(&behaviour);
    updaters_.push_back(&behaviour);
    unstarted_.push_back(&behaviour);
    unstartedChanged_ = true;
    if (buildDepth_ > 0)
        pendingAwake_.push_back(&behaviour);
    else
        Awaken(behaviour);
}

void Engine::Awaken(Behaviour& behaviour) {
    if (behaviour.awoken_ || !behaviour.IsAlive()) return;
    behaviour.awoken_ = true;
    behaviour.Awake();
}

void Engine::AwakePending() {
    std::vector<Behaviour*> pending;
    pending.swap(pendingAwake_);
    for (Behaviour* behaviour : pending)
        Awaken(*behaviour);
}

void Engine::StartPending() {
    // Nothing shown, hidden, moved or added since the last pass, and nothing erased from the list:
    // the behaviours that waited on an inactive object still wait, and only those that waited on
    // their own flags (`enabled` may be set at any time) can start now.
    if (!unstartedChanged_ && unstartedEpoch_ == detail::hierarchyEpoch) {
        for (std::size_t index : unstartedOnFlags_) {
            if (Startable(*unstarted_[index])) {
                StartPendingFrom(index);
                return;
            }
        }
        return;
    }
    StartPendingFrom(0);
}

bool Engine::Startable(const Behaviour& behaviour) {
    // The flags first: most of the behaviours waiting here sit on hidden panels.
    return !behaviour.started_ && behaviour.awoken_ && behaviour.enabled &&
           behaviour.gameObject_->activeInHierarchy() && behaviour.IsAlive();
}

void Engine::StartPendingFrom(std::size_t first) {
    // By index: a Start may add behaviours, and they start in this same pass. Only the behaviours
    // not started yet are visited, so a frame's cost does not grow with the scene.
    unstartedEpoch_ = detail::hierarchyEpoch;
    unstartedChanged_ = false;
    unstartedOnFlags_.clear();
    bool started = false;
    for (std::size_t i = first; i < unstarted_.size(); ++i) {
        Behaviour* behaviour = unstarted_[i];
        if (!Startable(*behaviour)) {
            if (!behaviour->started_ && (!behaviour->awoken_ || !behaviour->enabled) && behaviour->IsAlive())
                unstartedOnFlags_.push_back(i);
            continue;
        }
        behaviour->started_ = true;
        started = true;
        behaviour->Start();
    }
    if (started) {
        std::erase_if(unstarted_, [](Behaviour* behaviour) { return behaviour->started_; });
        // A Start may have changed anything; the next pass looks at every behaviour again.
        unstartedChanged_ = true;
    }
}

void Engine::DestroyTree(GameObject& object) {
    if (!object.IsAlive()) return;
    if (GameObject* parent = object.parent_) {
        std::erase(parent->children_, &object);
        object.parent_ = nullptr;
    } else {
        std::erase(roots_, &object);
    }
    ++detail::hierarchyEpoch;
    // Parents go first, so an OnDestroy still finds its object's children alive. The object keeps
    // its children list (now all dead) until its memory is freed.
    struct Walk {
        Engine& engine;
        void operator()(GameObject& node) const {
            if (!node.IsAlive()) return;
            node.dying_ = true;
            // By index and through the list each time: an OnDestroy may still try to add a
            // behaviour (refused, but the list grows).
            for (std::size_t i = 0; i < node.behaviours_.size(); ++i) {
                Behaviour& behaviour = *node.behaviours_[i];
                if (!behaviour.IsAlive()) continue;
                behaviour.OnDestroy();
                engine.sequences_.EndWith(behaviour);
                behaviour.ReleaseId();
            }
            node.ReleaseId();
            engine.destroyedSinceCompact_ = true;
            for (GameObject* child : std::vector<GameObject*>(node.children_))
                (*this)(*child);
        }
    };
    Walk{*this}(object);
}

void Engine::RunDueDestroys() {
    std::vector<GameObject*> due;
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& entry) {
        GameObject* object = entry.object;
        if (!object) return true;
        if (clock_.frame <= entry.frame || clock_.now < entry.due) return false;
        due.push_back(object);
        return true;
    });
    for (GameObject* object : due)
        DestroyTree(*object);
}

void Engine::Compact() {
    if (!destroyedSinceCompact_) return;
    destroyedSinceCompact_ = false;
    const auto dead = [](Behaviour* behaviour) { return !behaviour->IsAlive(); };
    std::erase_if(behaviours_, dead);
    // Most destroyed behaviours had started; the pass over the rest need not begin anew for them.
    if (std::erase_if(unstarted_, dead) > 0) unstartedChanged_ = true;
    std::erase_if(updaters_, dead);
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& object) { return !object->IsAlive(); });
}

GameObject& NewGameObject(std::string name, GameObject* parent) {
    return Engine::Instance().NewGameObject(std::move(name), parent);
}

GameObject& Instantiate(const Template& from, Vec3 position, GameObject* parent) {
    return Engine::Instance().Instantiate(from, position, parent);
}

void Destroy(GameObject* object) { Engine::Instance().Destroy(object); }

void Destroy(GameObject* object, float delaySeconds) { Engine::Instance().Destroy(object, delaySeconds); }

void DontDestroyOnLoad(GameObject* object) { Engine::Instance().DontDestroyOnLoad(object); }
