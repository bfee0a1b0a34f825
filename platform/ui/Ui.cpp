#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Ref.h"
#include "platform/util/Log.h"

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

namespace {
// A handle, so a control destroyed after it was pressed reads as nothing selected.
Ref<GameObject> selected;
} // namespace

GameObject* EventSystem::currentSelectedGameObject() { return selected; }

void EventSystem::SetSelectedGameObject(GameObject* object) { selected = object; }
