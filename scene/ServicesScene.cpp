#include "scene/ServicesScene.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/PanelManager.h"
#include "platform/util/Log.h"
#include "scene/Layout.h"
#include "scene/Widgets.h"
#include "services/AnalyticsTracker.h"
#include "services/LumoSDKV1.h"

namespace {

// The ad units of the game. Only the network's client reads them.
constexpr const char* kAndroidAppId = "ca-app-pub-0000000000000000~1000000001";
constexpr const char* kAndroidBannerId = "ca-app-pub-0000000000000000/2000000001";
constexpr const char* kAndroidFullscreenId = "ca-app-pub-0000000000000000/3000000001";
constexpr const char* kAndroidVideoId = "ca-app-pub-0000000000000000/4000000001";
constexpr const char* kIosAppId = "ca-app-pub-0000000000000000~1000000002";
constexpr const char* kIosBannerId = "ca-app-pub-0000000000000000/2000000002";
constexpr const char* kIosFullscreenId = "ca-app-pub-0000000000000000/3000000002";
constexpr const char* kIosVideoId = "ca-app-pub-0000000000000000/4000000002";

constexpr Color kPanelColor{0.09f, 0.16f, 0.13f, 0.96f};
constexpr Color kSlotColor{1, 1, 1, 1};
constexpr Color kTitleColor{1.0f, 0.84f, 0.25f, 1};
constexpr Color kButtonColor{0.96f, 0.76f, 0.2f, 1};
constexpr Color kButtonInk{0.15f, 0.1f, 0.02f, 1};

// Two rows of four on the more-apps panel.
constexpr int kSlotColumns = 4;
constexpr int kSlotRows = 2;
constexpr float kSlotSpacingX = 3.0f;
constexpr float kSlotSpacingY = 2.7f;
constexpr Vec2 kIconSize{1.6f, 1.6f};
constexpr float kNameDrop = 1.1f;
// Under each icon, a strip as wide as its column holds the app's name, drawn smaller or cut short
// to fit; a tap on it opens the app as the icon does.
constexpr Vec2 kNameStrip{2.8f, 0.5f};

// A button with a caption whose handler the caller (or another part of the scene) binds.
Button& AddPlainButton(GameObject& parent, const std::string& name, Vec3 position, Vec2 size,
                       const std::string& caption, int fontSize) {
    Image& box = AddImage(parent, name, position, size, kButtonColor);
    Button& button = box.gameObject().AddComponent<Button>();
    AddText(box.gameObject(), "Text", {0, 0, 0}, caption, fontSize, kButtonInk);
    return button;
}

// The grid of app slots. Each starts hidden and shows once its icon has arrived, so a slot the
// document does not fill never shows as an empty box.
GameObject& BuildMoreAppsPanel(GameObject& canvas, GameMoreApp& moreApps, ServicesParts& made) {
    Image& panel = AddImage(canvas, "MoreAppsPanel", {0, 0, 0}, {12.5f, 8.6f}, kPanelColor);
    GameObject& root = panel.gameObject();
    AddText(root, "Title", {0, 3.6f, 0}, "Ứng dụng khác", 30, kTitleColor);

    GameObject& box = NewGameObject("BoxMoreApps", &root);
    box.localPosition = {0, 0.55f, 0};
    Ref<GameMoreApp> target = moreApps;
    for (int row = 0; row < kSlotRows; ++row)
        for (int column = 0; column < kSlotColumns; ++column) {
            const int index = row * kSlotColumns + column;
            const Vec3 position{(column - (kSlotColumns - 1) / 2.0f) * kSlotSpacingX,
                                ((kSlotRows - 1) / 2.0f - row) * kSlotSpacingY, 0};
            Image& icon = AddImage(box, "App" + std::to_string(index + 1), position, kIconSize, kSlotColor);
            icon.gameObject().AddComponent<Button>().onClick.AddListener(moreApps, [target] { target->onClickApp(); });
            // The slot's name is its first child: the cross-promotion object writes it there.
            GameObject& name = AddText(icon.gameObject(), "Name", {0, -kNameDrop, 0}, "", kReadType + 2).gameObject();
            name.GetComponent<Text>()->maxWidth = kNameStrip.x - 0.1f;
            name.AddComponent<Image>().size = kNameStrip;
            name.GetComponent<Image>()->color = {0, 0, 0, 0};
            icon.gameObject().SetActive(false);
        }
    moreApps.boxMoreApps = box;

    made.closeMoreApps = AddPlainButton(root, "Close", {0, -3.45f, 0}, kButton, "Đóng", 20);
    AddShortcut(*made.closeMoreApps, Key::Enter);
    root.SetActive(false);
    return root;
}

// A card in the lower right corner, where the betting panel opens during a hand: it covers no seat
// and no button of the table or of the start screen. The icon opens the app's page.
GameObject& BuildOneAppPanel(GameObject& canvas, GameMoreApp& moreApps) {
    Image& panel = AddImage(canvas, "OneAppPanel", InCorner(kOneAppPanelSize), kOneAppPanelSize, kPanelColor);
    GameObject& root = panel.gameObject();
    Ref<GameMoreApp> target = moreApps;
    // The icon on the left, the close button on the right, the title over the app's name between.
    constexpr float kIcon = kTap;
    const float left = -kOneAppPanelSize.x / 2 + 0.15f, right = kOneAppPanelSize.x / 2 - 0.15f;
    Image& icon = AddImage(root, "BtnOneApp", {left + kIcon / 2, 0, 0}, {kIcon, kIcon}, kSlotColor);
    Button& open = icon.gameObject().AddComponent<Button>();
    open.onClick.AddListener(moreApps, [target] { target->onClickOneApp(); });
    moreApps.btnOneApp = open;
    constexpr float kBeside = 0.15f;
    const float middle = (left + kIcon + right - kTap) / 2, width = right - kTap - left - kIcon - 2 * kBeside;
    AddText(root, "Title", {middle, 0.33f, 0}, "Có thể bạn thích", kReadType, kTitleColor).maxWidth = width;
    moreApps.txtAppName = AddText(root, "TxtAppName", {middle, -0.33f, 0}, "", kReadType);
    moreApps.txtAppName->maxWidth = width;

    Button& close = AddPlainButton(root, "Close", {right - kTap / 2, 0, 0}, kSquareButton, "×", 24);
    close.onClick.AddListener(moreApps, [target] { target->onClickCloseOneApp(); });
    root.SetActive(false);
    return root;
}

} // namespace

