#pragma once

#include "platform/engine/Ref.h"
#include "scene/SceneParts.h"
#include "scene/ServicesScene.h"
#include "shell/NameController.h"
#include "shell/SoundController.h"
#include "shell/UIController.h"

// What BuildShell made.
struct ShellParts {
    Ref<UIController> ui;
    Ref<NameController> names;
    Ref<SoundController> sound;
    Ref<GameObject> overlay; // "Overlay", the shade under every modal panel
};

// Inside a scene build, after BuildTable: the screen controller, the bots' names with eight avatar
// pictures ("avatar_0".."avatar_7"), the sound switch with its nine clip slots, and the screens and
// modal panels under `parts.canvas` ("StartPanel", "PlayingPanel", "Overlay", "ChooseOptionPanel",
// "ThongBaoTienCuocPanel", "PausedPanel", "HistoryPanel", "HandPanel", "StatsPanel", "StatsResetPanel", "GuidePanel",
// "QuitPanel", "MoneyDonatePanel", "MoneyVideoPanel"), registered with `parts.panels` in category "Uncategorized"; only
// the start screen shows. Wires `parts.table->uiController` and `parts.table->nameControler`. Every button plays the
// click sound before its handler.
ShellParts BuildShell(SceneParts& parts);

// The services' part of the screens: the more-apps panel the Back key closes, its close button, and
// the app counter on the start screen's more-apps button. The more-apps panel draws over the shade;
// the single-app panel under it, over the start screen and the table.
void ConnectShellToServices(const ShellParts& shell, const ServicesParts& services);
