#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Sprite.h"

class GameObject;

// One card object: a single image showing the card's back or its face. It knows nothing of card
// rules; its card code is its object name. Needs a SpriteRenderer on the same object.
class CardView : public Behaviour {
public:
    Sprite back;
    Sprite up;
    bool show = false;

    // Stores both images, shows the back and names the card object after the face image.
    void SetValue(const Sprite& back, const Sprite& up);
    // Face down, normal tint, last child of `parent` at the world position it had.
    void Reset(GameObject* parent);
    // The draw order within the card's draw layer.
    void SetLayer(int layer);

private:
    SpriteRenderer& Image() const;
};
