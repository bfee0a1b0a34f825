#include "scene/ShellScene.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cards/PlayerModel.h"
#include "platform/engine/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Platform.h"
#include "scene/FadingEffect.h"
#include "scene/Layout.h"
#include "scene/Widgets.h"
#include "services/ServicesSettings.h"
#include "shell/TopBar.h"

namespace {

// The canvas is 10 units high and at least 16 wide (16:10); everything here stays inside ±7.8.
// Backdrops are opaque: the table's widgets under a screen would otherwise show through as ghosts.
// The full-screen ones reach past a 4:3 screen's canvas, which the window shows 12 units high.
constexpr Vec2 kFullScreen{26, 13};
constexpr Color kBackdrop{0.04f, 0.16f, 0.11f, 1};
constexpr Color kPanel{0.06f, 0.2f, 0.14f, 1};
constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kGold{1.0f, 0.84f, 0.3f, 1};
constexpr Color kPale{0.86f, 0.93f, 0.88f, 1};
constexpr Color kQuiet{0.55f, 0.62f, 0.58f, 1};
constexpr Color kBar{0.05f, 0.12f, 0.09f, 0.85f};
constexpr int kTitleSize = kTitleType;
constexpr int kLineSize = 20;
constexpr int kGuideSize = kSmallType;

constexpr int kAvatarCount = 8;

// The rules as the guide tells them, one line each.
constexpr std::string_view kRules[] = {
    "Mỗi người nhận 2 lá bài riêng; 5 lá bài chung lần lượt được lật trên bàn.",
    "Hai người ngồi sau nhà cái đặt cược trước: một lần và hai lần tiền cược của bàn.",
    "Vòng cược đầu; lật 3 lá chung, cược; thêm 1 lá, cược; lá cuối và vòng cược cuối.",
    "Đến lượt mình: Theo (bằng mức cược cao nhất), Tố + (cược thêm),",
    "Tất Tay (cược hết tiền) hoặc Úp (bỏ ván).",
    "Khi lật bài, mỗi người chọn 5 lá tốt nhất trong 7 lá; bộ mạnh nhất thắng tiền trên bàn.",
    "Nếu tất cả những người khác đều Úp, người còn lại thắng ngay.",
    "Phần đã cược vượt quá phần của người thắng được trả lại: \"Nhận lại\".",
};
// What each hand category is, weakest first, to go with its name.
constexpr std::string_view kHandMeanings[] = {
    "không có bộ nào, tính lá cao nhất",
    "hai lá cùng giá trị",
    "hai đôi khác nhau",
    "ba lá cùng giá trị",
    "năm lá liên tiếp",
    "năm lá cùng chất",
    "một bộ ba và một đôi",
    "bốn lá cùng giá trị",
    "năm lá liên tiếp cùng chất",
    "sảnh thùng từ 10 đến A",
};
static_assert(std::size(kHandMeanings) == kCategoryNames.size());

// The out-of-money offers open under the result line, so the hand that broke the player stays
// readable above them, and above the banner.
constexpr Vec2 kUnderResultPanel{9.4f, 3.9f};
Vec3 UnderResultLine(Vec2 size) { return {0, kResultLine.y - kResultPlate.y / 2 - 0.15f - size.y / 2, 0}; }

using Handler = void (UIController::*)();

// A button that clicks, then runs `handler` on the screens.
Button& ScreenButton(GameObject& parent, const std::string& name, Vec3 position, Vec2 size, const std::string& caption,
                     Ref<UIController> ui, std::function<void(UIController&)> handler) {
    return AddButton(parent, name, position, size, caption, *ui, [ui, handler = std::move(handler)] {
        ui->OnClickButton();
        handler(*ui);
    });
}
Button& ScreenButton(GameObject& parent, const std::string& name, Vec3 position, Vec2 size, const std::string& caption,
                     Ref<UIController> ui, Handler handler) {
    return ScreenButton(parent, name, position, size, caption, ui,
                        [handler](UIController& screens) { (screens.*handler)(); });
}

// A panel: a backdrop of `size` centred on the canvas, registered hidden under `name`.
GameObject& ModalPanel(SceneParts& parts, const std::string& name, Vec2 size) {
    GameObject& panel = AddImage(*parts.canvas, name, {0, 0, 0}, size, kPanel).gameObject();
    panel.SetActive(false);
    parts.panels->Register(name, panel);
    return panel;
}

void BuildPlayingPanel(SceneParts& parts, Ref<UIController> ui) {
    // No backdrop: the table shows through; only its few controls lie over it.
    GameObject& panel = NewGameObject("PlayingPanel", parts.canvas);
    ui->playingPanel = panel;
    // In the upper left corner, clear of the seats' option texts, and beside it the top bar: the
    // stakes, the reserve and the table limit, one line each.
    Button& pause =
        ScreenButton(panel, "Pause", {-7.65f, 4.33f, 0}, {2.3f, kTap}, "Tạm dừng", ui, &UIController::OnClickPause);
    SetCaptionSize(pause, kReadType);
    GameObject& bar = AddImage(panel, "TopBar", {-4.0f, 4.33f, 0}, {4.2f, kTap}, kBar).gameObject();
    TopBar& status = bar.AddComponent<TopBar>();
    status.table = parts.table;
    status.stakes = AddText(bar, "Stakes", {0, 0.4f, 0}, "", kSmallType, kGold);
    status.reserve = AddText(bar, "Reserve", {0, 0, 0}, "", kSmallType, kPale);
    ui->limitTienCuoc = AddText(bar, "LimitTienCuoc", {0, -0.4f, 0}, "", kSmallType, kPale);
    for (Text* line : {status.stakes.get(), status.reserve.get(), ui->limitTienCuoc.get()})
        line->maxWidth = 4.0f;
    parts.fit->Pin(pause.gameObject(), {-1, 1});
    parts.fit->Pin(bar, {-1, 1});
    Text& hand = AddText(panel, "CountVan", {0, 0.6f, 0}, "", 40, {kGold.r, kGold.g, kGold.b, 0});
    hand.gameObject().SetActive(false);
    ui->countVan = hand;
    panel.SetActive(false);
    parts.panels->Register("PlayingPanel", panel);
}

void BuildStartPanel(SceneParts& parts, Ref<UIController> ui) {
    GameObject& panel = AddImage(*parts.canvas, "StartPanel", {0, 0, 0}, kFullScreen, kBackdrop).gameObject();
    ui->startPanel = panel;
    // The logo picture carries the game's name.
    ui->logo = AddImage(panel, "Logo", {0, 2.5f, 0}, {6.0f, 2.2f}, {1, 1, 1, 1}, "logo");
    // The decoration around the logo: a sparkle for a second and a half. A glyph rather than a
    // picture: an image would take the taps meant for the buttons under it. It belongs to the start
    // screen, so the shade and any panel over the screen cover it too.
    Ref<GameObject> screen = panel;
    parts.table->btnBetPrefab = Template{"Sparkle", [screen](GameObject& object) {
                                             if (screen) object.SetParent(screen.get(), false);
                                             Text& glyph = object.AddComponent<Text>();
                                             glyph.text = "✦";
                                             glyph.fontSize = 30;
                                             glyph.color = kGold;
                                             FadingEffect& effect = object.AddComponent<FadingEffect>();
                                             effect.seconds = 1.5f;
                                             effect.animates = false;
                                         }};

    AddShortcut(ScreenButton(panel, "Start", {0, -0.2f, 0}, {3.4f, kTap}, "Chơi ngay", ui, &UIController::OnClickStart),
                Key::Enter);
    constexpr Vec2 kWide{3.0f, kTap};
    Button& guide = ScreenButton(panel, "Guide", {}, kWide, "Hướng dẫn", ui, &UIController::OnClickPanelGuide);
    Button& moreApps = ScreenButton(panel, "MoreApps", {}, kWide, "Trò chơi khác", ui, &UIController::OnClickMoreApps);
    // A badge on the button's corner: how many apps the panel lists.
    Image& badge = AddImage(moreApps.gameObject(), "Badge", {1.3f, 0.6f, 0}, {0.6f, 0.45f}, {0.8f, 0.2f, 0.15f, 1});
    ui->countMoreApp = AddText(badge.gameObject(), "CountMoreApp", {0, 0, 0}, "0", kReadType, {1, 1, 1, 1});
    Button& rate = ScreenButton(panel, "Rate", {}, kWide, "Đánh giá", ui, &UIController::onclickRateBtn);
    Button& leaderboard =
        ScreenButton(panel, "Leaderboard", {}, kWide, "Xếp hạng", ui, &UIController::onclickLeaderboardBtn);
    // A build without a cross-promotion server or a store page of its own leaves out the buttons that
    // would lead nowhere; the rest of the row closes up around the middle.
    const ServicesSettings& settings = ServicesSettings::Current();
    moreApps.gameObject().SetActive(settings.HasMoreApps());
    rate.gameObject().SetActive(settings.HasStorePage());
    std::vector<GameObject*> row;
    for (Button* button : {&guide, &moreApps, &rate, &leaderboard})
        if (button->gameObject().activeSelf()) row.push_back(&button->gameObject());
    constexpr float kRowSpacing = kWide.x + kTapGap;
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i]->localPosition = {(static_cast<float>(i) - static_cast<float>(row.size() - 1) / 2) * kRowSpacing, -1.7f,
                                 0};
    Button& quit =
        ScreenButton(panel, "Quit", {0, -3.2f, 0}, kButton, "Thoát", ui, &UIController::OnClickPanelQuitGame);
    // Where the app does not end itself (a browser's tab) nothing offers to.
    const Device* device = Platform().device;
    quit.gameObject().SetActive(device && device->CanQuit());
    // Left of the way out, clear of the single-app panel in the right corner; alone in the middle
    // where there is no way out.
    const float statisticsX = quit.gameObject().activeSelf() ? -(kButton.x + kTapGap) : 0.0f;
    ScreenButton(panel, "Statistics", {statisticsX, -3.2f, 0}, kButton, "Thống kê", ui,
                 &UIController::OnClickStatistics);
    parts.panels->Register("StartPanel", panel);
}

