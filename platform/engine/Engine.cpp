#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/MainThread.h"
#include "platform/util/Log.h"

namespace {
// Every live engine, oldest first. The current one is the newest, except while an engine is being
// destroyed: then it is that one, whose objects' teardown reaches their engine through Instance().
std::vector<Engine*> live;
Engine* current = nullptr;
} // namespace

Engine::Engine() {
    if (current) LogError("Engine: a second engine was made while one lives; the new one takes over");
    live.push_back(this);
    current = this;
}

Engine::~Engine() {
    current = this;
    mainThread_->Close();
    background_.reset();
    for (GameObject* root : std::vector<GameObject*>(roots_))
        DestroyTree(*root);
    objects_.clear();
    std::erase(live, this);
    current = live.empty() ? nullptr : live.back();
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
    AdvanceClock(dt, longestDelta);
    mainThread_->Drain();
    StartPending();
    RunUpdates(false);
    RunDueDestroys();
    sequences_.ResumeDue(clock_, IsPaused());
    tweens_.Step(clock_, IsPaused(), watched_);
    sequences_.ResumeWoken(IsPaused());
    Compact();
    ticking_ = false;
}

void Engine::RunUpdates(bool everyFrameOnly) {
    // Behaviours started by an Update join the loop next frame.
    const std::size_t count = updaters_.size();
    bool idle = false;
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = updaters_[i];
        if ((!everyFrameOnly || behaviour->needsEveryFrame) && (watched_ || !behaviour->showsOnly) &&
            behaviour->isActiveAndEnabled())
            behaviour->Update();
        idle = idle || !behaviour->updates_;
    }
    if (idle) std::erase_if(updaters_, [](Behaviour* behaviour) { return !behaviour->updates_; });
}

void Engine::SkipFrame(Micros dt) {
    if (ticking_) {
        LogError("Engine: SkipFrame called from inside a frame; ignored");
        return;
    }
    ticking_ = true;
    AdvanceClock(dt, Micros::max());
    RunUpdates(true);
    Compact();
    ticking_ = false;
}

void Engine::PassIdleFrames(std::int64_t frames, Advance passed, Micros last) {
    if (frames <= 0) return;
    clock_.frame += frames;
    clock_.delta = FrameAdvance(last).game;
    clock_.now += passed.game;
    clock_.real += passed.real;
}

bool Engine::NeedsEveryFrame() const {
    return std::any_of(updaters_.begin(), updaters_.end(), [this](const Behaviour* behaviour) {
        return behaviour->needsEveryFrame && (watched_ || !behaviour->showsOnly) && behaviour->isActiveAndEnabled();
    });
}

void Engine::StepAnimations() {
    if (ticking_) {
        LogError("Engine: StepAnimations called from inside a frame; ignored");
        return;
    }
    ticking_ = true;
    tweens_.Step(clock_, IsPaused(), watched_);
    sequences_.ResumeWoken(IsPaused());
    Compact();
    ticking_ = false;
}

void Engine::AdvanceClock(Micros dt, Micros longestDelta) {
    const Advance advance = FrameAdvance(dt);
    ++clock_.frame;
    clock_.delta = dt > longestDelta ? FrameAdvance(longestDelta).game : advance.game;
    clock_.now += advance.game;
    clock_.real += advance.real;
}

void Engine::AdvanceRealTime(Micros dt) { clock_.real += std::max(dt, Micros{0}); }

void Engine::SetTimeScale(float scale) {
    if (std::isnan(scale)) {
        LogWarning("Engine: refused a NaN time scale; it stays " + std::to_string(timeScale_));
        return;
    }
    timeScale_ = std::clamp(scale, 0.0f, 1.0f);
    ++detail::scheduleRevision;
}

void Engine::SetSpeed(int speed) {
    speed_ = std::clamp(speed, 1, 4);
    ++detail::scheduleRevision;
}

std::optional<Micros> Engine::NextDue() const {
    const DueTimes waits = Due(true);
    if (waits.nextFrame) return Micros{0};
    std::optional<Micros> due;
    const auto consider = [&due](Micros wait) { due = std::max(Micros{0}, due ? std::min(*due, wait) : wait); };
    if (waits.realTime) consider(*waits.realTime - clock_.real);
    if (waits.gameTime) {
        // A game-time wait lasts longer in real time while the game runs slowed down, shorter sped up.
        const double rate = static_cast<double>(timeScale_) * speed_;
        consider(Micros{
            static_cast<std::int64_t>(std::ceil(static_cast<double>((*waits.gameTime - clock_.now).count()) / rate))});
    }
    return due;
}

DueTimes Engine::NextWork() const { return Due(false); }

