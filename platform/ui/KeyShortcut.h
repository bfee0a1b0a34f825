#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/ui/Ui.h"

// The keys a shortcut can be bound to: the letters, the two that confirm, and the phone's Back key
// (Escape on a desktop; Input::PressBack gives it to a shortcut before the game sees it).
enum class Key { A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z, Enter, Space, Back };

// The key as a key cap reads: the letter, or "Enter", "Space", "Esc".
std::string KeyName(Key key);

// A key that presses the button on this object, as a tap at the button's centre would (Input::PressKey
// delivers it). An object may carry several, one per key. Disabled, it answers no key.
class KeyShortcut : public Behaviour {
public:
    Key key = Key::Enter;
    // Runs just before the button's onClick, for a key that means more than the tap does (all-in
    // is the slider at its far right, then the raise).
    UiEvent<> onPress;
};

// The buttons a tap could reach now: the live ones that are Pressable and not covered at their
// centre by a picture drawn above them, the one drawn last first.
std::vector<Button*> ReachableButtons();

// The button a press of `key` would reach now: the first of ReachableButtons carrying an enabled
// shortcut for it. nullptr when there is none.
Button* ShortcutTarget(Key key);