void BuildSoundButton(SceneParts& parts, Ref<UIController> ui, SoundController& sound) {
    Ref<SoundController> owner = sound;
    sound.image = {SceneImage("sound_on"), SceneImage("sound_off")};
    // In the lower left corner beside the deal button, clear of the seats and the banner.
    Button& button = AddButton(*parts.canvas, "Sound", {-8.25f, -4.2f, 0}, kSquareButton, "", sound, [ui, owner] {
        ui->OnClickButton();
        owner->OnClickSoundButton();
    });
    Image& icon = *button.gameObject().GetComponent<Image>();
    icon.color = {1, 1, 1, 1};
    icon.sprite = sound.image[0];
    sound.soundIcon = icon;
    parts.fit->Pin(button.gameObject(), {-1, -1});
}

GameObject& BuildOverlay(SceneParts& parts) {
    // A shield as well as a shade: taps on it reach nothing underneath.
    GameObject& overlay = AddImage(*parts.canvas, "Overlay", {0, 0, 0}, kFullScreen, kDim).gameObject();
    overlay.SetActive(false);
    parts.panels->Register("Overlay", overlay);
    return overlay;
}

void BuildOptionsPanel(SceneParts& parts, Ref<UIController> ui) {
    // Above the banner, which the window keeps at the canvas's foot.
    GameObject& panel = ModalPanel(parts, "ChooseOptionPanel", {9.6f, 8.9f});
    panel.localPosition = {0, 0.4f, 0};
    ui->chooseOptionPanel = panel;
    AddText(panel, "Title", {0, 3.95f, 0}, "Chọn bàn chơi", kTitleSize, kGold);
    AddText(panel, "MoneyLabel", {0, 3.3f, 0}, "Tiền của bạn", 18, kQuiet);
    ui->txtMoneyPlayer = AddText(panel, "MoneyPlayer", {0, 2.8f, 0}, "", 26, kGold);

    // Room between − and + for the widest level, 50,000,000.
    AddText(panel, "BetLabel", {-3.0f, 1.7f, 0}, "Tiền vào bàn", kLineSize, kPale);
    ScreenButton(panel, "BetDown", {-0.85f, 1.7f, 0}, kSquareButton, "−", ui,
                 [](UIController& screens) { screens.onClickChangeScoreBet(-1); });
    ui->txtScoreBet = AddText(panel, "ScoreBet", {1.5f, 1.7f, 0}, "", 24, kGold);
    ScreenButton(panel, "BetUp", {3.85f, 1.7f, 0}, kSquareButton, "+", ui,
                 [](UIController& screens) { screens.onClickChangeScoreBet(1); });

    AddText(panel, "PlayersLabel", {-3.0f, 0.2f, 0}, "Số người chơi", kLineSize, kPale);
    ScreenButton(panel, "PlayersDown", {-0.85f, 0.2f, 0}, kSquareButton, "−", ui,
                 [](UIController& screens) { screens.onClickChangeNumberPlayer(-1); });
    ui->txtNumberPlayer = AddText(panel, "NumberPlayer", {1.5f, 0.2f, 0}, "", 24, kGold);
    ScreenButton(panel, "PlayersUp", {3.85f, 0.2f, 0}, kSquareButton, "+", ui,
                 [](UIController& screens) { screens.onClickChangeNumberPlayer(1); });

    AddText(panel, "SpeedLabel", {-3.0f, -1.3f, 0}, "Tốc độ", kLineSize, kPale);
    ScreenButton(panel, "SpeedDown", {-0.85f, -1.3f, 0}, kSquareButton, "−", ui,
                 [](UIController& screens) { screens.onClickChangeSpeed(-1); });
    ui->txtSpeed = AddText(panel, "Speed", {1.5f, -1.3f, 0}, "", 24, kGold);
    ScreenButton(panel, "SpeedUp", {3.85f, -1.3f, 0}, kSquareButton, "+", ui,
                 [](UIController& screens) { screens.onClickChangeSpeed(1); });

    AddText(panel, "Hint", {0, -2.5f, 0}, "Tiền vào bàn tối đa bằng 100 lần tiền cược;\nphần còn lại được giữ riêng.",
            kSmallType, kQuiet);
    ScreenButton(panel, "Close", {-1.65f, -3.7f, 0}, kButton, "Đóng", ui, &UIController::OnClickCloseChooseOption);
    AddShortcut(ScreenButton(panel, "Play", {1.65f, -3.7f, 0}, kButton, "Vào bàn", ui,
                             [](UIController& screens) { screens.OnClickStartMenuAndNewGame(1); }),
                Key::Enter);
}

