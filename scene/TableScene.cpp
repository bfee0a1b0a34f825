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
#include "scene/ScreenFit.h"
#include "scene/ServicesScene.h"
#include "scene/ShellScene.h"
#include "scene/Widgets.h"
#include "shell/UIController.h"

namespace {

// The table as a 16:9 screen shows it, in canvas units (the world is 1.5 world units to the canvas
// unit): the human at the bottom and the other places counter-clockwise from the right. The table
// marks each seat's turn 1.67 units beside its cards, on the side facing the middle (the right for
// the human, whose stack lies on the left, clear of the betting panel), with the dealer marker
// above that spot. The seats at the sides stand over their stacks and keep to the screen's sides
// (ScreenFit); their option texts clear the corners' buttons, and the lower right seat the betting
// panel under it.
struct Place {
    Vec3 cards;  // where the seat's cards lie
    int direct;  // 1 left, 2 right, 0 top or bottom: the way the info panel slides
    Vec3 info;   // the info panel
    Vec3 option; // its option text
    Vec3 plate;  // the round's bet, between the seat and the middle, clear of its markers
    int side;    // the screen's side it keeps to: -1 left, 1 right, 0 the middle
    float infoWidth;
};
// The top seat's panel is narrower: it lies between its cards and the upper right seat's turn spot.
constexpr std::array<Place, 6> kPlaces{{
    {{0, -2.53f, 0}, 1, {-2.75f, -2.53f, 0}, {0, -1.6f, 0}, {-2.75f, -1.7f, 0}, 0, 3.7f},
    {{6.6f, 0.75f, 0}, 2, {6.6f, -0.375f, 0}, {6.6f, 1.7f, 0}, {3.55f, 0.1f, 0}, 1, 3.6f},
    {{6.6f, 3.65f, 0}, 2, {6.6f, 2.5f, 0}, {6.6f, 4.6f, 0}, {3.6f, 2.75f, 0}, 1, 3.6f},
    {{0.3f, 3.67f, 0}, 0, {2.7f, 3.67f, 0}, {0.65f, 4.6f, 0}, {-1.6f, 2.95f, 0}, 0, 3.2f},
    {{-6.6f, 2.6f, 0}, 1, {-6.6f, 1.45f, 0}, {-6.6f, 3.55f, 0}, {-3.5f, 2.75f, 0}, -1, 3.6f},
    {{-6.6f, -0.25f, 0}, 1, {-6.6f, -1.4f, 0}, {-6.6f, 0.7f, 0}, {-3.55f, 0.1f, 0}, -1, 3.6f},
}};
constexpr Vec2 kBetPlate{1.5f, 0.5f};
constexpr float kInfoHeight = 0.95f;
constexpr float kAvatar = 0.75f;
// The dealer marker's point beside a seat's turn spot: above it, and under the human's.
constexpr float kTurnSpot = 1.67f;
constexpr float kDealerAbove = 0.6f;
constexpr float kDealerBelow = 0.47f;
// The widest an option text is drawn: clear of the screen's edge beside the seats at the sides
// and of the corners' buttons.
constexpr float kOptionWidth = 3.2f;
constexpr Vec3 kCommunity{-2.27f, 1.07f, 0};
constexpr Vec3 kPotArea{0, -0.83f, 0};
// Under the chips, which land up to 0.87 above the pot's point, and above the human's option text,
// between the human's stack and the betting panel.
constexpr Vec3 kPotLabel{0, -1.1f, 0};
constexpr float kPotLabelWidth = 4.6f;
constexpr Vec3 kRoundMarker{0, 2.8f, 0};
// Under the human's cards, above the banner.
constexpr Vec3 kHumanHand{0, -3.45f, 0};
constexpr Vec2 kHumanHandPlate{3.6f, 0.5f};

// The world is drawn at 1.5 world units to the canvas unit.
constexpr float kWorldPerCanvas = 1.5f;
Vec3 InWorld(Vec3 canvas) { return {canvas.x * kWorldPerCanvas, canvas.y * kWorldPerCanvas, 0}; }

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

// A key's cap at the button's foot, so the player learns the key where they would tap; the caption
// moves up to make room. None on a touch device.
Text* AddKeyCap(Button& button, Key key) {
    if (!ShowsKeyCaps()) return nullptr;
    std::string cap = "(";
    cap += KeyName(key);
    cap += ')';
    GameObject& object = button.gameObject();
    const float height = object.GetComponent<Image>()->size.y;
    if (Text* caption = object.GetComponentInChildren<Text>()) caption->gameObject().localPosition.y = height * 0.17f;
    return &AddText(object, "KeyCap", {0, -height * 0.25f, 0}, cap, kSmallType, {0.15f, 0.1f, 0.02f, 0.8f});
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
Ref<PlayerView> BuildSeat(int position, GameObject& canvas, TableController& table, ScreenFit& fit) {
    const Place& place = kPlaces[position];
    GameObject& seat = NewGameObject("Player" + std::to_string(position + 1));
    seat.localPosition = InWorld(place.cards);
    PlayerView& view = seat.AddComponent<PlayerView>();
    view.direct = place.direct;
    view.table = Ref<TableSide>(&table);
    const float turnSide = place.direct == 1 ? kTurnSpot : -kTurnSpot;
    table.dealerPoints[position] =
        InWorld(place.cards + Vec3{turnSide, position == 0 ? -kDealerBelow : kDealerAbove, 0});
    fit.dealerSides[position] = place.side;

    Image& info = AddImage(canvas, "InfoPlayer" + std::to_string(position + 1), place.info,
                           {place.infoWidth, kInfoHeight}, kPanelColour);
    GameObject& panel = info.gameObject();
    view.ui = panel;
    // The avatar on the left, the name over the stack beside it.
    const float left = -place.infoWidth / 2 + 0.1f, textWidth = place.infoWidth - kAvatar - 0.35f;
    const float textX = left + kAvatar + 0.15f + textWidth / 2;
    // The bots' pictures come from the identities' pool; the human's is one the pool never hands out.
    view.avatar = AddImage(panel, "Avatar", {left + kAvatar / 2, 0, 0}, {kAvatar, kAvatar}, {1, 1, 1, 1},
                           position == 0 ? "avatar_9" : "");
    view.namePlayer = AddText(panel, "Name", {textX, 0.2f, 0}, position == 0 ? "Bạn" : "", kReadType + 3, kPale);
    view.moneyTxt = AddText(panel, "Money", {textX, -0.22f, 0}, "", kReadType, kGold);
    for (Text* line : {view.namePlayer.get(), view.moneyTxt.get()})
        line->maxWidth = textWidth;
    view.optionTxt =
        AddText(canvas, "Option" + std::to_string(position + 1), place.option, "", kReadType, {1, 1, 1, 1});
    view.optionTxt->maxWidth = kOptionWidth;
    view.plateTxt =
        AddPlateText(canvas, "Bet" + std::to_string(position + 1), place.plate, kBetPlate, kReadType, kGold);
    view.platePoint = InWorld(place.plate);
    table.listInfoUI[position] = panel;
    if (place.side != 0) {
        fit.Pin(seat, {place.side, 0}, true);
        fit.Pin(panel, {place.side, 0});
        fit.Pin(view.optionTxt->gameObject(), {place.side, 0});
        fit.Pin(view.plateTxt->gameObject(), {place.side, 0});
    }
    return view;
}

// A line of a button under its caption: an amount, or the raise the slider means.
Text& AddButtonLine(Button& button, const std::string& name, float y) {
    Text& line = AddText(button.gameObject(), name, {0, y, 0}, "", kReadType, {0.15f, 0.1f, 0.02f, 1});
    line.maxWidth = button.gameObject().GetComponent<Image>()->size.x - 0.15f;
    return line;
}

// The human's panel, in the lower right corner under the thumb: the slider's track and the all-in
// button on top, then fold, follow and raise, each with what it costs (the raise button says by how
// much the slider raises). The single-app panel takes the same corner while this is closed.
void BuildBettingPanel(GameObject& canvas, PanelManager& panels, BettingScreen& screen, ScreenFit& fit) {
    Image& back = AddImage(canvas, "BettingScreenPanel", InCorner(kCornerPanelSize), kCornerPanelSize, kBettingColour);
    GameObject& panel = back.gameObject();
    fit.Pin(panel, {1, -1});
    Ref<BettingScreen> owner(&screen);
    constexpr float kInside = 0.1f;
    const float left = -kCornerPanelSize.x / 2 + kInside, right = kCornerPanelSize.x / 2 - kInside;
    const float top = kCornerPanelSize.y / 2 - kInside, bottom = -kCornerPanelSize.y / 2 + kInside;
    // The buttons of the lower row are taller: a caption, an amount and a key cap each.
    constexpr float kLowerRow = 1.45f;
    const float upperY = top - kTap / 2, lowerY = bottom + kLowerRow / 2;

    // All-in is the slider at its far right, then the raise: what the A key does.
    constexpr float kAllInWidth = 1.7f;
    screen.btnAllIn = AddButton(panel, "AllIn", {right - kAllInWidth / 2, upperY, 0}, {kAllInWidth, kTap}, "Tất Tay",
                                screen, Clicking([owner] { owner->AllIn(); }), {0.92f, 0.55f, 0.2f, 1});
    SetCaptionSize(*screen.btnAllIn, kReadType);
    AddShortcut(*screen.btnAllIn, Key::A);
    AddKeyCap(*screen.btnAllIn, Key::A);
    // The track runs from the panel's left edge to the all-in button; only its knob takes a press.
    const float trackRight = right - kAllInWidth - kTapGap;
    constexpr float kTrack = 0.2f;
    GameObject& slider = AddImage(panel, "Slider", {(left + trackRight) / 2, upperY, 0}, {trackRight - left, kTrack},
                                  {0.3f, 0.3f, 0.3f, 1})
                             .gameObject();
    screen.sliderView = slider.AddComponent<Slider>();
    screen.sliderView->grip = kTap;
    screen.sliderView->onValueChanged.AddListener(screen, [owner](float) { owner->OnSliderChange(); });

    constexpr float kFoldWidth = 1.25f, kFollowWidth = 1.45f;
    const float raiseWidth = right - left - kFoldWidth - kFollowWidth - 2 * kTapGap;
    screen.btnFold = AddButton(panel, "Fold", {left + kFoldWidth / 2, lowerY, 0}, {kFoldWidth, kLowerRow}, "Úp", screen,
                               Clicking([owner] { owner->OffCard(); }), {0.85f, 0.38f, 0.3f, 1});
    screen.btnTheo = AddButton(panel, "Follow", {left + kFoldWidth + kTapGap + kFollowWidth / 2, lowerY, 0},
                               {kFollowWidth, kLowerRow}, "Theo", screen, Clicking([owner] { owner->Follow(); }),
                               {0.45f, 0.78f, 0.45f, 1});
    screen.btnBet = AddButton(panel, "Raise", {right - raiseWidth / 2, lowerY, 0}, {raiseWidth, kLowerRow}, "Tố",
                              screen, Clicking([owner] { owner->Bet(); }));
    for (auto [button, key] : {std::pair{screen.btnFold.get(), Key::F}, std::pair{screen.btnTheo.get(), Key::C},
                               std::pair{screen.btnBet.get(), Key::R}}) {
        SetCaptionSize(*button, kReadType);
        AddShortcut(*button, key);
        // Three lines on a key's device: the caption, the amount and the cap; two on a touch one.
        if (Text* cap = AddKeyCap(*button, key)) {
            cap->gameObject().localPosition.y = -kLowerRow * 0.33f;
            button->gameObject().GetComponentInChildren<Text>()->gameObject().localPosition.y = kLowerRow * 0.3f;
        } else {
            button->gameObject().GetComponentInChildren<Text>()->gameObject().localPosition.y = kLowerRow * 0.2f;
        }
    }
    const float amountY = ShowsKeyCaps() ? 0 : -kLowerRow * 0.2f;
    screen.followValue = AddButtonLine(*screen.btnTheo, "FollowValue", amountY);
    screen.txtValue = AddButtonLine(*screen.btnBet, "RaiseValue", amountY);
    // What the slider means is the raise button's caption.
    Text& raiseCaption = *screen.btnBet->gameObject().GetComponentInChildren<Text>();
    raiseCaption.maxWidth = raiseWidth - 0.15f;
    screen.valueSliderView = raiseCaption;
    panel.SetActive(false);
    panels.Register("BettingScreenPanel", panel);
}

} // namespace

std::vector<std::string> TableDrawLayers() { return {"Background", "Chip", "Default", "Bai", "Effect"}; }

SceneParts BuildTable() {
    SceneParts parts;
    PanelManager& panels = NewGameObject("PanelManager").AddComponent<PanelManager>();
    parts.panels = panels;
    GameObject& felt = AddSprite(nullptr, "Felt", {0, 0, 0}, "table", "Background").gameObject();
    ScreenFit& fit = NewGameObject("ScreenFit").AddComponent<ScreenFit>();
    parts.fit = fit;
    fit.felt = felt;

    TableController& table = NewGameObject("TableController").AddComponent<TableController>();
    parts.table = table;
    BuildDeck(table);
    fit.table = table;
    table.dealer = AddSprite(nullptr, "Dealer", {}, "dealer", "Effect").gameObject();
    // Shown by the table at a seat's turn.
    table.onTurn = AddSprite(nullptr, "Turn", {0, 0, 0}, "turn", "Effect").gameObject();
    table.onTurn->SetActive(false);
    GameObject& community = NewGameObject("CardExtend");
    community.localPosition = InWorld(kCommunity);
    table.cardExtend = community;
    table.objWinAll = NewGameObject("WinAll");
    GameObject& vong = NewGameObject("Vong");
    vong.localPosition = InWorld(kRoundMarker);
    table.vong = vong;
    table.imWin = SpriteTemplate("Win", "win", "Effect");
    table.fireWorkPrefab = EffectTemplate("FireWork", "firework", 1.6f, 1.2f);
    table.vongPrefab = SpriteTemplate("VongMarker", "vong_0", "Effect");
    for (std::size_t i = 0; i < table.vongSp.size(); ++i)
        table.vongSp[i] = SceneImage("vong_" + std::to_string(i));

    GameObject& canvas = NewGameObject("Canvas");
    parts.canvas = canvas;
    for (int position = 0; position < 6; ++position) {
        parts.seats[position] = BuildSeat(position, canvas, table, fit);
        table.initPlayerViews[position] = parts.seats[position];
    }
    table.dealer->localPosition = table.dealerPoints[0];

    table.resultLine = AddPlateText(canvas, "ResultLine", kResultLine, kResultPlate, kReadType + 3, kGold);
    fit.Stretch(*table.resultLine->gameObject().GetComponent<Image>(), *table.resultLine);
    table.humanHand = AddPlateText(canvas, "HumanHand", kHumanHand, kHumanHandPlate, kReadType, kPale);

    InGameScreen& inGame = NewGameObject("InGameScreen").AddComponent<InGameScreen>();
    parts.inGame = inGame;
    inGame.table = Ref<TableSide>(&table);
    inGame.moneyTotal = AddText(canvas, "MoneyTotal", kPotLabel, "", 25, kGold);
    inGame.moneyTotal->maxWidth = kPotLabelWidth;
    inGame.moneyPlayerText = parts.seats[0]->moneyTxt;

    BettingController& betting = NewGameObject("BettingController").AddComponent<BettingController>();
    parts.betting = betting;
    GameObject& potArea = NewGameObject("MoneyTotalBet");
    potArea.localPosition = InWorld(kPotArea);
    betting.moneyTotalBet = potArea;
    for (std::size_t i = 0; i < betting.moneyPrefab.size(); ++i) {
        const std::string value = std::to_string(betting.vlMoney[i]);
        betting.moneyPrefab[i] = SpriteTemplate("Chip" + value, "chip_" + value, "Chip");
    }

    BettingScreen& bettingScreen = NewGameObject("BettingScreen").AddComponent<BettingScreen>();
    parts.bettingScreen = bettingScreen;
    bettingScreen.player = Ref<BettingSeat>(parts.seats[0].get());
    bettingScreen.table = Ref<TableSide>(&table);
    BuildBettingPanel(canvas, panels, bettingScreen, fit);

    Ref<InGameScreen> deals(&inGame);
    // Lower left, across the table from the betting panel: the two never share a spot, so a tap
    // meant for one never lands on the other as it appears. Between the sound switch and the banner.
    Button& deal = AddButton(canvas, "ChiaBai", {-5.3f, -4.2f, 0}, {2.3f, kTap}, "Chia bài", inGame,
                             [deals] { deals->ChiaBai(); });
    SetCaptionSize(deal, kReadType);
    fit.Pin(deal.gameObject(), {0, -1});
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
