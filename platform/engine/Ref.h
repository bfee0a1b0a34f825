#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <utility>

// Where an engine object sits in the world registry: a slot and the generation that slot had
// when the object took it. Destroying the object bumps the generation, so every id of it goes
// stale; a slot whose generations are used up is retired, so no id ever names a second object.
struct ObjectId {
    static constexpr std::uint32_t kNoSlot = 0xffffffffu;
    std::uint32_t slot = kNoSlot;
    std::uint32_t generation = 0;

    friend bool operator==(ObjectId a, ObjectId b) = default;
};

// The base of everything a Ref can point at (GameObject and every Behaviour). Main thread only.
class EngineObject {
public:
    // Takes a free registry slot; handles to this object resolve from now on.
    EngineObject();
    // Releases the slot if Destroy has not already done so.
    virtual ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    // This object's id; it keeps its value after release, so handles made from it read as empty.
    ObjectId id() const { return id_; }
    // False once the object has been destroyed, even while its memory still lives.
    bool IsAlive() const { return Resolve(id_) == this; }

    // The live object with this id, or nullptr when it was destroyed (or the id is empty).
    static EngineObject* Resolve(ObjectId id);

protected:
    // Makes every handle to this object empty at once; the memory is freed later by its owner.
    void ReleaseId();

private:
    ObjectId id_;
};

namespace detail {
// One place of the world registry: the object holding it, and the generation its ids must carry.
struct RegistrySlot {
    EngineObject* object = nullptr;
    std::uint32_t generation = 1;
};
// The registry's slots as a plain array, so that Resolve, which every handle and liveness test
// goes through many times a frame, inlines to a bounds check and two loads. Written only by
// EngineObject's constructor and ReleaseId (Ref.cpp).
inline RegistrySlot* registrySlots = nullptr;
inline std::uint32_t registrySize = 0;

// Stops the program: a handle of `kind` was dereferenced with no live object behind it.
[[noreturn]] void StaleHandle(const std::type_info& kind);
} // namespace detail

inline EngineObject* EngineObject::Resolve(ObjectId id) {
    // An empty id's slot is kNoSlot, beyond any registry, so it needs no test of its own.
    if (id.slot >= detail::registrySize) return nullptr;
    const detail::RegistrySlot& slot = detail::registrySlots[id.slot];
    return slot.generation == id.generation ? slot.object : nullptr;
}

// A generation-checked handle: reads as empty (nullptr) once its object is destroyed, so a stale
// entry in a list is skipped, never a crash. T is GameObject or a Behaviour type.
template <class T> class Ref {
public:
    // An empty handle.
    Ref() = default;
    // A handle to `object`; empty for nullptr or an already destroyed object.
    Ref(T* object) : id_(object ? static_cast<const EngineObject*>(object)->id() : ObjectId{}) {}
    Ref(T& object) : Ref(&object) {}
    // A handle to a derived type converts to a handle to its base.
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : id_(other.id()) {}

    // The object, or nullptr once it is destroyed.
    T* get() const { return static_cast<T*>(EngineObject::Resolve(id_)); }
    // Reads like a pointer: `if (ref) ref->Bet(v);`, `ref == other`, or passed where a T* is
    // taken. Handles of two destroyed objects compare equal, both being nullptr.
    operator T*() const { return get(); }
    // Only on a live handle: on an empty one the program stops with a message naming T, in every
    // build type, rather than running on through a null pointer.
    T* operator->() const { return Live(); }
    T& operator*() const { return *Live(); }

    ObjectId id() const { return id_; }

private:
    T* Live() const {
        T* object = get();
        if (!object) detail::StaleHandle(typeid(T));
        return object;
    }

    ObjectId id_;
};

// Wraps `call` for a registration that outlives its maker (a download's answer, an ad or sign-in
// callback): the wrapper runs `call` only while `owner` lives and drops the call once it is gone.
template <class F> auto Owned(const EngineObject& owner, F call) {
    return [id = owner.id(), call = std::move(call)](auto&&... args) {
        if (EngineObject::Resolve(id)) call(std::forward<decltype(args)>(args)...);
    };
}