DueTimes Engine::Due(bool animationSteps) const {
    DueTimes nextFrame;
    nextFrame.nextFrame = true;
    if (mainThread_->HasWork()) return nextFrame;
    // Only those with an Update of their own can need every frame; the flags first, since few do.
    if (animationSteps && NeedsEveryFrame()) return nextFrame;
    if (FirstStartable()) return nextFrame;
    if (animationSteps && tweens_.Running(IsPaused())) return nextFrame;
    DueTimes due = sequences_.Due(IsPaused());
    if (due.nextFrame) return nextFrame;
    const DueTimes landings = animationSteps ? DueTimes{} : tweens_.Landings(IsPaused(), watched_);
    if (landings.nextFrame) return nextFrame;

    const auto earliest = [](std::optional<Micros>& at, Micros time) { at = at ? std::min(*at, time) : time; };
    if (landings.realTime) earliest(due.realTime, *landings.realTime);
    if (IsPaused()) {
        due.gameTime.reset();
        return due;
    }
    if (landings.gameTime) earliest(due.gameTime, *landings.gameTime);
    for (const DelayedDestroy& entry : delayedDestroys_)
        if (entry.object) earliest(due.gameTime, entry.due);
    return due;
}

void Engine::Mark(GameObject& object, Change change) {
    // What is drawn or how changed for the object itself too (a behaviour disabled, a button dimmed).
    if (change == Change::Order) {
        orderChanged_ = true;
        ++orderChanges_;
        change = Change::Look;
    }
    if (object.marks_ == 0) marked_.emplace_back(&object);
    object.marks_ |= static_cast<std::uint8_t>(change);
}

void Engine::TakeChanges(Changes& changes) {
    changes.objects.clear();
    for (GameObject* object : marked_) {
        if (!object) continue;
        changes.objects.push_back({object, (object->marks_ & static_cast<std::uint8_t>(Change::Subtree)) != 0});
        object->marks_ = 0;
    }
    marked_.clear();
    markedKept_ = 0;
    changes.order = orderChanged_;
    orderChanged_ = false;
}

GameObject& Engine::NewGameObject(std::string name, GameObject* parent) {
    auto* object = new GameObject();
    object->order_ = ++made_;
    objects_.emplace_back(object);
    object->name = std::move(name);
    if (parent && !parent->IsAlive()) {
        LogError("Engine: \"" + object->name + "\" was made under a destroyed parent; it becomes a root");
        parent = nullptr;
    }
    object->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(object);
    object->Mark(Change::Order);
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
    ++detail::scheduleRevision;
    delayedDestroys_.push_back({object, clock_.now + Time::ToMicros(delaySeconds), clock_.frame});
    firstDestroyDue_ = std::min(firstDestroyDue_, delayedDestroys_.back().due);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    if (object->parent_) object->SetParent(nullptr, true);
    object->survivesLoad_ = true;
}

