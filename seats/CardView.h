#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Sprite.h"

class GameObject;

// One card object: a single image showing the card's back or its face, with a tint, a draw order,
// a position, a tilt and a scale. It knows nothing of card rules; its card code is its object
// name. Needs a SpriteRenderer on the same object.
class CardView : public Behaviour {
public:
    // The normal tint, and the tint of a folded or losing seat's cards.
    static constexpr Color kWhite{1, 1, 1, 1};
    static constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};

    Sprite back;
    Sprite up;
    // Set once ShowCard has turned the card face up; cleared by Reset.
    bool show = false;

    // Stores both images, shows the back and names the card object after the face image.
    void SetValue(const Sprite& back, const Sprite& up);
    // Grey and face down (a folded seat's cards); `show` stays as it was.
    void OffCard();
    // Turns the card face up with ShowCardPlayer, once: nothing while `show` is set.
    void ShowCard();
    // The flip: the width shrinks to 0 over 0.3 s; 0.2 s in, the face shows and the width grows
    // back to 1 over 0.3 s (the two overlap by 0.1 s).
    Sequence ShowCardPlayer();
    // The same flip ending 1.4 times as wide, for the community cards; it leaves `show` alone.
    Sequence ShowCardExtend();
    // Over 0.4 s: to world point `pos`, to a tilt of `angle` degrees (from the current angle value,
    // not by the shortest turn) and to scale 1.
    void MoveTo(Vec3 pos, float angle);
    // Face down, normal tint, last child of `parent` at the world position it had.
    void Reset(GameObject* parent);
    // The draw order within the card's draw layer.
    void SetLayer(int layer);
    // The card's image renderer.
    SpriteRenderer& Image() const;

private:
    Sequence Flip(float width);
};
