#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Marked.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace detail {
// Counts changes that may change a live object's activeInHierarchy (an object shown or hidden,
// moved to another parent), so an answer worked out once stays good until the next change. A
// destruction changes none: what is detached dies with everything under it. It only ever grows,
// across engines too.
inline std::uint64_t hierarchyEpoch = 1;
// Counts the changes among those that may make an inactive object active in hierarchy (an object
// shown, moved to another parent) with a behaviour not started yet on it or under it: only they
// can let a behaviour waiting on its object start.
inline std::uint64_t activationEpoch = 1;
// Counts the changes made to what the frames show (Engine::VisibleState), across engines too.
inline std::uint64_t visibleChanges = 0;
} // namespace detail

// A node of the scene: a name, an active flag, a parent, ordered children, a local transform and
// attached behaviours. Made by NewGameObject or Instantiate, ended by Destroy (Engine.h); keep
// one across frames as a Ref<GameObject>. The world transform is the parent chain's
// translate · rotate (degrees about z) · scale, applied in 2D; z only adds up and scales.
class GameObject final : public EngineObject, public Markable {
public:
    ~GameObject() override;

    std::string name;
    // Read and written directly; a write that changes one marks this object for the next draw.
    Marked<Vec3, Change::Subtree> localPosition{*this}; // relative to the parent, before its rotation and scale
    Marked<float, Change::Subtree> localRotation{*this,
                                                 0}; // degrees about z, counter-clockwise; kept as set, never wrapped
    Marked<Vec3, Change::Subtree> localScale{*this, {1, 1, 1}};

    // Shows or hides this object and everything under it: inactive objects get no Update and
    // are not drawn. Their sequences and animations run on.
    void SetActive(bool active) {
        if (activeSelf_ == active) return;
        activeSelf_ = active;
        ++detail::hierarchyEpoch;
        if (active && unstartedBelow_ > 0) ++detail::activationEpoch;
        Mark(Change::Order);
    }
    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor active.
    bool activeInHierarchy() const {
        // The frame loop asks this of every behaviour each frame; the chain changes far less often.
        if (activeEpoch_ == detail::hierarchyEpoch) return activeInHierarchy_;
        activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy());
        activeEpoch_ = detail::hierarchyEpoch;
        return activeInHierarchy_;
    }

    // nullptr for a root object.
    GameObject* parent() const { return parent_; }
    // Moves this object to the end of `parent`'s children (nullptr: the end of the roots); its own
    // parent again changes nothing. With
    // worldPositionStays it keeps its world position, rotation and scale; otherwise its local
    // values (a zero-scaled new parent axis keeps that local scale). Making an object a child of itself or of its own
    // descendant is refused with a log line.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    // The child at `index` in sibling order; nullptr (and a log line) when out of range.
    GameObject* GetChild(int index) const;
    // Position among its parent's children (or among the roots); -1 once destroyed.
    int GetSiblingIndex() const;
    // Moves this object to `index` among its siblings, clamped to the valid range; the siblings
    // in between shift by one and keep their order.
    void SetSiblingIndex(int index);
    // Trades places with `other`, one of its siblings; the rest keep theirs. Two objects that are no
    // siblings are refused with a log line.
    void SwapSiblings(GameObject& other);
    // SetSiblingIndex to the first or last place.
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Where this object's origin lies in the world.
    Vec3 worldPosition() const;
    // Sets the local position that puts this object at `position` in the world. An ancestor
    // scaled to zero on an axis makes every world point on that axis the same: local becomes 0 there.
    void SetWorldPosition(Vec3 position);
    // The sum of the rotations up the parent chain.
    float worldRotation() const;
    // Sets the local rotation that gives this world rotation.
    void SetWorldRotation(float degrees);
    // The product of the scales up the parent chain, axis by axis (rotation is ignored).
    Vec3 worldScale() const;
    // Where a point given in this object's local space lies in the world.
    Vec3 TransformPoint(Vec3 local) const;
    // Where a world point lies in this object's local space (the inverse of TransformPoint).
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Attaches a new T built from `args`. Outside a scene or template build its Awake runs at
    // once; inside one, when the build is done. Start follows before its first Update.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto behaviour = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *behaviour;
        Attach(std::move(behaviour));
        return added;
    }
    // The first attached behaviour that is a T, or nullptr.
    template <class T> T* GetComponent() const {
        for (auto& behaviour : behaviours_)
            if (auto* found = dynamic_cast<T*>(behaviour.get())) return found;
        return nullptr;
    }
    // The first T on this object or below it, depth first in sibling order, inactive objects included.
    template <class T> T* GetComponentInChildren() const {
        if (auto* found = GetComponent<T>()) return found;
        for (auto* child : children_)
            if (auto* found = child->GetComponentInChildren<T>()) return found;
        return nullptr;
    }
    // Every attached behaviour, in the order added.
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    // Notes for the next draw what changed of this object (Engine::TakeChanges); its Marked values
    // and the scene operations call it, and so does a behaviour for its own.
    void Mark(Change change) final {
        ++detail::visibleChanges;
        // Noted once until taken; an animation writes the same object every frame.
        if (change != Change::Order && (marks_ & static_cast<std::uint8_t>(change)) != 0) return;
        Note(change);
    }

private:
    friend class Engine;
    GameObject() = default;

    void Attach(std::unique_ptr<Behaviour> behaviour);
    void Note(Change change);
    std::vector<GameObject*>& Siblings() const;
    // Adds `count` to unstartedBelow_ of this object and every ancestor.
    void CountUnstarted(int count);

    std::uint64_t order_ = 0; // when it was made
    bool activeSelf_ = true;
    bool survivesLoad_ = false;
    bool dying_ = false;     // inside its destruction: behaviours added now are refused
    std::uint8_t marks_ = 0; // the Changes noted since the engine's last TakeChanges
    mutable bool activeInHierarchy_ = false;
    mutable std::uint64_t activeEpoch_ = 0; // the hierarchyEpoch activeInHierarchy_ was worked out in
    // Behaviours registered and not started yet on this object and under it: showing or moving an
    // object with none starts nothing.
    int unstartedBelow_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
};
