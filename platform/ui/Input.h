#pragma once

#include "platform/engine/Ref.h"
#include "platform/ui/KeyFocus.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/Ui.h"

// The player's input, as a backend (the SDL window, the test harness) reports it to the live
// engine, on the main thread. Each tap, drag and Back press is delivered at the start of the next
// frame, before any Update, in the order reported.
namespace Input {
// True during the whole of the one frame a Back press (Escape on desktop) was delivered in, and
// false again from the next frame on. A press a Key::Back shortcut took is not seen here.
bool GetBackKeyDown();

// Reports a press of the phone's Back key. On delivery the button ShortcutTarget(Key::Back) names
// then, if any, gets it as PressKey(Key::Back) would; otherwise GetBackKeyDown sees it.
void PressBack();
// Reports a press of `key`. On delivery the button ShortcutTarget(key) names then, if any, gets it:
// its shortcut's onPress runs, then the button becomes the selected control and its onClick runs,
// once, as a tap's does. Enter and Space go to the focused button instead while there is one
// (FocusedButton). With no such button the press is dropped.
void PressKey(Key key);
// Reports a press of Tab, Shift+Tab or an arrow. On delivery the focus goes to FocusTarget(move).
void MoveFocus(FocusMove move);
// Reports a tap that landed on `button`. On delivery the keyboard's focus ends (the player is back
// on the pointer); then the button becomes the selected control and its onClick runs, provided it
// still lives and is Pressable; otherwise the tap is dropped.
void Click(Ref<Button> button);
// Reports the player dragging `slider` to `value`. On delivery the keyboard's focus ends; then, if
// it still lives and is Draggable, the slider becomes the selected control and takes the value as
// Slider::SetValue does.
void DragSlider(Ref<Slider> slider, float value);
} // namespace Input