void Engine::Register(Behaviour& behaviour) {
    behaviour.order_ = ++registered_;
    ++detail::scheduleRevision;
    behaviours_.push_back(&behaviour);
    unstarted_.push_back(&behaviour);
    behaviour.gameObject_->CountUnstarted(1);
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

template <class List> auto Engine::AfterOrder(List& list, std::uint64_t order) {
    // Most often asked of the newest: nothing, or only the last, comes after it.
    if (list.empty() || list.back()->order_ <= order) return list.end();
    return std::upper_bound(list.begin(), list.end(), order,
                            [](std::uint64_t value, const Behaviour* behaviour) { return value < behaviour->order_; });
}

void Engine::StartPending() {
    if (Behaviour* first = FirstStartable()) StartPendingFrom(*first);
}

Behaviour* Engine::FirstStartable() const {
    // Something shown or moved: any of them may have become startable, so all are looked at anew.
    // Hiding and destroying start nothing.
    if (unstartedEpoch_ != detail::activationEpoch) {
        unstartedEpoch_ = detail::activationEpoch;
        unstartedSeen_ = 0;
        unstartedOnFlags_.clear();
    }
    // Those held by their own flags first: `enabled` may be set at any time. They all come before
    // the ones not looked at yet.
    for (Behaviour* behaviour : unstartedOnFlags_)
        if (Startable(*behaviour)) return behaviour;
    for (auto it = AfterOrder(unstarted_, unstartedSeen_); it != unstarted_.end(); ++it) {
        Behaviour& behaviour = **it;
        if (Startable(behaviour)) return &behaviour;
        if (HeldByFlags(behaviour)) unstartedOnFlags_.push_back(&behaviour);
        unstartedSeen_ = behaviour.order_;
    }
    return nullptr;
}

bool Engine::HeldByFlags(const Behaviour& behaviour) {
    return !behaviour.started_ && (!behaviour.awoken_ || !behaviour.enabled) && behaviour.IsAlive();
}

bool Engine::Startable(const Behaviour& behaviour) {
    // The flags first: most of the behaviours waiting here sit on hidden panels.
    return !behaviour.started_ && behaviour.awoken_ && behaviour.enabled &&
           behaviour.gameObject_->activeInHierarchy() && behaviour.IsAlive();
}

void Engine::StartPendingFrom(Behaviour& first) {
    // By index: a Start may add behaviours, and they start in this same pass. Only the behaviours
    // not started yet are visited, so a frame's cost does not grow with the scene. Those before
    // `first` keep what the last pass learnt of them; a Start that shows an object moves the
    // activation epoch, and the next pass looks at them all again.
    std::erase_if(unstartedOnFlags_, [&](const Behaviour* behaviour) { return behaviour->order_ >= first.order_; });
    bool started = false;
    for (auto i = static_cast<std::size_t>(AfterOrder(unstarted_, first.order_ - 1) - unstarted_.begin());
         i < unstarted_.size(); ++i) {
        Behaviour* behaviour = unstarted_[i];
        unstartedSeen_ = behaviour->order_;
        if (!Startable(*behaviour)) {
            if (HeldByFlags(*behaviour)) unstartedOnFlags_.push_back(behaviour);
            continue;
        }
        behaviour->started_ = true;
        behaviour->gameObject_->CountUnstarted(-1);
        started = true;
        // Into the Update loop in the order registered; a behaviour on a panel never shown never
        // costs the loop anything.
        updaters_.insert(AfterOrder(updaters_, behaviour->order_), behaviour);
        behaviour->Start();
    }
    if (started) std::erase_if(unstarted_, [](Behaviour* behaviour) { return behaviour->started_; });
}

void Engine::DestroyTree(GameObject& object) {
    if (!object.IsAlive()) return;
    if (GameObject* parent = object.parent_) {
        parent->CountUnstarted(-object.unstartedBelow_);
        std::erase(parent->children_, &object);
        object.parent_ = nullptr;
    } else {
        std::erase(roots_, &object);
    }
    object.Mark(Change::Order);
    tweens_.TargetsDestroyed();
    // Parents go first, so an OnDestroy still finds its object's children alive. The object keeps
    // its children list (now all dead) until its memory is freed.
    struct Walk {
        Engine& engine;
        void operator()(GameObject& node) const {
            if (!node.IsAlive()) return;
            node.dying_ = true;
            engine.firstDeadObject_ = std::min(engine.firstDeadObject_, node.order_);
            // By index and through the list each time: an OnDestroy may still try to add a
            // behaviour (refused, but the list grows).
            for (std::size_t i = 0; i < node.behaviours_.size(); ++i) {
                Behaviour& behaviour = *node.behaviours_[i];
                if (!behaviour.IsAlive()) continue;
                engine.firstDeadBehaviour_ = std::min(engine.firstDeadBehaviour_, behaviour.order_);
                behaviour.OnDestroy();
                engine.sequences_.EndWith(behaviour);
                behaviour.ReleaseId();
            }
            node.ReleaseId();
            for (GameObject* child : std::vector<GameObject*>(node.children_))
                (*this)(*child);
        }
    };
    Walk{*this}(object);
}

void Engine::RunDueDestroys() {
    if (clock_.now < firstDestroyDue_) return;
    std::vector<GameObject*> due;
    firstDestroyDue_ = Micros::max();
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& entry) {
        GameObject* object = entry.object;
        if (!object) return true;
        if (clock_.frame <= entry.frame || clock_.now < entry.due) {
            firstDestroyDue_ = std::min(firstDestroyDue_, entry.due);
            return false;
        }
        due.push_back(object);
        return true;
    });
    for (GameObject* object : due)
        DestroyTree(*object);
}

template <class List> void Engine::EraseDeadFrom(List& list, std::uint64_t first) {
    const auto from =
        std::partition_point(list.begin(), list.end(), [first](const auto& entry) { return entry->order_ < first; });
    list.erase(std::remove_if(from, list.end(), [](const auto& entry) { return !entry->IsAlive(); }), list.end());
}

void Engine::Compact() {
    if (firstDeadObject_ == kNoneDead) return;
    // Each list is in creation order, and nothing made before the first of those destroyed since
    // the last Compact has died: only the lists' tails from there are looked at (most destroyed
    // objects are chips, made last).
    EraseDeadFrom(behaviours_, firstDeadBehaviour_);
    EraseDeadFrom(unstarted_, firstDeadBehaviour_);
    EraseDeadFrom(unstartedOnFlags_, firstDeadBehaviour_);
    EraseDeadFrom(updaters_, firstDeadBehaviour_);
    EraseDeadFrom(objects_, firstDeadObject_);
    firstDeadBehaviour_ = firstDeadObject_ = kNoneDead;
    // The marks of the dead read as empty handles; they are let go once the list has doubled since
    // they last were (a headless run never takes the changes).
    if (marked_.size() > 2 * markedKept_) {
        std::erase_if(marked_, [](const Ref<GameObject>& object) { return !object; });
        markedKept_ = marked_.size();
    }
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
