#include "scene/TableScene.h"

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/ui/KeyShortcut.h"
#include "scene/CardDeck.h"
#include "scene/FadingEffect.h"
#include "scene/ServicesScene.h"
#include "scene/ShellScene.h"
#include "scene/Widgets.h"
#include "shell/UIController.h"

namespace {

// The world: a landscape table under a camera of half-height 7.5, the human at the bottom and the
// other places counter-clockwise from the right. The table marks each seat's turn 2.5 units beside
// its cards, on the side facing the middle, with the dealer marker above that spot; so the info
// panel goes on the other side of the cards, or under them where the screen's edge is near.
struct Place {
    Vec3 cards; // where the seat's cards lie
    int direct; // 1 left, 2 right, 0 top or bottom: the way the info panel slides
    Vec3 info;  // the info panel, world units
};
constexpr std::array<Place, 6> kPlaces{{
    {{0, -5.2f, 0}, 0, {3.45f, -5.2f, 0}},
    {{9.5f, -1.8f, 0}, 2, {9.5f, -3.75f, 0}},
    {{9.5f, 4.4f, 0}, 2, {9.5f, 2.35f, 0}},
    {{0.9f, 5.5f, 0}, 0, {4.35f, 5.5f, 0}},
    {{-9.2f, 4.9f, 0}, 1, {-9.2f, 2.85f, 0}},
    {{-9.2f, -1.3f, 0}, 1, {-9.2f, -3.35f, 0}},
}};
constexpr float kOptionRise = 1.4f; // the option text above the cards
constexpr Vec3 kCommunity{-3.4f, 1.0f, 0};
constexpr Vec3 kPotArea{0, -2.4f, 0};
// Under the chips, which land up to 1.3 units above the pot's point.
constexpr Vec3 kPotLabel{0, -2.85f, 0};
constexpr Vec3 kRoundMarker{0, 3.3f, 0};
constexpr Vec3 kOffScreen{0, -20, 0};

// Every widget of the game is laid out on a canvas 10 units high, which the window draws at 1.5
// world units to the canvas unit: a widget that belongs to a world place sits at the place scaled
// by 10 / 15.
constexpr float kWorldToCanvas = 10.0f / 15.0f;
Vec3 OnCanvas(Vec3 world) { return {world.x * kWorldToCanvas, world.y * kWorldToCanvas, 0}; }

// A table button's handler behind the click every button of the game makes; the screens, which
// own the sound, are built after the table, and a table built alone stays silent.
std::function<void()> Clicking(std::function<void()> handler) {
    return [handler = std::move(handler)] {
        if (UIController::instance) UIController::instance->OnClickButton();
        handler();
    };
}

// A keyboard's way to the same button, and its key cap in small type at the button's foot, so the
// player learns the key where they would tap. The caption moves up to make room.
KeyShortcut& AddShortcut(Button& button, Key key) {
    KeyShortcut& shortcut = button.gameObject().AddComponent<KeyShortcut>();
    shortcut.key = key;
    return shortcut;
}
void AddKeyCap(Button& button, Key key) {
    std::string cap = "(";
    cap += KeyName(key);
    cap += ')';
    GameObject& object = button.gameObject();
    const float height = object.GetComponent<Image>()->size.y;
    if (Text* caption = object.GetComponentInChildren<Text>()) caption->gameObject().localPosition.y = height * 0.1f;
    AddText(object, "KeyCap", {0, -height * 0.34f, 0}, cap, 10, {0.15f, 0.1f, 0.02f, 0.8f});
}

constexpr Color kPanelColour{0.05f, 0.12f, 0.09f, 0.9f};
constexpr Color kBettingColour{0.05f, 0.12f, 0.09f, 0.97f};
constexpr Color kGold{1.0f, 0.84f, 0.3f, 1};
constexpr Color kPale{0.86f, 0.93f, 0.88f, 1};

Template SpriteTemplate(std::string name, std::string image, std::string layer) {
    return Template{std::move(name), [image, layer](GameObject& object) {
                        SpriteRenderer& sprite = object.AddComponent<SpriteRenderer>();
                        sprite.sprite = SceneImage(image);
                        sprite.sortingLayerName = layer;
                    }};
}

Template EffectTemplate(std::string name, std::string image, float grow, float seconds) {
    Template sprite = SpriteTemplate(std::move(name), std::move(image), "Effect");
    return Template{std::move(sprite.name), [paint = std::move(sprite.build), grow, seconds](GameObject& object) {
                        paint(object);
                        FadingEffect& effect = object.AddComponent<FadingEffect>();
                        effect.grow = grow;
                        effect.seconds = seconds;
                    }};
}

// One seat: its place in the world, its info panel (name, avatar, stack) and option text on the canvas.
Ref<PlayerView> BuildSeat(int position, GameObject& canvas, TableController& table) {
    const Place& place = kPlaces[position];
    GameObject& seat = NewGameObject("Player" + std::to_string(position + 1));
    seat.localPosition = place.cards;
    PlayerView& view = seat.AddComponent<PlayerView>();
    view.direct = place.direct;
    view.table = Ref<TableSide>(&table);

    Image& info =
        AddImage(canvas, "InfoPlayer" + std::to_string(position + 1), OnCanvas(place.info), {2.8f, 0.9f}, kPanelColour);
    GameObject& panel = info.gameObject();
    view.ui = panel;
    // The bots' pictures come from the identities' pool; the human's is one the pool never hands out.
    view.avatar =
        AddImage(panel, "Avatar", {-0.98f, 0, 0}, {0.72f, 0.72f}, {1, 1, 1, 1}, position == 0 ? "avatar_9" : "");
    view.namePlayer = AddText(panel, "Name", {0.42f, 0.2f, 0}, position == 0 ? "Bạn" : "", 10, kPale);
    view.moneyTxt = AddText(panel, "Money", {0.42f, -0.19f, 0}, "", 12, kGold);
    // The table writes the human's money large (size 25); the panel draws it at a bots' size.
    if (position == 0) view.moneyTxt->gameObject().localScale = {0.6f, 0.6f, 1};
    view.optionTxt = AddText(canvas, "Option" + std::to_string(position + 1),
                             OnCanvas(place.cards + Vec3{0, kOptionRise, 0}), "", 15, {1, 1, 1, 1});
    table.listInfoUI[position] = panel;
    return view;
}

// The human's panel, in the lower right corner clear of the seats and the banner and inside a 4:3
// screen: the raise
// and its slider on top, fold, follow and raise under them with what each costs.
void BuildBettingPanel(GameObject& canvas, PanelManager& panels, BettingScreen& screen) {
    Image& back = AddImage(canvas, "BettingScreenPanel", {5.9f, -4.0f, 0}, {3.8f, 1.9f}, kBettingColour);
    GameObject& panel = back.gameObject();
    Ref<BettingScreen> owner(&screen);
    screen.valueSliderView = AddText(panel, "SliderValue", {-1.05f, 0.58f, 0}, "", 12, kGold);
    GameObject& slider = AddImage(panel, "Slider", {0.92f, 0.58f, 0}, {1.6f, 0.2f}, {0.3f, 0.3f, 0.3f, 1}).gameObject();
    screen.sliderView = slider.AddComponent<Slider>();
    screen.sliderView->onValueChanged.AddListener(screen, [owner](float) { owner->OnSliderChange(); });
    constexpr Vec2 kActionButton{1.15f, 0.6f};
    screen.btnFold = AddButton(panel, "Fold", {-1.27f, -0.12f, 0}, kActionButton, "Úp", screen,
                               Clicking([owner] { owner->OffCard(); }), {0.85f, 0.38f, 0.3f, 1});
    screen.btnTheo = AddButton(panel, "Follow", {0, -0.12f, 0}, kActionButton, "Theo", screen,
                               Clicking([owner] { owner->Follow(); }), {0.45f, 0.78f, 0.45f, 1});
    screen.btnBet =
        AddButton(panel, "Raise", {1.27f, -0.12f, 0}, kActionButton, "Tố", screen, Clicking([owner] { owner->Bet(); }));
    for (auto [button, key] : {std::pair{screen.btnFold.get(), Key::F}, std::pair{screen.btnTheo.get(), Key::C},
                               std::pair{screen.btnBet.get(), Key::R}}) {
        AddShortcut(*button, key);
        AddKeyCap(*button, key);
    }
    // All-in is the slider at its far right, then the raise; the key cap sits by that end, and
    // hides with the slider when there is nothing to raise.
    Ref<Slider> track = screen.sliderView;
    AddShortcut(*screen.btnBet, Key::A).onPress.AddListener(screen, [track] {
        if (track) track->SetValue(1.0f);
    });
    AddText(slider, "AllInKey", {0.4f, -0.26f, 0}, "(A) Tất Tay", 9, kPale);
    screen.followValue = AddText(panel, "FollowValue", {0, -0.68f, 0}, "", 11, kPale);
    screen.txtValue = AddText(panel, "RaiseValue", {1.27f, -0.68f, 0}, "", 11, kPale);
    panel.SetActive(false);
    panels.Register("BettingScreenPanel", panel);
}

} // namespace

