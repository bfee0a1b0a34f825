#include "platform/ui/Input.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"

namespace {
void Press(Button& target, Key key) {
    Ref<Button> button(&target);
    // Gathered first: a handler may add behaviours to the object.
    std::vector<Ref<KeyShortcut>> shortcuts;
    for (const auto& behaviour : target.gameObject().behaviours())
        if (auto* shortcut = dynamic_cast<KeyShortcut*>(behaviour.get()); shortcut && shortcut->key == key)
            shortcuts.emplace_back(shortcut);
    for (const Ref<KeyShortcut>& shortcut : shortcuts)
        if (shortcut && shortcut->enabled) shortcut->onPress.Invoke();
    // What onPress did may have closed the button's panel or destroyed it.
    if (!button || !button->Pressable()) return;
    EventSystem::SetSelectedGameObject(&button->gameObject());
    button->onClick.Invoke();
}
} // namespace

bool Input::GetBackKeyDown() {
    if (!Engine::Exists()) return false;
    Engine& engine = Engine::Instance();
    return engine.input().backKeyFrame == engine.clock().frame;
}

void Input::PressBack() {
    PostToMainThread([] {
        // A screen over the game (an ad, a store's dialog) takes Back itself, as another app would.
        if (Button* target = ShortcutTarget(Key::Back)) {
            Press(*target, Key::Back);
            return;
        }
        Engine& engine = Engine::Instance();
        engine.input().backKeyFrame = engine.clock().frame;
    });
}

void Input::PressKey(Key key) {
    PostToMainThread([key] {
        Button* focused = key == Key::Enter || key == Key::Space ? FocusedButton() : nullptr;
        if (Button* target = focused ? focused : ShortcutTarget(key)) Press(*target, key);
        // A press that closed the focused button's panel ends the focus with it.
        FocusedButton();
    });
}

void Input::MoveFocus(FocusMove move) {
    PostToMainThread([move] {
        Button* target = FocusTarget(move);
        Engine::Instance().input().focused = target ? &target->gameObject() : nullptr;
    });
}

void Input::Click(Ref<Button> button) {
    PostToMainThread([button] {
        Engine::Instance().input().focused = nullptr;
        Button* target = button;
        if (!target || !target->Pressable()) return;
        EventSystem::SetSelectedGameObject(&target->gameObject());
        target->onClick.Invoke();
    });
}

void Input::DragSlider(Ref<Slider> slider, float value) {
    PostToMainThread([slider, value] {
        Engine::Instance().input().focused = nullptr;
        Slider* target = slider;
        if (!target || !target->Draggable()) return;
        EventSystem::SetSelectedGameObject(&target->gameObject());
        target->SetValue(value);
    });
}
