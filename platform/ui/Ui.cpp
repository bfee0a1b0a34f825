/*
 * Decides whether a control takes input and keeps a slider's value inside its range. Buttons and
 * sliders share one test, which also asks the live PanelManager about closing panels. SetRange
 * ends in SetValue, so a value moved by new bounds reaches the handlers as any other change does.
 */
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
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
    // Stored before the handlers run, so one that reads value() sees the new value, and one that
    // sets it again stops at the equality test.
    value_ = clamped;
    Mark(Change::Look);
    onValueChanged.Invoke(value_);
}

void Slider::SetRange(float min, float max) {
    if (std::isnan(min) || std::isnan(max)) {
        LogWarning("Slider: refused a NaN bound; the range stays " + std::to_string(min_) + ".." +
                   std::to_string(max_));
        return;
    }
    if (min_ != std::min(min, max) || max_ != std::max(min, max)) Mark(Change::Look);
    min_ = std::min(min, max);
    max_ = std::max(min, max);
    // With the value at 0.2, SetRange(5, 1) stores 1..5, then this moves the value to 1 and
    // notifies once.
    SetValue(value_);
}

// A handle, so a control destroyed after it was pressed reads as nothing selected.
GameObject* EventSystem::currentSelectedGameObject() {
    return Engine::Exists() ? Engine::Instance().input().selected.get() : nullptr;
}

// Needs a live engine, unlike the getter.
void EventSystem::SetSelectedGameObject(GameObject* object) { Engine::Instance().input().selected = object; }