std::vector<std::string> TableDrawLayers() { return {"Background", "Chip", "Default", "Bai", "Effect"}; }

SceneParts BuildTable() {
    SceneParts parts;
    PanelManager& panels = NewGameObject("PanelManager").AddComponent<PanelManager>();
    parts.panels = panels;
    AddSprite(nullptr, "Felt", {0, 0, 0}, "table", "Background");

    TableController& table = NewGameObject("TableController").AddComponent<TableController>();
    parts.table = table;
    BuildDeck(table);
    table.dealer = AddSprite(nullptr, "Dealer", TableController::kDealerPoints[0], "dealer", "Effect").gameObject();
    table.onTurn = AddSprite(nullptr, "Turn", kOffScreen, "turn", "Effect").gameObject();
    GameObject& community = NewGameObject("CardExtend");
    community.localPosition = kCommunity;
    table.cardExtend = community;
    table.objWinAll = NewGameObject("WinAll");
    GameObject& vong = NewGameObject("Vong");
    vong.localPosition = kRoundMarker;
    table.vong = vong;
    table.imWin = SpriteTemplate("Win", "win", "Effect");
    table.fireWorkPrefab = EffectTemplate("FireWork", "firework", 1.6f, 1.2f);
    table.vongPrefab = SpriteTemplate("VongMarker", "vong_0", "Effect");
    // The start screen's decoration around the logo: a sparkle over the screen for a second and a half.
    // A glyph rather than a picture: an image would take the taps meant for the buttons under it.
    table.btnBetPrefab = Template{"Sparkle", [](GameObject& object) {
                                      Text& glyph = object.AddComponent<Text>();
                                      glyph.text = "✦";
                                      glyph.fontSize = 30;
                                      glyph.color = kGold;
                                      FadingEffect& effect = object.AddComponent<FadingEffect>();
                                      effect.seconds = 1.5f;
                                      effect.animates = false;
                                  }};
    for (std::size_t i = 0; i < table.vongSp.size(); ++i)
        table.vongSp[i] = SceneImage("vong_" + std::to_string(i));

    GameObject& canvas = NewGameObject("Canvas");
    parts.canvas = canvas;
    for (int position = 0; position < 6; ++position) {
        parts.seats[position] = BuildSeat(position, canvas, table);
        table.initPlayerViews[position] = parts.seats[position];
    }

    InGameScreen& inGame = NewGameObject("InGameScreen").AddComponent<InGameScreen>();
    parts.inGame = inGame;
    inGame.table = Ref<TableSide>(&table);
    inGame.moneyTotal = AddText(canvas, "MoneyTotal", OnCanvas(kPotLabel), "", 25, kGold);
    inGame.moneyPlayerText = parts.seats[0]->moneyTxt;

    BettingController& betting = NewGameObject("BettingController").AddComponent<BettingController>();
    parts.betting = betting;
    GameObject& potArea = NewGameObject("MoneyTotalBet");
    potArea.localPosition = kPotArea;
    betting.moneyTotalBet = potArea;
    for (std::size_t i = 0; i < betting.moneyPrefab.size(); ++i) {
        const std::string value = std::to_string(betting.vlMoney[i]);
        betting.moneyPrefab[i] = SpriteTemplate("Chip" + value, "chip_" + value, "Chip");
    }

    BettingScreen& bettingScreen = NewGameObject("BettingScreen").AddComponent<BettingScreen>();
    parts.bettingScreen = bettingScreen;
    bettingScreen.player = Ref<BettingSeat>(parts.seats[0].get());
    bettingScreen.table = Ref<TableSide>(&table);
    BuildBettingPanel(canvas, panels, bettingScreen);

    Ref<InGameScreen> deals(&inGame);
    // Lower left, across the table from the betting panel: the two never share a spot, so a tap
    // meant for one never lands on the other as it appears.
    Button& deal = AddButton(canvas, "ChiaBai", {-6.0f, -4.3f, 0}, {2.2f, 0.8f}, "Chia bài", inGame, [deals] {
        deals->ChiaBai();
    });
    AddShortcut(deal, Key::Enter);
    AddShortcut(deal, Key::Space);
    AddKeyCap(deal, Key::Enter);
    parts.dealButton = deal.gameObject();
    return parts;
}

void BuildTableScene() {
    SceneParts parts = BuildTable();
    const ServicesParts services = BuildServices(parts);
    const ShellParts shell = BuildShell(parts);
    ConnectShellToServices(shell, services);
}
