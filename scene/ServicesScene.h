#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Ui.h"
#include "scene/SceneParts.h"
#include "services/AdsManager.h"
#include "services/GameMoreApp.h"
#include "services/LumoSDK.h"
#include "services/TrackingManager.h"

// What BuildServices made, for the shell's part to wire into its own fields: the more-apps panel
// (UIController.moreAppsPanel, shown by OnClickMoreApps) with the close button that should run
// OnClickExitMoreApps, and the cross-promotion object whose `countMoreApp` the shell points at its
// counter text.
struct ServicesParts {
    Ref<LumoSDK> sdk;
    Ref<AdsManager> ads;
    Ref<TrackingManager> tracking;
    Ref<GameMoreApp> moreApps;
    Ref<GameObject> moreAppsPanel; // "MoreAppsPanel", registered hidden
    Ref<Button> closeMoreApps;     // on the more-apps panel; bound to nothing here
    Ref<GameObject> oneAppPanel;   // "OneAppPanel", registered hidden
};

// Inside a scene build: the SDK facade with its implementation template (LumoSDKV1), the ads
// manager with the scene's ad ids, the tracking manager with its analytics-client template, the
// cross-promotion object, and the panels "MoreAppsPanel" (eight app slots) and "OneAppPanel" under
// `parts.canvas`, registered with `parts.panels` in category "Uncategorized".
ServicesParts BuildServices(SceneParts& parts);
