#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"
#include "platform/ui/Ui.h"
#include "platform/util/Json.h"

// One promoted app of the cross-promotion document. Members are matched by exact name.
struct crossData {
    std::string name;
    std::string name_vi;    // shown under its slot and in the single-app panel
    std::string packageUrl; // the app's store package id
    std::string ads_l;
    std::string ads_p;
    std::string icon512;
    std::string icon256;
    std::string icon128; // the icon that is downloaded and shown
};
void ReadFields(JsonFields& json, crossData& record);

// How the panels use the document.
struct configData {
    bool slideCross = false;
    int slideInterval = 0; // seconds between two offers of the single-app panel; 0 or less: never
};
void ReadFields(JsonFields& json, configData& record);

// The cross-promotion document as the server sends it.
struct App {
    bool result = false;
    std::string message;
    std::vector<::crossData> crossData; // in the server's order until shuffled
    ::configData configData;

    // Swaps each of the first n / 2 entries with one drawn from all n (Platform().random). Not a
    // uniform permutation, and one app stays where it is.
    void ShuffleApps();
};
void ReadFields(JsonFields& json, App& record);

// The more-apps panel and the single-app panel "OneAppPanel", filled from the document fetched
// once per run from moreAppsServer + "/z/" + storePackageId; a build that sets neither fetches
// nothing, and the panels stay empty. Store pages open as "market://details?id=" + packageUrl, only
// for a valid package id. Main thread only.
class GameMoreApp : public Behaviour {
public:
    // A picture wider or taller than this is not used as an icon.
    static constexpr int kMaxIconSide = 1024;

    // The live cross-promotion object; nullptr when there is none.
    static GameMoreApp* instance;

    bool isShowOneApp = false;   // the single-app panel is ready to be offered
    float timeShowOneApp = 0;    // seconds between offers; 0 until the document has loaded
    Ref<GameObject> boxMoreApps; // its children are the slots: an Image (and a Button), a Text as child 0
    std::optional<App> apps;     // the loaded document
    Ref<Button> btnOneApp;       // its Image shows the promoted app's icon
    Ref<Text> txtAppName;
    ::crossData crossData; // the app the single-app panel promotes
    // The shell's app counter (UIController.countMoreApp); written by SetTextLoadMoreApp.
    Ref<Text> countMoreApp;

    // Offers "OneAppPanel" when it is ready and the network is reachable.
    void ShowOneApp();
    // Writes the number of apps listed in the panel into countMoreApp: "0" offline or before the
    // document loads.
    void SetTextLoadMoreApp();
    // A tap on a slot (the selected control): opens the store page of the app shown there.
    void onClickApp();
    // A tap on the single-app panel's button: opens the promoted app's store page.
    void onClickOneApp();
    // Hides "OneAppPanel" with its transition.
    void onClickCloseOneApp();

    // Fetches and applies the document.
    Sequence LoadDataMoreApp();
    // Downloads the picture at `url` into `img` and shows img's object; a failure leaves it as it was.
    Sequence SetImage(Ref<Image> img, std::string url);
    // Makes the single-app panel ready after `time` seconds of game time.
    Sequence SetShowOneApp(float time);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The slots under boxMoreApps, in order.
    int SlotCount() const;
};