void BuildStakeNotice(SceneParts& parts, Ref<UIController> ui) {
    GameObject& panel = ModalPanel(parts, "ThongBaoTienCuocPanel", kUnderResultPanel);
    panel.localPosition = UnderResultLine(kUnderResultPanel);
    ui->thongBaoTienCuocPanel = panel;
    AddText(panel, "Title", {0, 1.3f, 0}, "Không đủ tiền cược", kTitleSize, kGold);
    AddText(panel, "Line1", {0, 0.45f, 0}, "Số tiền của bạn không đủ cho mức cược này.", 18, kPale);
    AddText(panel, "Line2", {0, -0.1f, 0}, "Hãy chọn mức cược thấp hơn.", 18, kPale);
    ui->btnCloseThongBaoHetTien =
        ScreenButton(panel, "Close", {0, -1.15f, 0}, kButton, "Đồng ý", ui, &UIController::OnClickCloseThongBaoHetTien);
    AddShortcut(*ui->btnCloseThongBaoHetTien, Key::Enter);
}

void BuildPausePanel(SceneParts& parts, Ref<UIController> ui) {
    GameObject& panel = ModalPanel(parts, "PausedPanel", {7, 8.2f});
    ui->pausedPanel = panel;
    AddText(panel, "Title", {0, 3.45f, 0}, "Tạm dừng", kTitleSize, kGold);
    constexpr Vec2 kWideButton{4.6f, kTap};
    AddShortcut(
        ScreenButton(panel, "Continue", {0, 2.25f, 0}, kWideButton, "Tiếp tục", ui, &UIController::OnClickContinue),
        Key::Enter);
    ScreenButton(panel, "History", {0, 0.75f, 0}, kWideButton, "Lịch sử ván", ui, &UIController::OnClickHistory);
    ScreenButton(panel, "Statistics", {0, -0.75f, 0}, kWideButton, "Thống kê", ui, &UIController::OnClickStatistics);
    ScreenButton(panel, "Home", {0, -2.25f, 0}, kWideButton, "Về màn hình chính", ui,
                 [](UIController& screens) { screens.OnClickStartMenuAndNewGame(0); });
    ui->leaveFoldsLine =
        AddText(panel, "LeaveFolds", {0, -3.4f, 0}, "Rời bàn sẽ bỏ ván đang chơi.", kSmallType, kQuiet);
    ui->leaveFoldsLine->gameObject().SetActive(false);
}

