#pragma once

#include <array>

#include "money_view/BettingController.h"
#include "money_view/BettingScreen.h"
#include "money_view/InGameScreen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PanelManager.h"
#include "scene/ScreenFit.h"
#include "seats/PlayerView.h"
#include "table/TableController.h"

// What the table scene's build has made when it hands over to the shell's and the services' parts
// (ShellScene.h, ServicesScene.h), which add their controllers and panels and wire themselves in.
struct SceneParts {
    Ref<TableController> table;
    Ref<InGameScreen> inGame;
    Ref<BettingController> betting;
    Ref<BettingScreen> bettingScreen;
    Ref<PanelManager> panels;
    std::array<Ref<PlayerView>, 6> seats; // by scene position; 0 is the human's, "Player1"
    Ref<GameObject> canvas;               // the UI root: every panel goes under it
    Ref<ScreenFit> fit;                   // what keeps to the screen's sides and edges is pinned here
    Ref<GameObject> dealButton;           // "ChiaBai", the deal button (the replay button of the screens)
};
