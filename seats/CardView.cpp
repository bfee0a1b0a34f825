/*
 * Shows a card by swapping the sprite of one renderer, and animates it with tweens on its object.
 * SetValue has to supply both images before a flip or a fold can show them. Reset readies the card
 * for another deal.
 */
#include "seats/CardView.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Tween.h"

namespace {
constexpr float kMoveSeconds = 0.4f;
constexpr float kFlipHalfSeconds = 0.3f;
constexpr float kFaceShowsAfter = 0.2f;
} // namespace

void CardView::SetValue(const Sprite& back, const Sprite& up) {
    this->back = back;
    this->up = up;
    Image().sprite = back;
    gameObject().name = up.name;
}

void CardView::OffCard() {
    Image().color = kGrey;
    Image().sprite = back;
}

void CardView::ShowCard() {
    if (show) return;
    StartSequence(ShowCardPlayer());
    // Set as the flip starts, not when it ends, so a second call during the flip does not start
    // another.
    show = true;
}

Sequence CardView::ShowCardPlayer() { return Flip(1); }

Sequence CardView::ShowCardExtend() { return Flip(1.4f); }

Sequence CardView::Flip(float width) {
    Tween::ScaleX(&gameObject(), 0, kFlipHalfSeconds);
    co_await Wait(kFaceShowsAfter);
    Tween::ScaleX(&gameObject(), width, kFlipHalfSeconds);
    Image().sprite = up;
}

void CardView::MoveTo(Vec3 pos, float angle) {
    Tween::Move(&gameObject(), pos, kMoveSeconds);
    Tween::Rotate(&gameObject(), angle, kMoveSeconds);
    // Also undoes the 1.4 width that ShowCardExtend leaves on a community card.
    Tween::Scale(&gameObject(), 1, kMoveSeconds);
}

void CardView::Reset(GameObject* parent) {
    show = false;
    Image().sprite = back;
    Image().color = kWhite;
    gameObject().SetParent(parent, true);
}

void CardView::SetLayer(int layer) { Image().sortingOrder = layer; }

SpriteRenderer& CardView::Image() const { return *gameObject().GetComponent<SpriteRenderer>(); }
