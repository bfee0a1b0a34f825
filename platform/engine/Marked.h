#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/engine/Math.h"

// What a write to a drawn value changed, so the window knows what to draw again without comparing
// the scene with the frame before.
enum class Change : std::uint8_t {
    Look = 1,    // what the object's own behaviours draw
    Subtree = 2, // where the object and everything under it are drawn (a transform)
    // What is drawn, in which order and how shaded (the hierarchy, activity, sorting, the controls'
    // states), and the object's own look.
    Order = 4,
};

// Told of every write that changes one of its Marked values.
class Markable {
public:
    virtual void Mark(Change change) = 0;

protected:
    ~Markable() = default;
};

namespace detail {
// Whether any part written changed; every part is written first, being an argument.
template <class... Changed> bool AnyChanged(Changed... changed) { return (... || changed); }

template <class T>
concept PointerLike = requires(const T& t) {
    t.get();
    t.operator->();
};
} // namespace detail

// A value the window draws from, a field of its owner. It reads as its T and is written as one;
// a write that changes it tells its owner `C`. A copy belongs to nobody: it is a value and marks
// nothing, so a copy kept past its owner is harmless.
template <class T, Change C> class Marked {
public:
    Marked(Markable& owner, T value = T{}) : owner_(&owner), value_(std::move(value)) {}
    Marked(const Marked& other) : value_(other.value_) {}
    Marked& operator=(const Marked& other) { return *this = other.value_; }
    Marked& operator=(T value) {
        if (Set(std::move(value)) && owner_) owner_->Mark(C);
        return *this;
    }
    template <class U> Marked& operator+=(const U& other) { return *this = value_ + other; }
    template <class U> Marked& operator-=(const U& other) { return *this = value_ - other; }
    template <class U> Marked& operator*=(const U& other) { return *this = value_ * other; }
    template <class U> Marked& operator/=(const U& other) { return *this = value_ / other; }

    operator const T&() const { return value_; }
    const T& value() const { return value_; }
    // A number compares as one already; a text or a pointer compares with whatever its T does.
    template <class U>
    requires(!std::is_arithmetic_v<T> && !std::same_as<U, Marked> &&
             requires(const T& t, const U& u) { t == u; }) friend bool
    operator==(const Marked& a, const U& b) {
        return a.value_ == b;
    }
    friend bool operator==(const Marked& a, const Marked& b) requires(!std::is_arithmetic_v<T>) {
        return a.value_ == b.value_;
    }
    friend T operator+(const T& a, const Marked& b) requires std::same_as<T, std::string> { return a + b.value_; }
    friend T operator+(const Marked& a, const T& b) requires std::same_as<T, std::string> { return a.value_ + b; }

    // A text reads as one.
    bool empty() const requires requires(const T& t) { t.empty(); }
    { return value_.empty(); }
    std::size_t size() const requires requires(const T& t) { t.size(); }
    { return value_.size(); }
    const char* c_str() const requires requires(const T& t) { t.c_str(); }
    { return value_.c_str(); }
    // A pointer reads as one.
    auto get() const requires detail::PointerLike<T> { return value_.get(); }
    const T& operator->() const requires detail::PointerLike<T> { return value_; }
    explicit operator bool() const requires detail::PointerLike<T> { return value_ != nullptr; }

private:
    template <class, Change> friend class Marked;

    // Stores `value` without marking; whether it changed anything. An equal value changes nothing
    // drawn, and is still stored (0 over -0).
    bool Set(T value) {
        const bool changed = !(value_ == value);
        value_ = std::move(value);
        return changed;
    }
    // Marks the owner, if there is one, for the parts of a whole written at once.
    void MarkOwner(bool changed) const {
        if (changed && owner_) owner_->Mark(C);
    }

    Markable* owner_ = nullptr;
    T value_;
};

// A point whose axes are written one by one too (`localPosition.x += 1`).
template <Change C> class Marked<Vec3, C> {
public:
    Marked(Markable& owner, Vec3 value = {}) : x(owner, value.x), y(owner, value.y), z(owner, value.z) {}
    Marked(const Marked&) = default;
    Marked& operator=(const Marked& other) { return *this = Vec3(other); }
    Marked& operator=(Vec3 value) {
        // Written whole: one mark, not one for each axis.
        x.MarkOwner(detail::AnyChanged(x.Set(value.x), y.Set(value.y), z.Set(value.z)));
        return *this;
    }
    operator Vec3() const { return {x, y, z}; }
    friend bool operator==(const Marked& a, Vec3 b) { return Vec3(a) == b; }

    Marked<float, C> x, y, z;
};

template <Change C> class Marked<Vec2, C> {
public:
    Marked(Markable& owner, Vec2 value = {}) : x(owner, value.x), y(owner, value.y) {}
    Marked(const Marked&) = default;
    Marked& operator=(const Marked& other) { return *this = Vec2(other); }
    Marked& operator=(Vec2 value) {
        x.MarkOwner(detail::AnyChanged(x.Set(value.x), y.Set(value.y)));
        return *this;
    }
    operator Vec2() const { return {x, y}; }
    friend bool operator==(const Marked& a, Vec2 b) { return Vec2(a) == b; }

    Marked<float, C> x, y;
};

// A tint whose channels are written one by one too (a fade writes `color.a`).
template <Change C> class Marked<Color, C> {
public:
    Marked(Markable& owner, Color value = {})
        : r(owner, value.r), g(owner, value.g), b(owner, value.b), a(owner, value.a) {}
    Marked(const Marked&) = default;
    Marked& operator=(const Marked& other) { return *this = Color(other); }
    Marked& operator=(Color value) {
        r.MarkOwner(detail::AnyChanged(r.Set(value.r), g.Set(value.g), b.Set(value.b), a.Set(value.a)));
        return *this;
    }
    operator Color() const { return {r, g, b, a}; }
    friend bool operator==(const Marked& one, Color other) { return Color(one) == other; }

    Marked<float, C> r, g, b, a;
};
