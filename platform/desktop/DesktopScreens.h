#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Ui.h"

// The screens the desktop simulators put over the game (an ad, the sign-in dialog, the
// leaderboard), made of engine UI objects so they show in the window and can be pressed in
// headless tests. A screen is a root object that survives scene loads and is drawn over
// everything made before it. Main thread only; needs a live engine.

// The owner of a screen's button handlers and of the sequences its simulator runs.
class DesktopScreen : public Behaviour {};

struct ScreenButton {
    std::string caption;
    std::function<void()> onClick;
};

// A screen covering the canvas: a title, lines of text under it, and buttons along the bottom, the
// last of which the Back key presses. Destroy its object to take it away.
DesktopScreen& OpenDesktopScreen(const std::string& name, const std::string& title,
                                 const std::vector<std::string>& lines, const std::vector<ScreenButton>& buttons);

// The text of line `index` of a screen made by OpenDesktopScreen, for updates (a countdown).
Text* ScreenLine(DesktopScreen& screen, int index);
// The button with this caption on the screen, or nullptr.
Button* ScreenButtonWithCaption(DesktopScreen& screen, const std::string& caption);

// Takes away the screen whose button the player just pressed (the UI's selected control).
void CloseSelectedScreen();

// An owner for work that has no screen (loads in flight): one hidden object per engine, made on
// first use and kept through scene loads.
DesktopScreen& DesktopSimulatorOwner();
