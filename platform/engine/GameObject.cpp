/*
 * Keeps the scene tree consistent and converts between local and world transforms. Sibling
 * operations edit one list, the parent's children or the engine's roots, so both cases share the
 * same code. World values are worked out on request by walking the parent links, so they follow
 * any ancestor's change. Moves between parents advance the shared epochs, and changes of order or
 * parent mark the object for the next draw.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/util/Log.h"

namespace {
// Turns the point counter-clockwise about z: 90 degrees takes (1, 0) to about (0, 1). Zero degrees
// returns the input exactly, with no rounding.
Vec3 Rotated(Vec3 p, float degrees) {
    if (degrees == 0) return p;
    const double radians = degrees * std::numbers::pi / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

// Dividing by a zero scale has no answer; every value on that axis maps to the same world point.
float Unscaled(float value, float scale) { return scale == 0 ? 0 : value / scale; }
} // namespace

// Frees the attached behaviours through their unique_ptrs; children are raw pointers and are not
// deleted here.
GameObject::~GameObject() = default;

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (!IsAlive()) return;
    if (newParent == parent_) return;
    if (newParent && !newParent->IsAlive()) {
        LogError("GameObject: \"" + name + "\" cannot move under a destroyed parent");
        return;
    }
    // Starts at the new parent itself, so it catches both self-parenting and a move under a
    // descendant. Either would close the parent chain into a loop, and the walks up it would never
    // end.
    for (const GameObject* node = newParent; node; node = node->parent_) {
        if (node == this) {
            LogError("GameObject: \"" + name + "\" cannot move under itself or its own child");
            return;
        }
    }
    // Read before relinking, because all three walk through parent_.
    const Vec3 position = worldPosition();
    const float rotation = worldRotation();
    const Vec3 scale = worldScale();

    // Siblings() picks its list from parent_, so the removal must come before parent_ changes and
    // the push_back after it.
    std::erase(Siblings(), this);
    // The whole subtree's count moves along: with 3 unstarted behaviours, the old ancestors lose 3
    // and the new ones gain 3, while this object's own count stays.
    if (parent_) parent_->CountUnstarted(-unstartedBelow_);
    parent_ = newParent;
    if (parent_) parent_->CountUnstarted(unstartedBelow_);
    ++detail::hierarchyEpoch;
    if (unstartedBelow_ > 0) ++detail::activationEpoch;
    Siblings().push_back(this);
    Mark(Change::Order);
    Mark(Change::Subtree);

    if (!worldPositionStays) return;
    SetWorldRotation(rotation);
    // Dividing out the parent's scale keeps the size: world scale 6 under a parent scaled 2 gives
    // local scale 3.
    const Vec3 parentScale = parent_ ? parent_->worldScale() : Vec3{1, 1, 1};
    // A zero-scaled new parent axis leaves that local scale as it was, rather than zeroing it for good.
    if (parentScale.x != 0) localScale.x = scale.x / parentScale.x;
    if (parentScale.y != 0) localScale.y = scale.y / parentScale.y;
    if (parentScale.z != 0) localScale.z = scale.z / parentScale.z;
    SetWorldPosition(position);
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        LogError("GameObject: \"" + name + "\" has no child " + std::to_string(index) + " (it has " +
                 std::to_string(ChildCount()) + ")");
        return nullptr;
    }
    return children_[index];
}

std::vector<GameObject*>& GameObject::Siblings() const {
    return parent_ ? parent_->children_ : Engine::Instance().roots_;
}

int GameObject::GetSiblingIndex() const {
    if (!IsAlive()) return -1;
    const auto& siblings = Siblings();
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void GameObject::SetSiblingIndex(int index) {
    if (!IsAlive()) return;
    auto& siblings = Siblings();
    const int from = GetSiblingIndex();
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) return;
    siblings.erase(siblings.begin() + from);
    // `to` is the final index, counted after the removal: moving A to 2 in A B C D leaves B C D,
    // then gives B C A D.
    siblings.insert(siblings.begin() + to, this);
    Mark(Change::Order);
}

void GameObject::SwapSiblings(GameObject& other) {
    if (!IsAlive() || !other.IsAlive() || other.parent_ != parent_) {
        LogError("GameObject: \"" + name + "\" and \"" + other.name + "\" are no siblings to swap");
        return;
    }
    if (&other == this) return;
    auto& siblings = Siblings();
    std::iter_swap(std::find(siblings.begin(), siblings.end(), this),
                   std::find(siblings.begin(), siblings.end(), &other));
    Mark(Change::Order);
    other.Mark(Change::Order);
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(Siblings().size()) - 1); }

// Scales, rotates, then translates at each node, from this one up to the root. With scale 2,
// rotation 90 and position (5, 0), local (1, 0) becomes (2, 0), (0, 2), then (5, 2).
Vec3 GameObject::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const GameObject* node = this; node; node = node->parent_) {
        const Vec3 s = node->localScale;
        p = node->localPosition + Rotated({p.x * s.x, p.y * s.y, p.z * s.z}, node->localRotation);
    }
    return p;
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
    // From the root down, each node undoing its own transform: the recursion is as deep as the
    // hierarchy, and an animation's every step needs no list of the chain.
    const Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    // Undoes the steps in reverse order: (5, 2) less position (5, 0) is (0, 2), turned back 90
    // degrees is (2, 0), and divided by scale 2 is (1, 0).
    const Vec3 r = Rotated(p - localPosition, -localRotation);
    return {Unscaled(r.x, localScale.x), Unscaled(r.y, localScale.y), Unscaled(r.z, localScale.z)};
}

// localPosition lies in the parent's space, so this object's own rotation and scale play no part.
Vec3 GameObject::worldPosition() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

void GameObject::SetWorldPosition(Vec3 position) {
    localPosition = parent_ ? parent_->InverseTransformPoint(position) : position;
}

float GameObject::worldRotation() const {
    float sum = 0;
    for (const GameObject* node = this; node; node = node->parent_)
        sum += node->localRotation;
    return sum;
}

void GameObject::SetWorldRotation(float degrees) {
    localRotation = parent_ ? degrees - parent_->worldRotation() : degrees;
}

Vec3 GameObject::worldScale() const {
    Vec3 scale{1, 1, 1};
    for (const GameObject* node = this; node; node = node->parent_)
        scale = {scale.x * node->localScale.x, scale.y * node->localScale.y, scale.z * node->localScale.z};
    return scale;
}

void GameObject::Attach(std::unique_ptr<Behaviour> behaviour) {
    Behaviour& added = *behaviour;
    added.gameObject_ = this;
    behaviours_.push_back(std::move(behaviour));
    // Checked after the behaviour is stored, so the reference AddComponent returns stays valid
    // even when it is refused.
    if (!IsAlive() || dying_) {
        LogError("GameObject: a behaviour was added to destroyed \"" + name + "\"; it never runs");
        added.ReleaseId();
        return;
    }
    Engine::Instance().Register(added);
    Mark(Change::Look);
    Mark(Change::Order);
}

void GameObject::Note(Change change) { Engine::Instance().Mark(*this, change); }

// Starts at this object, and a negative count subtracts.
void GameObject::CountUnstarted(int count) {
    for (GameObject* node = this; node; node = node->parent_)
        node->unstartedBelow_ += count;
}