ServicesParts BuildServices(SceneParts& parts) {
    ServicesParts made;

    LumoSDK& sdk = NewGameObject("LumoSDK").AddComponent<LumoSDK>();
    sdk.lumoPrefab = Template{"LumoSDKV1", [](GameObject& object) { object.AddComponent<LumoSDKV1>(); }};
    made.sdk = sdk;

    AdsManager& ads = NewGameObject("AdsManager").AddComponent<AdsManager>();
    ads.AndroidAdmobAppId = kAndroidAppId;
    ads.AndroidAdmobBannerAdsId = kAndroidBannerId;
    ads.AndroidAdmobFullscreenAdsId = kAndroidFullscreenId;
    ads.AndroidAdmobVideoAdsId = kAndroidVideoId;
    ads.IOSAdmobAppId = kIosAppId;
    ads.IOSAdmobBannerAdsId = kIosBannerId;
    ads.IOSAdmobFullscreenAdsId = kIosFullscreenId;
    ads.IOSAdmobVideoAdsId = kIosVideoId;
    ads.useVideoReward = true;
    made.ads = ads;

    TrackingManager& tracking = NewGameObject("TrackingManager").AddComponent<TrackingManager>();
    tracking.gav4Prefab = Template{"GAv4", [](GameObject& object) { object.AddComponent<AnalyticsTracker>(); }};
    made.tracking = tracking;

    GameMoreApp& moreApps = NewGameObject("GameMoreApp").AddComponent<GameMoreApp>();
    made.moreApps = moreApps;

    if (!parts.canvas) {
        LogError("BuildServices: no canvas; the cross-promotion panels are not built");
        return made;
    }
    GameObject& moreAppsPanel = BuildMoreAppsPanel(*parts.canvas, moreApps, made);
    GameObject& oneAppPanel = BuildOneAppPanel(*parts.canvas, moreApps);
    made.moreAppsPanel = moreAppsPanel;
    made.oneAppPanel = oneAppPanel;
    if (parts.fit) parts.fit->Pin(oneAppPanel, {1, -1});
    if (parts.panels) {
        parts.panels->Register("MoreAppsPanel", moreAppsPanel, PanelManager::kUncategorized);
        parts.panels->Register("OneAppPanel", oneAppPanel, PanelManager::kUncategorized);
    } else {
        LogError("BuildServices: no panel manager; \"MoreAppsPanel\" and \"OneAppPanel\" are not registered");
    }
    return made;
}
