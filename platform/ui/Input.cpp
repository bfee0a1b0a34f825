#include "platform/ui/Input.h"

#include <cstdint>

#include "platform/engine/MainThread.h"

namespace {
bool backKeyDown = false;
// Counts delivered presses, so the reset queued by one press cannot cancel a later one.
std::uint64_t backPresses = 0;

bool TakesInput(const Behaviour& control, bool interactable) { return interactable && control.isActiveAndEnabled(); }
} // namespace

bool Input::GetBackKeyDown() { return backKeyDown; }

void Input::PressBack() {
    PostToMainThread([] {
        backKeyDown = true;
        const std::uint64_t press = ++backPresses;
        // Work posted while the queue drains runs at the next frame's drain, before that frame's
        // Updates: the flag lasts exactly this one frame.
        PostToMainThread([press] {
            if (backPresses == press) backKeyDown = false;
        });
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
