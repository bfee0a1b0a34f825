#pragma once

#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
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

// Draws a sprite at its object's world transform. Layers draw in the order the backend lists
// them; within a layer, lower sortingOrder draws first.
class SpriteRenderer : public Behaviour {
public:
    Sprite sprite;
    Color color; // tint, multiplied with the image; white leaves it as is
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    void HashVisible(VisibleHash& hash) const override;
};

// Adds a sprite's look (image, picture, pivot) and a tint to a frame's digest.
void HashSprite(VisibleHash& hash, const Sprite& sprite, Color color);