// The newest hands kept on the device, a page of lines under the columns' heads, newest first; each
// line a button that opens its hand.
void BuildHistoryPanel(SceneParts& parts, Ref<UIController> ui) {
    GameObject& panel = ModalPanel(parts, "HistoryPanel", {14.4f, 9.0f});
    ui->historyPanel = panel;
    AddText(panel, "Title", {0, 4.0f, 0}, "Lịch sử ván", kTitleSize, kGold);
    struct Column {
        const char* head;
        float x;
        float width;
    };
    constexpr Column kColumns[] = {
        {"Ván", -4.9f, 1.4f}, {"Bạn", -2.6f, 2.8f}, {"Người thắng", 1.1f, 4.2f}, {"Bộ bài", 4.9f, 3.0f}};
    GameObject& heads = NewGameObject("Heads", &panel);
    heads.localPosition = {0, 3.5f, 0};
    for (const Column& column : kColumns)
        AddText(heads, column.head, {column.x, 0, 0}, column.head, kSmallType, kQuiet);
    // A line is a button a finger taps: as tall as one, and apart.
    constexpr std::size_t kLinesPerPage = 4;
    constexpr float kFirstLine = 2.6f;
    constexpr float kLineSpacing = kTap + kTapGap;
    constexpr Color kLine{0.1f, 0.3f, 0.21f, 1};
    for (std::size_t i = 0; i < kLinesPerPage; ++i) {
        const float y = kFirstLine - kLineSpacing * static_cast<float>(i);
        Button& button = AddButton(
            panel, "Line" + std::to_string(i + 1), {0, y, 0}, {13.2f, kTap}, "", *ui,
            [ui, i] {
                ui->OnClickButton();
                ui->OnClickHistoryLine(i);
            },
            kLine);
        UIController::HistoryLineView view;
        view.button = button;
        for (std::size_t column = 0; column < view.columns.size(); ++column) {
            Text& text =
                AddText(button.gameObject(), kColumns[column].head, {kColumns[column].x, 0, 0}, "", kReadType, kPale);
            text.maxWidth = kColumns[column].width;
            view.columns[column] = text;
        }
        view.newTable = AddText(button.gameObject(), "NewTable", {-6.0f, 0, 0}, "Bàn mới", kReadType, kGold);
        button.gameObject().SetActive(false);
        ui->historyLines.push_back(view);
    }
    ui->historyEmpty = AddText(panel, "Empty", {0, 1.0f, 0}, "Chưa có ván nào", kLineSize, kQuiet);
    ScreenButton(panel, "Newer", {-3.6f, -3.45f, 0}, kSquareButton, "◀", ui,
                 [](UIController& screens) { screens.OnClickHistoryPage(-1); });
    ui->historyPageText = AddText(panel, "Page", {-2.1f, -3.45f, 0}, "", kSmallType, kPale);
    ScreenButton(panel, "Older", {-0.6f, -3.45f, 0}, kSquareButton, "▶", ui,
                 [](UIController& screens) { screens.OnClickHistoryPage(1); });
    AddShortcut(
        ScreenButton(panel, "Close", {2.6f, -3.45f, 0}, kButton, "Đóng", ui, &UIController::OnClickCloseHistory),
        Key::Enter);
}

