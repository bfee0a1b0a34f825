#include "platform/ui/Input.h"

#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"

namespace {
bool TakesInput(const Behaviour& control, bool interactable) { return interactable && control.isActiveAndEnabled(); }
} // namespace

bool Input::GetBackKeyDown() {
    if (!Engine::Exists()) return false;
    Engine& engine = Engine::Instance();
    return engine.input().backKeyFrame == engine.clock().frame;
}

void Input::PressBack() {
    PostToMainThread([] {
        Engine& engine = Engine::Instance();
        engine.input().backKeyFrame = engine.clock().frame;
    });
}

void Input::Click(Ref<Button> button) {
    PostToMainThread([button] {
        Button* target = button;
        if (!target || !TakesInput(*target, target->interactable)) return;
        EventSystem::SetSelectedGameObject(&target->gameObject());
        target->onClick.Invoke();
    });
}

void Input::DragSlider(Ref<Slider> slider, float value) {
    PostToMainThread([slider, value] {
        Slider* target = slider;
        if (!target || !TakesInput(*target, target->interactable)) return;
        EventSystem::SetSelectedGameObject(&target->gameObject());
        target->SetValue(value);
    });
}
