#pragma once

#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Marked.h"
#include "platform/engine/Math.h"
#include "platform/engine/Picture.h"

// An image reference. A scene image is known by `name` and the backend supplies its pixels; a
// downloaded picture carries its own pixels. An empty sprite (no name, no picture) draws nothing.
struct Sprite {
    std::string name;
    std::shared_ptr<const Picture> picture; // null for scene images
    Vec2 pivot{0.5f, 0.5f};                 // the point placed at the object's position

    // A sprite covering the whole of `picture`, pivoted at `pivot`.
    static Sprite Create(Picture picture, Vec2 pivot);
    // True when the sprite names or carries an image.
    bool IsSet() const { return !name.empty() || picture != nullptr; }
};

// A sprite as a drawn field: its parts are written one by one too (`sprite.name = "back"`).
template <Change C> class Marked<Sprite, C> {
public:
    Marked(Markable& owner, Sprite value = {})
        : name(owner, std::move(value.name)), picture(owner, std::move(value.picture)), pivot(owner, value.pivot) {}
    Marked(const Marked&) = default;
    Marked& operator=(const Marked& other) { return *this = Sprite(other); }
    Marked& operator=(Sprite value) {
        name.MarkOwner(detail::AnyChanged(name.Set(std::move(value.name)), picture.Set(std::move(value.picture)),
                                          pivot.x.Set(value.pivot.x), pivot.y.Set(value.pivot.y)));
        return *this;
    }
    operator Sprite() const { return {name, picture, pivot}; }
    bool IsSet() const { return !name.empty() || picture; }

    Marked<std::string, C> name;
    Marked<std::shared_ptr<const Picture>, C> picture;
    Marked<Vec2, C> pivot;
};

// Draws a sprite at its object's world transform. Layers draw in the order the backend lists
// them; within a layer, lower sortingOrder draws first.
class SpriteRenderer : public Behaviour {
public:
    Marked<Sprite, Change::Look> sprite{*this};
    Marked<Color, Change::Look> color{*this}; // tint, multiplied with the image; white leaves it as is
    Marked<std::string, Change::Order> sortingLayerName{*this, "Default"};
    Marked<int, Change::Order> sortingOrder{*this, 0};
};