// One hand of the history: the human's cards and the board, every seat's actions round by round
// and what it got back, and who won with which five cards.
void BuildHandPanel(SceneParts& parts, Ref<UIController> ui) {
    GameObject& panel = ModalPanel(parts, "HandPanel", {15.6f, 9.4f});
    ui->handPanel = panel;
    ui->handTitle = AddText(panel, "Title", {0, 4.15f, 0}, "", kTitleSize, kGold);
    constexpr Vec2 kCard{0.62f, 0.88f};
    constexpr float kCardsY = 3.2f;
    constexpr float kCardStep = 0.7f;
    AddText(panel, "YourCards", {-6.0f, kCardsY, 0}, "Bài của bạn", kSmallType, kQuiet);
    for (std::size_t i = 0; i < ui->handHumanCards.size(); ++i)
        ui->handHumanCards[i] = AddImage(panel, "Card" + std::to_string(i + 1),
                                         {-4.6f + kCardStep * static_cast<float>(i), kCardsY, 0}, kCard, {1, 1, 1, 1});
    AddText(panel, "BoardLabel", {-1.9f, kCardsY, 0}, "Bài chung", kSmallType, kQuiet);
    for (std::size_t i = 0; i < ui->handBoard.size(); ++i)
        ui->handBoard[i] = AddImage(panel, "Board" + std::to_string(i + 1),
                                    {-0.6f + kCardStep * static_cast<float>(i), kCardsY, 0}, kCard, {1, 1, 1, 1});

    struct Column {
        const char* head;
        float x;
        float width;
    };
    constexpr Column kColumns[] = {{"Người chơi", -6.3f, 2.3f}, {"Trước lật", -3.7f, 2.6f}, {"Lật 3", -1.0f, 2.6f},
                                   {"Lá 4", 1.7f, 2.6f},        {"Lá 5", 4.4f, 2.6f},       {"Nhận", 6.7f, 1.6f}};
    GameObject& heads = NewGameObject("Heads", &panel);
    heads.localPosition = {0, 2.3f, 0};
    for (const Column& column : kColumns)
        AddText(heads, column.head, {column.x, 0, 0}, column.head, kSmallType, kQuiet);
    constexpr std::size_t kSeats = 6;
    constexpr float kFirstRow = 1.8f;
    constexpr float kRowSpacing = 0.52f;
    for (std::size_t i = 0; i < kSeats; ++i) {
        GameObject& row = NewGameObject("Seat" + std::to_string(i + 1), &panel);
        row.localPosition = {0, kFirstRow - kRowSpacing * static_cast<float>(i), 0};
        std::array<Ref<Text>, std::size(kColumns)> texts;
        for (std::size_t column = 0; column < texts.size(); ++column) {
            Text& text = AddText(row, kColumns[column].head, {kColumns[column].x, 0, 0}, "", kSmallType,
                                 column == 0 ? kGold : kPale);
            text.maxWidth = kColumns[column].width;
            texts[column] = text;
        }
        ui->handRows.push_back({texts[0], {texts[1], texts[2], texts[3], texts[4]}, texts[5]});
        row.SetActive(false);
    }
    ui->handOutcome = AddText(panel, "Outcome", {0, -1.55f, 0}, "", 16, kPale);
    ui->handOutcome->maxWidth = 14.8f;
    for (std::size_t i = 0; i < ui->handWinningCards.size(); ++i)
        ui->handWinningCards[i] = AddImage(panel, "Winning" + std::to_string(i + 1),
                                           {-1.4f + kCardStep * static_cast<float>(i), -2.45f, 0}, kCard, {1, 1, 1, 1});
    AddShortcut(ScreenButton(panel, "Back", {0, -3.45f, 0}, kButton, "Quay lại", ui, &UIController::OnClickCloseHand),
                Key::Enter);
}

