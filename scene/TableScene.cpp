#include "scene/TableScene.h"

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Platform.h"
#include "platform/ui/KeyShortcut.h"
#include "scene/CardDeck.h"
#include "scene/FadingEffect.h"
#include "scene/Layout.h"
#include "scene/ServicesScene.h"
#include "scene/ShellScene.h"
#include "scene/Widgets.h"
#include "shell/UIController.h"

namespace {

// The world: a landscape table under a camera of half-height 7.5, the human at the bottom and the
// other places counter-clockwise from the right. The table marks each seat's turn 2.5 units beside
// its cards, on the side facing the middle, with the dealer marker above that spot; so the info
// panel goes on the other side of the cards, or under them where the screen's edge is near. The
// human's cards sit high enough that their turn marker clears the dealer's point below it, and a
// line under them clears the banner; the middle of the table is laid out above them.
struct Place {
    Vec3 cards; // where the seat's cards lie
    int direct; // 1 left, 2 right, 0 top or bottom: the way the info panel slides
    Vec3 info;  // the info panel, world units
    Vec3 plate; // the round's bet, between the seat and the middle, clear of its markers
};
constexpr std::array<Place, 6> kPlaces{{
    {{0, -3.8f, 0}, 0, {3.68f, -3.8f, 0}, {3.3f, -2.45f, 0}},
    {{9.5f, -1.8f, 0}, 2, {9.5f, -3.75f, 0}, {6.6f, -2.7f, 0}},
    {{9.5f, 4.4f, 0}, 2, {9.5f, 2.35f, 0}, {6.6f, 3.5f, 0}},
    {{0.9f, 5.5f, 0}, 0, {4.35f, 5.5f, 0}, {3.3f, 4.2f, 0}},
    {{-9.2f, 4.9f, 0}, 1, {-9.2f, 2.85f, 0}, {-6.3f, 4.0f, 0}},
    {{-9.2f, -1.3f, 0}, 1, {-9.2f, -3.35f, 0}, {-6.3f, -2.2f, 0}},
}};
constexpr Vec2 kBetPlate{1.4f, 0.42f}; // canvas units
constexpr float kOptionRise = 1.4f;    // the option text above the cards
// The widest an option text is drawn: it stays clear of the screen's edge beside the seats at the
// sides, even on a 4:3 screen, and of the top bar beside the top seat's.
constexpr float kOptionWidth = 2.9f;
constexpr Vec3 kCommunity{-3.4f, 1.6f, 0};
constexpr Vec3 kPotArea{0, -1.25f, 0};
// Under the chips, which land up to 1.3 units above the pot's point, and above the human's option text.
constexpr Vec3 kPotLabel{0, -1.7f, 0};
constexpr float kPotLabelWidth = 7.0f; // canvas units, between the seats at the sides
constexpr Vec3 kRoundMarker{0, 4.2f, 0};
// Between the community cards, raised when they make the winning hand, and the round marker, and
// between the info panels of the seats at the sides.
constexpr Vec3 kResultLine{0, 3.22f, 0};
constexpr Vec2 kResultPlate{8.6f, 0.44f}; // canvas units
// Under the human's cards, clear of the banner and of the dealer's point beside them.
constexpr Vec3 kHumanHand{0, -5.175f, 0};
constexpr Vec2 kHumanHandPlate{2.6f, 0.42f};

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

// Key caps are for a player with a keyboard: a phone or a tablet shows none.
bool ShowsKeyCaps() { return !(Platform().device && Platform().device->TouchScreen()); }

// A key's cap in small type at the button's foot, so the player learns the key where they would
// tap. The caption moves up to make room.
void AddKeyCap(Button& button, Key key) {
    if (!ShowsKeyCaps()) return;
    std::string cap = "(";
    cap += KeyName(key);
    cap += ')';
    GameObject& object = button.gameObject();
    const float height = object.GetComponent<Image>()->size.y;
    if (Text* caption = object.GetComponentInChildren<Text>()) caption->gameObject().localPosition.y = height * 0.15f;
    AddText(object, "KeyCap", {0, -height * 0.31f, 0}, cap, 9, {0.15f, 0.1f, 0.02f, 0.8f});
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

// A line on a dark plate of its own, hidden until the table writes it; the text fits the plate.
Text& AddPlateText(GameObject& canvas, const std::string& name, Vec3 position, Vec2 plate, int fontSize, Color color) {
    Image& back = AddImage(canvas, name, position, plate, kPanelColour);
    Text& text = back.gameObject().AddComponent<Text>();
    text.fontSize = fontSize;
    text.color = color;
    text.maxWidth = plate.x - 0.2f;
    back.gameObject().SetActive(false);
    return text;
}

// One seat: its place in the world, its info panel (name, avatar, stack) and option text on the canvas.
Ref<PlayerView> BuildSeat(int position, GameObject& canvas, TableController& table) {
    const Place& place = kPlaces[position];
    GameObject& seat = NewGameObject("Player" + std::to_string(position + 1));
    seat.localPosition = place.cards;
    PlayerView& view = seat.AddComponent<PlayerView>();
    view.direct = place.direct;
    view.table = Ref<TableSide>(&table);

    const bool human = position == 0;
    // The human's stack is written in full, the longest money text of the table: it gets the whole
    // width of a taller panel, under the avatar and the name.
    Image& info = AddImage(canvas, "InfoPlayer" + std::to_string(position + 1), OnCanvas(place.info),
                           human ? Vec2{3.0f, 1.1f} : Vec2{2.8f, 0.9f}, kPanelColour);
    GameObject& panel = info.gameObject();
    view.ui = panel;
    // The bots' pictures come from the identities' pool; the human's is one the pool never hands out.
    if (human) {
        view.avatar = AddImage(panel, "Avatar", {-1.08f, 0.22f, 0}, {0.56f, 0.56f}, {1, 1, 1, 1}, "avatar_9");
        view.namePlayer = AddText(panel, "Name", {0.3f, 0.22f, 0}, "Bạn", 10, kPale);
        view.moneyTxt = AddText(panel, "Money", {0, -0.27f, 0}, "", 12, kGold);
        // The table writes the human's money large (size 25); the panel draws it at a bots' size.
        view.moneyTxt->gameObject().localScale = {0.6f, 0.6f, 1};
        view.moneyTxt->maxWidth = 2.85f / 0.6f;
    } else {
        view.avatar = AddImage(panel, "Avatar", {-0.98f, 0, 0}, {0.72f, 0.72f}, {1, 1, 1, 1});
        view.namePlayer = AddText(panel, "Name", {0.4f, 0.2f, 0}, "", 10, kPale);
        view.moneyTxt = AddText(panel, "Money", {0.4f, -0.19f, 0}, "", 12, kGold);
        view.moneyTxt->maxWidth = 1.85f;
    }
    view.namePlayer->maxWidth = 1.85f;
    view.optionTxt = AddText(canvas, "Option" + std::to_string(position + 1),
                             OnCanvas(place.cards + Vec3{0, kOptionRise, 0}), "", 15, {1, 1, 1, 1});
    view.optionTxt->maxWidth = kOptionWidth;
    view.plateTxt =
        AddPlateText(canvas, "Bet" + std::to_string(position + 1), OnCanvas(place.plate), kBetPlate, 14, kGold);
    view.platePoint = place.plate;
    table.listInfoUI[position] = panel;
    return view;
}

// The human's panel, in the lower right corner clear of the seats and the banner and inside a 4:3
// screen: what the slider means and the all-in button on top, the slider across, then fold, follow
// and raise with what each costs. The single-app panel takes the same corner while this is closed.
void BuildBettingPanel(GameObject& canvas, PanelManager& panels, BettingScreen& screen) {
    Image& back = AddImage(canvas, "BettingScreenPanel", kCornerPanel, kCornerPanelSize, kBettingColour);
    GameObject& panel = back.gameObject();
    Ref<BettingScreen> owner(&screen);
    screen.valueSliderView = AddText(panel, "SliderValue", {-0.68f, 0.7f, 0}, "", 12, kGold);
    screen.valueSliderView->maxWidth = 2.3f;
    screen.btnAllIn = AddButton(panel, "AllIn", {1.22f, 0.7f, 0}, {1.3f, 0.4f}, "Tất Tay", screen,
                                Clicking([owner] { owner->AllIn(); }), {0.92f, 0.55f, 0.2f, 1});
    SetCaptionSize(*screen.btnAllIn, 11);
    AddShortcut(*screen.btnAllIn, Key::A);
    // Its cap beside the caption: the button is too low for one under it.
    if (ShowsKeyCaps()) {
        screen.btnAllIn->gameObject().GetComponentInChildren<Text>()->gameObject().localPosition.x = -0.17f;
        AddText(screen.btnAllIn->gameObject(), "KeyCap", {0.45f, 0, 0}, "(A)", 9, {0.15f, 0.1f, 0.02f, 0.8f});
    }
    GameObject& slider = AddImage(panel, "Slider", {0, 0.22f, 0}, {3.5f, 0.18f}, {0.3f, 0.3f, 0.3f, 1}).gameObject();
    screen.sliderView = slider.AddComponent<Slider>();
    screen.sliderView->onValueChanged.AddListener(screen, [owner](float) { owner->OnSliderChange(); });
    constexpr Vec2 kActionButton{1.1f, 0.6f};
    screen.btnFold = AddButton(panel, "Fold", {-1.25f, -0.3f, 0}, kActionButton, "Úp", screen,
                               Clicking([owner] { owner->OffCard(); }), {0.85f, 0.38f, 0.3f, 1});
    screen.btnTheo = AddButton(panel, "Follow", {0, -0.3f, 0}, kActionButton, "Theo", screen,
                               Clicking([owner] { owner->Follow(); }), {0.45f, 0.78f, 0.45f, 1});
    screen.btnBet =
        AddButton(panel, "Raise", {1.25f, -0.3f, 0}, kActionButton, "Tố", screen, Clicking([owner] { owner->Bet(); }));
    for (auto [button, key] : {std::pair{screen.btnFold.get(), Key::F}, std::pair{screen.btnTheo.get(), Key::C},
                               std::pair{screen.btnBet.get(), Key::R}}) {
        SetCaptionSize(*button, 15);
        AddShortcut(*button, key);
        AddKeyCap(*button, key);
    }
    screen.followValue = AddText(panel, "FollowValue", {0, -0.76f, 0}, "", 11, kPale);
    screen.txtValue = AddText(panel, "RaiseValue", {1.25f, -0.76f, 0}, "", 11, kPale);
    for (Text* amount : {screen.followValue.get(), screen.txtValue.get()})
        amount->maxWidth = 1.2f;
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
    // Shown by the table at a seat's turn.
    table.onTurn = AddSprite(nullptr, "Turn", {0, 0, 0}, "turn", "Effect").gameObject();
    table.onTurn->SetActive(false);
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
    for (std::size_t i = 0; i < table.vongSp.size(); ++i)
        table.vongSp[i] = SceneImage("vong_" + std::to_string(i));

    GameObject& canvas = NewGameObject("Canvas");
    parts.canvas = canvas;
    for (int position = 0; position < 6; ++position) {
        parts.seats[position] = BuildSeat(position, canvas, table);
        table.initPlayerViews[position] = parts.seats[position];
    }

    table.resultLine = AddPlateText(canvas, "ResultLine", OnCanvas(kResultLine), kResultPlate, 16, kGold);
    table.humanHand = AddPlateText(canvas, "HumanHand", OnCanvas(kHumanHand), kHumanHandPlate, 14, kPale);

    InGameScreen& inGame = NewGameObject("InGameScreen").AddComponent<InGameScreen>();
    parts.inGame = inGame;
    inGame.table = Ref<TableSide>(&table);
    inGame.moneyTotal = AddText(canvas, "MoneyTotal", OnCanvas(kPotLabel), "", 25, kGold);
    inGame.moneyTotal->maxWidth = kPotLabelWidth;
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
    Button& deal = AddButton(canvas, "ChiaBai", {-6.0f, -4.3f, 0}, {2.2f, 0.8f}, "Chia bài", inGame,
                             [deals] { deals->ChiaBai(); });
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
