/*
 * Fetches a list of promoted apps once at start, shuffles it, and uses it to fill the slots of one
 * panel and the single offer of another. The position in the shuffled list ties everything
 * together: slot i shows entry i, and a tap turns the slot's sibling index back into that entry.
 * The single offer alternates between ready and waiting: SetShowOneApp makes it ready, and
 * ShowOneApp spends it and starts the next wait. Downloads and waits run as sequences.
 */
#include "services/GameMoreApp.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Sprite.h"
#include "platform/services/Device.h"
#include "platform/services/Http.h"
#include "platform/services/Platform.h"
#include "platform/ui/PanelManager.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "services/ServicesSettings.h"
#include "services/StoreLinks.h"

GameMoreApp* GameMoreApp::instance = nullptr;

namespace {
constexpr const char* kOneAppPanel = "OneAppPanel";

bool NetworkReachable() {
    Device* device = Platform().device;
    // A platform without a device object counts as offline.
    return device && device->Reachability() != NetworkReachability::NotReachable;
}

PanelManager* Panels() {
    if (!PanelManager::instance) LogError("GameMoreApp: no panel manager for \"OneAppPanel\"");
    return PanelManager::instance;
}
} // namespace

void ReadFields(JsonFields& json, crossData& record) {
    json.Read("name", record.name);
    json.Read("name_vi", record.name_vi);
    json.Read("packageUrl", record.packageUrl);
    json.Read("ads_l", record.ads_l);
    json.Read("ads_p", record.ads_p);
    json.Read("icon512", record.icon512);
    json.Read("icon256", record.icon256);
    json.Read("icon128", record.icon128);
}

void ReadFields(JsonFields& json, configData& record) {
    json.Read("slideCross", record.slideCross);
    json.Read("slideInterval", record.slideInterval);
}

void ReadFields(JsonFields& json, App& record) {
    json.Read("result", record.result);
    json.Read("message", record.message);
    json.Read("crossData", record.crossData);
    json.Read("configData", record.configData);
}

void App::ShuffleApps() {
    RandomSource* random = Platform().random;
    if (!random) {
        LogError("App: no random source; the apps keep the server's order");
        return;
    }
    const int n = static_cast<int>(crossData.size());
    // With n = 5, n / 2 is 2, so entries 0 and 1 each get one swap; with 0 or 1 entries nothing
    // moves.
    for (int i = 0; i < n / 2; ++i) {
        const int j = random->Range(0, n);
        std::swap(crossData[i], crossData[j]);
    }
}

void GameMoreApp::Awake() {
    instance = this;
    timeShowOneApp = 0;
}

void GameMoreApp::Start() {
    if (!ServicesSettings::Current().HasMoreApps())
        Log("GameMoreApp: no cross-promotion server is set; no more apps this run");
    else if (NetworkReachable())
        StartSequence(LoadDataMoreApp());
    isShowOneApp = false;
}

void GameMoreApp::OnDestroy() {
    if (instance == this) instance = nullptr;
}

int GameMoreApp::SlotCount() const { return boxMoreApps ? boxMoreApps->ChildCount() : 0; }