// The player's statistics for one bet level or all of them, a row each, and a reset that asks first.
void BuildStatsPanel(SceneParts& parts, Ref<UIController> ui) {
    GameObject& panel = ModalPanel(parts, "StatsPanel", {10.4f, 9.0f});
    ui->statsPanel = panel;
    AddText(panel, "Title", {0, 3.95f, 0}, "Thống kê", kTitleSize, kGold);
    ScreenButton(panel, "LevelDown", {-3.4f, 2.7f, 0}, kSquareButton, "◀", ui,
                 [](UIController& screens) { screens.OnClickStatisticsLevel(-1); });
    ui->statsLevel = AddText(panel, "Level", {0, 2.7f, 0}, "", kLineSize, kPale);
    ScreenButton(panel, "LevelUp", {3.4f, 2.7f, 0}, kSquareButton, "▶", ui,
                 [](UIController& screens) { screens.OnClickStatisticsLevel(1); });
    constexpr int kRows = 8;
    constexpr float kFirstRow = 1.7f;
    constexpr float kRowSpacing = 0.52f;
    for (int i = 0; i < kRows; ++i) {
        GameObject& row = NewGameObject("Row" + std::to_string(i + 1), &panel);
        row.localPosition = {0, kFirstRow - kRowSpacing * static_cast<float>(i), 0};
        Text& label = AddText(row, "Label", {-1.9f, 0, 0}, "", 16, kQuiet);
        label.maxWidth = 5.6f;
        Text& value = AddText(row, "Value", {3.1f, 0, 0}, "", 16, kPale);
        value.maxWidth = 3.4f;
        ui->statsRows.push_back({label, value});
    }
    ScreenButton(panel, "Reset", {-1.6f, -3.45f, 0}, kButton, "Đặt lại", ui, &UIController::OnClickResetStatistics);
    AddShortcut(
        ScreenButton(panel, "Close", {1.6f, -3.45f, 0}, kButton, "Đóng", ui, &UIController::OnClickCloseStatistics),
        Key::Enter);
}

