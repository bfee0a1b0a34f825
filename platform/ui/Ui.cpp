#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/VisibleHash.h"
#include "platform/ui/PanelManager.h"
#include "platform/util/Log.h"

namespace {
bool TakesInput(const Behaviour& control, bool interactable) {
    if (!interactable || !control.isActiveAndEnabled()) return false;
    const PanelManager* panels = PanelManager::instance;
    return !panels || !panels->IsHiding(control.gameObject());
}
} // namespace

bool Button::Pressable() const { return TakesInput(*this, interactable); }

bool Slider::Draggable() const { return TakesInput(*this, interactable); }

void Slider::SetValue(float newValue) {
    if (std::isnan(newValue)) {
        LogWarning("Slider: refused a NaN value; it stays " + std::to_string(value_));
        return;
    }
    const float clamped = std::clamp(newValue, min_, max_);
    if (clamped == value_) return;
    value_ = clamped;
    onValueChanged.Invoke(value_);
}

void Slider::SetRange(float min, float max) {
    if (std::isnan(min) || std::isnan(max)) {
        LogWarning("Slider: refused a NaN bound; the range stays " + std::to_string(min_) + ".." +
                   std::to_string(max_));
        return;
    }
    min_ = std::min(min, max);
    max_ = std::max(min, max);
    SetValue(value_);
}

void Text::HashVisible(VisibleHash& hash) const {
    hash.Add(text);
    hash.Add(fontSize);
    hash.Add(maxWidth);
    for (float value : {color.r, color.g, color.b, color.a})
        hash.Add(value);
}

void Image::HashVisible(VisibleHash& hash) const {
    HashSprite(hash, sprite, color);
    hash.Add(size.x);
    hash.Add(size.y);
}

void Button::HashVisible(VisibleHash& hash) const { hash.Add(interactable); }

void Slider::HashVisible(VisibleHash& hash) const {
    for (float number : {value_, min_, max_})
        hash.Add(number);
    hash.Add(interactable);
}

// A handle, so a control destroyed after it was pressed reads as nothing selected.
GameObject* EventSystem::currentSelectedGameObject() {
    return Engine::Exists() ? Engine::Instance().input().selected.get() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) { Engine::Instance().input().selected = object; }