Sequence GameMoreApp::LoadDataMoreApp() {
    const ServicesSettings& settings = ServicesSettings::Current();
    HttpResult result = co_await DownloadText(settings.moreAppsServer + "/z/" + settings.storePackageId);
    if (!result.ok) {
        Log("GameMoreApp: no more-apps document this run");
        co_return;
    }
    apps = ReadJson<App>(result.body);
    if (!apps) {
        Log("GameMoreApp: the more-apps document could not be read; no apps this run");
        co_return;
    }
    // Must come before the slots are filled: reordering later would make taps open a different app
    // from the one shown.
    apps->ShuffleApps();
    // Reads apps, so it can give the real count only once the document is stored.
    SetTextLoadMoreApp();

    const int slots = SlotCount();
    const int count = static_cast<int>(apps->crossData.size());
    for (int i = 0; i < slots; ++i) {
        GameObject* slot = boxMoreApps->GetChild(i);
        if (i >= count) {
            slot->SetActive(false);
            break;
        }
        const ::crossData& entry = apps->crossData[i];
        if (entry.icon128.empty()) continue;
        // Not awaited: each icon downloads in its own sequence, and the names appear without
        // waiting for the pictures.
        StartSequence(SetImage(slot->GetComponent<Image>(), entry.icon128));
        if (slot->ChildCount() > 0)
            if (Text* name = slot->GetChild(0)->GetComponent<Text>()) name->text = entry.name_vi;
    }

    timeShowOneApp = static_cast<float>(apps->configData.slideInterval);
    // The first offer has no delay; the interval applies between later ones. An interval of 0 or
    // less never starts the cycle.
    if (timeShowOneApp > 0) StartSequence(SetShowOneApp(0));
}

// Both parameters are taken by value, so the coroutine keeps its own copies across the download; a
// reference could dangle by then.
Sequence GameMoreApp::SetImage(Ref<Image> img, std::string url) {
    std::optional<Picture> picture = co_await DownloadPicture(url);
    if (!picture || !img) co_return;
    // An icon is drawn small; a huge picture only costs memory and upload time.
    if (picture->width > kMaxIconSide || picture->height > kMaxIconSide) {
        LogWarning("GameMoreApp: an icon of " + std::to_string(picture->width) + " x " +
                   std::to_string(picture->height) + " is too large to use");
        co_return;
    }
    img->gameObject().SetActive(true);
    img->sprite = Sprite::Create(std::move(*picture), {0.5f, 0.5f});
}

Sequence GameMoreApp::SetShowOneApp(float time) {
    co_await Wait(time);
    // A document without apps has nothing to promote: the panel never becomes ready.
    if (!apps || apps->crossData.empty()) co_return;
    isShowOneApp = true;
    // The list is shuffled only when it loads, so front() is the same app at every offer. The copy
    // is what onClickOneApp opens.
    crossData = apps->crossData.front();
    if (btnOneApp) StartSequence(SetImage(btnOneApp->gameObject().GetComponent<Image>(), crossData.icon128));
    if (txtAppName) txtAppName->text = crossData.name_vi;
}

void GameMoreApp::ShowOneApp() {
    if (!NetworkReachable()) return;
    if (!isShowOneApp || timeShowOneApp <= 0) return;
    // Spent before the panel opens, so further calls do nothing until SetShowOneApp has waited
    // again. With an interval of 30 the wait runs from this moment, not from the panel's closing.
    isShowOneApp = false;
    if (PanelManager* panels = Panels()) panels->Show(kOneAppPanel, PanelManager::kUncategorized);
    StartSequence(SetShowOneApp(timeShowOneApp));
}

void GameMoreApp::SetTextLoadMoreApp() {
    if (!countMoreApp) return;
    // The apps the panel actually lists, not its slots less one.
    std::size_t listed = 0;
    // With 12 apps and 8 slots this gives 8; with 3 apps it gives 3.
    if (NetworkReachable() && apps) listed = std::min(apps->crossData.size(), static_cast<std::size_t>(SlotCount()));
    countMoreApp->text = std::to_string(listed);
}

void GameMoreApp::onClickApp() {
    GameObject* selected = EventSystem::currentSelectedGameObject();
    if (!selected || !apps) return;
    const int index = selected->GetSiblingIndex();
    // A slot past the end of the list has no app behind it, so its tap is ignored.
    if (index < 0 || index >= static_cast<int>(apps->crossData.size())) return;
    OpenStorePage(apps->crossData[index].packageUrl);
}

void GameMoreApp::onClickOneApp() { OpenStorePage(crossData.packageUrl); }

void GameMoreApp::onClickCloseOneApp() {
    if (PanelManager* panels = Panels()) panels->Hide(kOneAppPanel, false);
}