void BuildStatsResetPanel(SceneParts& parts, Ref<UIController> ui) {
    GameObject& panel = ModalPanel(parts, "StatsResetPanel", {9.4f, 3.6f});
    ui->statsResetPanel = panel;
    AddText(panel, "Question", {0, 0.8f, 0}, "Xoá thống kê và đếm lại từ ván sau?", 20, kPale);
    ScreenButton(panel, "Yes", {-1.65f, -0.6f, 0}, kButton, "Xoá", ui,
                 [](UIController& screens) { screens.OnClickConfirmResetStatistics(true); });
    AddShortcut(ScreenButton(panel, "No", {1.65f, -0.6f, 0}, kButton, "Không", ui,
                             [](UIController& screens) { screens.OnClickConfirmResetStatistics(false); }),
                Key::Enter);
}

void BuildGuidePanel(SceneParts& parts, Ref<UIController> ui) {
    GameObject& panel = ModalPanel(parts, "GuidePanel", {16, 9.6f});
    ui->guidePanel = panel;
    AddText(panel, "Title", {0, 4.1f, 0}, "Cách chơi Poker Texas Hold'em", kTitleSize, kGold);
    float y = 3.4f;
    int line = 0;
    for (std::string_view rule : kRules) {
        AddText(panel, "Rule" + std::to_string(++line), {0, y, 0}, std::string(rule), kGuideSize, kPale);
        y -= 0.42f;
    }
    AddText(panel, "HandsTitle", {0, y - 0.1f, 0}, "Các bộ bài, từ yếu đến mạnh", kLineSize, kGold);
    const float top = y - 0.65f;
    for (std::size_t id = 0; id < kCategoryNames.size(); ++id) {
        const float x = id < 5 ? -3.9f : 3.9f;
        const std::string entry =
            std::to_string(id + 1) + ". " + std::string(kCategoryNames[id]) + ": " + std::string(kHandMeanings[id]);
        AddText(panel, "Hand" + std::to_string(id), {x, top - 0.42f * static_cast<float>(id % 5), 0}, entry, kGuideSize,
                kPale);
    }
    // Clear of the banner, which covers the foot of the panel.
    AddShortcut(ScreenButton(panel, "Close", {0, -3.45f, 0}, kButton, "Đóng", ui, &UIController::OnClickCloseGuide),
                Key::Enter);
}

void BuildQuitPanel(SceneParts& parts, Ref<UIController> ui) {
    GameObject& panel = ModalPanel(parts, "QuitPanel", {9.4f, 3.8f});
    ui->quitPanel = panel;
    AddText(panel, "Question", {0, 0.8f, 0}, "Bạn có muốn thoát trò chơi không?", 22, kPale);
    // Enter answers the question as asked: a player who pressed Back to get here means to leave.
    AddShortcut(ScreenButton(panel, "Yes", {-1.55f, -0.75f, 0}, kButton, "Có", ui, &UIController::OnClickYesQuitGame),
                Key::Enter);
    ScreenButton(panel, "No", {1.55f, -0.75f, 0}, kButton, "Không", ui, &UIController::OnClickNoQuitGame);
}

void BuildDonationPanel(SceneParts& parts, Ref<UIController> ui) {
    GameObject& panel = ModalPanel(parts, "MoneyDonatePanel", kUnderResultPanel);
    panel.localPosition = UnderResultLine(kUnderResultPanel);
    ui->moneyDonatePanel = panel;
    ui->txtDonate = AddText(panel, "Donate", {0, 0.75f, 0}, UIController::kDonationText, 24, kGold);
    AddShortcut(
        ScreenButton(panel, "Close", {0, -1.1f, 0}, kButton, "Đồng ý", ui, &UIController::OnClickCloseMoneyDonate),
        Key::Enter);
}

