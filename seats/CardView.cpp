#include "seats/CardView.h"

#include "platform/engine/GameObject.h"

void CardView::SetValue(const Sprite& back, const Sprite& up) {
    this->back = back;
    this->up = up;
    Image().sprite = back;
    gameObject().name = up.name;
}

void CardView::Reset(GameObject* parent) {
    show = false;
    Image().sprite = back;
    Image().color = Color{1, 1, 1, 1};
    gameObject().SetParent(parent, true);
}

void CardView::SetLayer(int layer) { Image().sortingOrder = layer; }

SpriteRenderer& CardView::Image() const { return *gameObject().GetComponent<SpriteRenderer>(); }
