#pragma once

#include "platform/ui/Ui.h"

// The keyboard's way around a screen, as a desktop player expects it: Tab and the arrows move a focus
// between the buttons a tap could reach now (ReachableButtons), and Enter or Space press the focused
// one (Input::PressKey). No button has the focus until the player moves it, so a player who only taps
// never sees it; a tap ends it.
enum class FocusMove { Next, Previous, Left, Right, Up, Down };

// The focused button while a tap could still reach it. Once out of reach (its panel closed or
// covered) the focus ends here and then, so a panel that comes back has none: nullptr.
Button* FocusedButton();

// Where `move` takes the focus now. From no focus, any move goes to the button Enter would press
// (ShortcutTarget(Key::Enter)), or else to the first in reading order. Next and Previous go round the
// reachable buttons in reading order (rows from the top, each from the left); an arrow goes to the
// nearest button that way, or stays where it is. nullptr when no button is reachable.
Button* FocusTarget(FocusMove move);