void BuildVideoPanel(SceneParts& parts, Ref<UIController> ui) {
    GameObject& panel = ModalPanel(parts, "MoneyVideoPanel", kUnderResultPanel);
    panel.localPosition = UnderResultLine(kUnderResultPanel);
    ui->moneyVideoPanel = panel;
    ui->txtMoneyXemVideo =
        AddText(panel, "XemVideo", {0, 0.65f, 0}, "Hết tiền!\nXem video để nhận thêm\n$10,000,000", 20, kGold);
    ScreenButton(panel, "Decline", {-1.55f, -1.1f, 0}, kButton, "Bỏ qua", ui,
                 &UIController::OnClickKhongXemVideoNhanTien);
    AddShortcut(ScreenButton(panel, "Watch", {1.55f, -1.1f, 0}, kButton, "Xem video", ui,
                             &UIController::OnClickXemVideoNhanTien),
                Key::Enter);
}

} // namespace

ShellParts BuildShell(SceneParts& parts) {
    ShellParts shell;
    UIController& ui = NewGameObject("UIController").AddComponent<UIController>();
    shell.ui = ui;
    ui.table = parts.table;
    ui.betting = parts.betting;
    if (parts.dealButton) ui.btnReplay = parts.dealButton->GetComponent<Button>();

    NameController& names = NewGameObject("NameController").AddComponent<NameController>();
    shell.names = names;
    ui.nameController = names;
    for (int i = 0; i < kAvatarCount; ++i)
        names.avatar.push_back(SceneImage("avatar_" + std::to_string(i)));

    SoundController& sound = NewGameObject("SoundController").AddComponent<SoundController>();
    shell.sound = sound;
    sound.soundsList = {"phao_hoa", "chia_bai", "chia_xong",   "up_bai",    "theo",
                        "mot_chip", "bam_nut",  "chia_xong_2", "nhieu_chip"};

    parts.table->uiController = Ref<TableScreens>(&ui);
    parts.table->nameControler = Ref<BotIdentities>(&names);

    // Drawn in this order: the playing screen under the start screen (which covers it when the
    // player leaves the table for the start screen), the sound switch over both, the shade over all
    // of them, and each modal over the shade.
    Ref<UIController> screens = ui;
    BuildPlayingPanel(parts, screens);
    BuildStartPanel(parts, screens);
    BuildSoundButton(parts, screens, sound);
    shell.overlay = BuildOverlay(parts);
    BuildOptionsPanel(parts, screens);
    BuildStakeNotice(parts, screens);
    BuildPausePanel(parts, screens);
    BuildHistoryPanel(parts, screens);
    BuildHandPanel(parts, screens);
    BuildStatsPanel(parts, screens);
    BuildStatsResetPanel(parts, screens);
    BuildGuidePanel(parts, screens);
    BuildQuitPanel(parts, screens);
    BuildDonationPanel(parts, screens);
    BuildVideoPanel(parts, screens);
    return shell;
}

void ConnectShellToServices(const ShellParts& shell, const ServicesParts& services) {
    UIController& ui = *shell.ui;
    // Drawn in place whichever part was built first: the single-app panel over the start screen and
    // the table but under the shade, the more-apps panel over the shade like every modal panel.
    if (services.oneAppPanel && shell.overlay) {
        services.oneAppPanel->SetAsLastSibling();
        services.oneAppPanel->SetSiblingIndex(shell.overlay->GetSiblingIndex()); // just before the shade
    }
    if (services.moreAppsPanel) services.moreAppsPanel->SetAsLastSibling();
    ui.moreAppsPanel = services.moreAppsPanel;
    ui.oneAppPanel = services.oneAppPanel;
    if (services.moreApps) services.moreApps->countMoreApp = ui.countMoreApp;
    if (services.closeMoreApps) {
        Ref<UIController> screens = shell.ui;
        services.closeMoreApps->onClick.AddListener(ui, [screens] {
            screens->OnClickButton();
            screens->OnClickExitMoreApps();
        });
    }
}
