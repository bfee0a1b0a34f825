/*
 * Drives the game's panels: button handlers and the Back key show and hide them by name through
 * PanelManager, and the choices made there go to the device store and the table. Start restores
 * the balance, bet level, player count and speed. The options, guide, quit and more-apps panels
 * set stopEffect while open, and closing them clears it before the logo effect starts again.
 * History and statistics are read from the hand store when opened, then paged from memory. The
 * rewarded-video offer ends in OnVideoReward or, when declined, in the donation panel.
 */
#include "shell/UIController.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "money_view/InGameScreen.h"
#include "platform/engine/Engine.h"
#include "platform/services/Audio.h"
#include "platform/services/Device.h"
#include "platform/services/HandStore.h"
#include "platform/services/Platform.h"
#include "platform/ui/Input.h"
#include "platform/ui/PanelManager.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "services/GameMoreApp.h"
#include "services/LumoSDK.h"
#include "services/StoreKeys.h"
#include "shell/HandHistory.h"
#include "shell/SavedState.h"
#include "shell/SoundController.h"
#include "table/GameSpeed.h"

UIController* UIController::instance = nullptr;

namespace {
constexpr int kLowestLevel = 0;
constexpr int kHighestLevel = 5;
constexpr int kFewestPlayers = 2;
constexpr int kMostPlayers = 6;
constexpr int kFrameRate = 60;
// Narrower screens than this (a 16:10 tablet, a 4:3 phone) would cut the table's sides off.
constexpr float kWideScreen = 1.7f;
constexpr float kNarrowCameraHalfHeight = 9;
constexpr float kLogoEffectSeconds = 3;

// What the options panel calls each of kSpeeds.
constexpr std::array<const char*, kSpeeds.size()> kSpeedNames{"Thường", "Nhanh", "Rất nhanh"};

std::string FullMoney(Money money) { return InGameScreen::ShortCutMoney(money, false); }

// The place of a speed in kSpeeds, which is also its place in kSpeedNames. A speed missing from
// the list gives kSpeeds.size(), one past the last name, so callers must pass a listed one.
std::size_t SpeedPlace(int speed) {
    return static_cast<std::size_t>(std::find(kSpeeds.begin(), kSpeeds.end(), speed) - kSpeeds.begin());
}
} // namespace

void UIController::Awake() {
    instance = this;
    if (Device* device = Platform().device) {
        device->SetTargetFrameRate(kFrameRate);
        device->SetMultiTouchEnabled(false);
    }
    ApplyCameraRule();
}

void UIController::ApplyCameraRule() {
    Device* device = Platform().device;
    if (!device) return;
    // The scene's own value is read once, before the first change. Read again after a narrow
    // screen it would be 9, and a wide screen could no longer get its own height back.
    if (sceneCameraHalfHeight_ <= 0) sceneCameraHalfHeight_ = device->CameraHalfHeight();
    const ScreenSize screen = device->Screen();
    // 1280 by 800 gives 1.6 and counts as narrow; 1920 by 1080 gives 1.78 and keeps the scene's
    // height. The casts matter, since integer division would give 1 for both.
    const bool narrow = static_cast<float>(screen.width) / static_cast<float>(screen.height) < kWideScreen;
    device->SetCameraHalfHeight(narrow ? kNarrowCameraHalfHeight : sceneCameraHalfHeight_);
}

void UIController::Start() {
    table->Human().money = RestoreMoneyPlayer();
    onClickChangeScoreBet(StoreKeys::CurrentBet.Get(current_bet));
    UpdateOption();
    // Cleared before the effect starts, because its loop ends as soon as it finds the flag set.
    stopEffect = false;
    StartLogoEffect();
}

void UIController::Update() {
    if (Input::GetBackKeyDown()) onClickOverlay();
    // A hand can end, or begin, under the pause panel.
    if (leaveFoldsLine) leaveFoldsLine->gameObject().SetActive(table->seating() == TableController::Seating::InHand);
    // At the table the player watches more than taps, so the screen stays on there, and only there:
    // the start screen, also over a table left under it, lets the phone dim and lock as it would.
    const bool atTable = Showing(playingPanel) && !Showing(startPanel);
    // The device is told only when the answer changes, not in every frame.
    if (screenKeptOn_ != atTable) {
        screenKeptOn_ = atTable;
        if (Device* device = Platform().device) device->KeepScreenOn(atTable);
    }
}

void UIController::OnDestroy() {
    // If another controller has taken over the pointer, it is left alone.
    if (instance == this) instance = nullptr;
}

void UIController::Show(const std::string& panel) {
    if (PanelManager::instance) PanelManager::instance->Show(panel, PanelManager::kUncategorized);
}

void UIController::Hide(const std::string& panel) {
    if (PanelManager::instance) PanelManager::instance->Hide(panel, false);
}

// The most a player may bring to the table: 100 times the level's entry in betValue. The clamp
// keeps the index inside 0..5 whatever current_bet holds.
Money UIController::TableLimit() const {
    return 100 * static_cast<Money>(betValue[std::clamp(current_bet, kLowestLevel, kHighestLevel)]);
}

// Moves the level by step and stops at the ends: level 4 with step 3 gives 7, held at 5. The new
// level is stored and passed to betting, and the label shows the table limit, not the stake.
void UIController::onClickChangeScoreBet(int step) {
    // Widened first: the step comes from the device and may be anything an int holds.
    current_bet =
        static_cast<int>(std::clamp<std::int64_t>(std::int64_t{current_bet} + step, kLowestLevel, kHighestLevel));
    StoreKeys::CurrentBet.Set(current_bet);
    if (betting) betting->index = current_bet;
    if (txtScoreBet) txtScoreBet->text = FullMoney(TableLimit());
}

// Rereads the stored choices and brings the labels and the table's player count in line with them.
// A handler that changes a choice must therefore store it before calling this, or the old value
// comes back.
void UIController::UpdateOption() {
    const int players = RestoreNumberPlayer();
    if (txtNumberPlayer) txtNumberPlayer->text = std::to_string(players);
    table->numPlayer = players;
    if (txtSpeed) txtSpeed->text = kSpeedNames[SpeedPlace(ChosenSpeed())];
}

void UIController::onClickChangeSpeed(int step) {
    const auto last = static_cast<std::int64_t>(kSpeeds.size()) - 1;
    // At the last speed, place 2, a step of 1 gives 3 and is held at 2, so the choice does not
    // wrap round to the slowest.
    const auto place = static_cast<std::size_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(SpeedPlace(ChosenSpeed())) + step, 0, last));
    StoreKeys::Speed.Set(kSpeeds[place]);
    UpdateOption();
}

void UIController::onClickChangeNumberPlayer(int step) {
    int shown = table->numPlayer;
    if (txtNumberPlayer) {
        const std::string& text = txtNumberPlayer->text;
        // The step counts from the number on the label. from_chars leaves its target untouched
        // when the text is no number, so table->numPlayer set above serves as the fallback.
        std::from_chars(text.data(), text.data() + text.size(), shown);
    }
    const std::int64_t players = std::int64_t{shown} + step;
    // Unlike the bet level, a step that overshoots is dropped whole: 5 players with step 2 stay 5,
    // not 6.
    if (players < kFewestPlayers || players > kMostPlayers) return;
    table->numPlayer = static_cast<int>(players);
    StoreKeys::NumberPlayer.Set(table->numPlayer);
    StoreKeys::NumberPlayer.Set(table->numPlayer);
    UpdateOption();
}

// Refreshes the limit line and returns the smaller of the player's money and the table limit. With
// a limit of 1,000,000, a balance of 400,000 gives 400,000 and one of 3,000,000 gives 1,000,000.
Money UIController::GetMoneyLimit() {
    if (limitTienCuoc) limitTienCuoc->text = kLimitLine + InGameScreen::ShortCutMoney(TableLimit(), true);
    return std::min(table->Human().money, TableLimit());
}

void UIController::OnClickStart() {
    PlayerView& human = table->Human();
    // A player below the floor is lifted to it before the options open, so the label below shows
    // the lifted amount. Nothing is stored here.
    human.money = std::max(human.money, kStartingFloor);
    Show("Overlay");
    Show("ChooseOptionPanel");
    // This appends the built-in names to the pool. The ways back to the start screen clear the
    // pool, or the next Play would add the same names again.
    if (nameController) nameController->InfoPlayerBot();
    stopEffect = true;
    if (txtMoneyPlayer) txtMoneyPlayer->text = "$ " + FullMoney(human.money);
}

// Index 1 joins the table with the chosen options; any other index leaves it for the start screen.
void UIController::OnClickStartMenuAndNewGame(int index) {
    if (index == 1) {
        // Joining takes 100 times the ground money. A player with less gets the notice instead,
        // and the shade stays up for it.
        if (table->Human().money < 100 * static_cast<Money>(betting->GetGroundMoney())) {
            Hide("ChooseOptionPanel");
            Show("ThongBaoTienCuocPanel");
        } else if (table->seating() != TableController::Seating::Away) {
            // Set up again, the seat would be cut to the limit a second time and the reserve lost.
            Log("UIController: the player is at the table already; the join is ignored");
        } else {
            Hide("Overlay");
            Hide("StartPanel");
            Hide("ChooseOptionPanel");
            Show("PlayingPanel");
            StartSequence(SetActiveButtonReplay(0, true));
            table->StartGame(table->numPlayer);
        }
    } else {
        if (nameController) nameController->ClearInfoPlayerBot();
        Hide("Overlay");
        Hide("BettingScreenPanel");
        Hide("PlayingPanel");
        Hide("PausedPanel");
        Show("StartPanel");
        // The table is stopped before the start screen's offers and the money label are refreshed.
        table->Stop();
        if (GameMoreApp* moreApps = GameMoreApp::instance) {
            moreApps->ShowOneApp();
            moreApps->SetTextLoadMoreApp();
        }
        StartLogoEffect();
        table->UpdateMoneyPlayerTemp();
    }
    stopEffect = false;
}

void UIController::OnClickCloseChooseOption() {
    Hide("Overlay");
    Hide("ChooseOptionPanel");
    stopEffect = false;
    StartLogoEffect();
    if (nameController) nameController->ClearInfoPlayerBot();
}

void UIController::ThongBaoKhongDuTienCuoc() {
    Hide("ChooseOptionPanel");
    Show("Overlay");
    Show("ThongBaoTienCuocPanel");
}

// The shade is left up, since the options panel this returns to lies over it too.
void UIController::OnClickCloseThongBaoHetTien() {
    Hide("ThongBaoTienCuocPanel");
    Show("ChooseOptionPanel");
}

// Only panels change here; the table is not told to stop.
void UIController::OnClickPause() {
    Show("Overlay");
    Show("PausedPanel");
}

void UIController::OnClickContinue() {
    Hide("Overlay");
    Hide("PausedPanel");
}

// Reads the newest hands, at most kHistoryLength, into memory, so paging and opening a hand need
// no further reads. Without a store the list stays empty and the panel says so. The shade is not
// touched here or on closing, so it stays as the panel beneath had it.
void UIController::OnClickHistory() {
    historyHands_.clear();
    historyPage_ = 0;
    if (HandStore* store = Platform().hands)
        for (const HandStore::Hand& hand : store->Newest(kHistoryLength)) {
            std::optional<KeptHand> record = KeptHandFromText(hand.record);
            if (!record) {
                LogWarning("History: hand " + std::to_string(hand.number) + " is not a hand this game kept; left out");
                continue;
            }
            // The store's number goes onto the record because the first column and the detail's
            // title print it.
            record->number = hand.number;
            historyHands_.push_back(std::move(*record));
        }
    ShowHistoryPage();
    Show("HistoryPanel");
}

void UIController::ShowHistoryPage() {
    const std::size_t first = historyPage_ * historyLines.size();
    for (std::size_t i = 0; i < historyLines.size(); ++i) {
        const HistoryLineView& view = historyLines[i];
        const bool shown = first + i < historyHands_.size();
        if (view.button) view.button->gameObject().SetActive(shown);
        if (!shown) continue;
        const HistoryLine line = HistoryLineOf(historyHands_[first + i]);
        for (std::size_t column = 0; column < view.columns.size(); ++column)
            if (view.columns[column]) view.columns[column]->text = line.columns[column];
        if (view.columns[1]) view.columns[1]->color = line.resultColor;
        if (view.newTable) view.newTable->gameObject().SetActive(line.newTable);
    }
    if (historyEmpty) historyEmpty->gameObject().SetActive(historyHands_.empty());
    // At least 1, so a scene without lines does not divide by zero below.
    const std::size_t perPage = std::max<std::size_t>(historyLines.size(), 1);
    // Rounds up: 23 hands at 10 a page give 32 / 10 = 3 pages. An empty history still reads "1/1".
    const std::size_t pages = std::max<std::size_t>((historyHands_.size() + perPage - 1) / perPage, 1);
    if (historyPageText) historyPageText->text = std::to_string(historyPage_ + 1) + "/" + std::to_string(pages);
}

void UIController::OnClickHistoryPage(int step) {
    const std::size_t perPage = std::max<std::size_t>(historyLines.size(), 1);
    // The empty case is split off because size() - 1 would wrap round to a huge number.
    const std::size_t last = historyHands_.empty() ? 0 : (historyHands_.size() - 1) / perPage;
    // Computed as a signed value, so one step back from the first page gives -1 and is clamped to
    // 0.
    const auto page = static_cast<std::int64_t>(historyPage_) + step;
    historyPage_ = static_cast<std::size_t>(std::clamp<std::int64_t>(page, 0, static_cast<std::int64_t>(last)));
    ShowHistoryPage();
}

void UIController::OnClickCloseHistory() { Hide("HistoryPanel"); }

void UIController::OnClickHistoryLine(std::size_t line) {
    const std::size_t index = historyPage_ * historyLines.size() + line;
    if (index >= historyHands_.size()) return;
    const KeptHand& record = historyHands_[index];
    if (handTitle) handTitle->text = DetailTitle(record);
    const auto showCards = [](auto& images, const CardList& codes) {
        for (std::size_t i = 0; i < images.size(); ++i) {
            if (!images[i]) continue;
            // Images beyond the dealt cards are hidden, so a hand that ended early shows a shorter
            // board and no leftovers from the hand opened before.
            images[i]->gameObject().SetActive(i < codes.size());
            if (i >= codes.size()) continue;
            Sprite face; // the card's face is the scene image named by its code
            face.name = codes[i];
            images[i]->sprite = face;
        }
    };
    showCards(handHumanCards, record.humanCards);
    showCards(handBoard, record.board);
    showCards(handWinningCards, record.winningCards);
    const std::vector<DetailRow> rows = DetailRows(record);
    for (std::size_t i = 0; i < handRows.size(); ++i) {
        const HandRowView& view = handRows[i];
        const bool shown = i < rows.size();
        // The name's parent is switched, not just the name, so what shares that parent disappears
        // with it.
        if (view.name) view.name->gameObject().parent()->SetActive(shown);
        if (!shown) continue;
        if (view.name) view.name->text = rows[i].name;
        for (std::size_t street = 0; street < view.streets.size(); ++street)
            if (view.streets[street]) view.streets[street]->text = rows[i].streets[street];
        if (view.got) view.got->text = rows[i].got;
    }
    if (handOutcome) handOutcome->text = DetailOutcome(record);
    // One panel over the shade at a time: the list waits under the hand for its way back.
    Hide("HistoryPanel");
    Show("HandPanel");
}

// Counts the hands numbered above StatsFrom, the mark left by the last reset, and works out every
// level at once, so changing the level only rewrites the rows. A record that cannot be read is
// left out without a log line. The panel opens on all levels.
void UIController::OnClickStatistics() {
    std::vector<KeptHand> hands;
    if (HandStore* store = Platform().hands)
        for (const HandStore::Hand& hand : store->Since(StoreKeys::StatsFrom.Get()))
            if (std::optional<KeptHand> record = KeptHandFromText(hand.record)) hands.push_back(std::move(*record));
    statistics_ = StatisticsOf(hands);
    statsLevel_ = kAllLevels;
    ShowStatistics();
    Show("Overlay");
    Show("StatsPanel");
}

void UIController::ShowStatistics() {
    if (statsLevel)
        statsLevel->text = statsLevel_ == kAllLevels
                               ? "Mọi mức cược"
                               : "Cược " + InGameScreen::ShortCutMoney(betValue[statsLevel_], true) + " / " +
                                     InGameScreen::ShortCutMoney(2 * betValue[statsLevel_], true);
    const auto rows = StatisticsRows(statistics_[statsLevel_]);
    for (std::size_t i = 0; i < statsRows.size() && i < rows.size(); ++i) {
        if (statsRows[i].first) statsRows[i].first->text = rows[i].first;
        if (statsRows[i].second) statsRows[i].second->text = rows[i].second;
    }
}

void UIController::OnClickCloseStatistics() {
    Hide("StatsPanel");
    // Over the pause panel the shade stays for it.
    if (!Showing(pausedPanel)) Hide("Overlay");
}

void UIController::OnClickStatisticsLevel(int step) {
    // All levels first, then 0..5.
    const auto place = static_cast<std::int64_t>(statsLevel_ == kAllLevels ? 0 : statsLevel_ + 1) + step;
    // Places run 0 for all levels, then 1..6 for levels 0..5. From all levels, step 1 gives place
    // 1, level 0; from level 5, step 1 gives 7, held at 6, level 5 again.
    const auto clamped = std::clamp<std::int64_t>(place, 0, static_cast<std::int64_t>(kAllLevels));
    statsLevel_ = clamped == 0 ? kAllLevels : static_cast<std::size_t>(clamped - 1);
    ShowStatistics();
}

void UIController::OnClickResetStatistics() {
    Hide("StatsPanel");
    Show("StatsResetPanel");
}

// Either answer returns to the statistics; only yes changes anything. No hand is deleted: the
// newest number becomes the mark that counting starts after, so the history keeps its list. With
// no hands kept the mark is 0.
void UIController::OnClickConfirmResetStatistics(bool yes) {
    if (yes) {
        HandStore* store = Platform().hands;
        const std::vector<HandStore::Hand> newest = store ? store->Newest(1) : std::vector<HandStore::Hand>{};
        StoreKeys::StatsFrom.Set(newest.empty() ? 0 : newest.front().number);
        // The figures in memory are emptied as well, so the panel shows the reset at once without
        // reading the store again.
        statistics_ = StatisticsOf({});
    }
    ShowStatistics();
    Hide("StatsResetPanel");
    Show("StatsPanel");
}

void UIController::OnClickCloseHand() {
    Hide("HandPanel");
    Show("HistoryPanel");
}

void UIController::OnClickPanelGuide() {
    Show("Overlay");
    Show("GuidePanel");
    stopEffect = true;
}

void UIController::OnClickCloseGuide() {
    Hide("Overlay");
    Hide("GuidePanel");
    stopEffect = false;
    StartLogoEffect();
}

void UIController::OnClickPanelQuitGame() {
    // A browser closes its own tabs; a game that left one would leave a blank page in it.
    if (const Device* device = Platform().device; !device || !device->CanQuit()) return;
    Show("Overlay");
    Show("QuitPanel");
    stopEffect = true;
}

void UIController::OnClickNoQuitGame() {
    Hide("Overlay");
    Hide("QuitPanel");
    stopEffect = false;
    StartLogoEffect();
}

void UIController::OnClickYesQuitGame() {
    if (Device* device = Platform().device) device->Quit();
}

void UIController::OnClickMoreApps() {
    const Device* device = Platform().device;
    // Without a device or a network connection the tap does nothing.
    if (!device || device->Reachability() == NetworkReachability::NotReachable) return;
    Show("Overlay");
    Show("MoreAppsPanel");
    stopEffect = true;
}

void UIController::OnClickExitMoreApps() {
    Hide("Overlay");
    Hide("MoreAppsPanel");
    stopEffect = false;
    StartLogoEffect();
}

// Back closes one thing per press: the first panel found showing, by running the handler its own
// close button would. The order follows what lies on top, so the statistics and history are tested
// before the pause panel they can cover.
void UIController::onClickOverlay() {
    // The offer lies over the table and the shade: anything Back opened or closed would be under it.
    if (Showing(moneyVideoPanel)) return;
    if (Showing(quitPanel)) return OnClickNoQuitGame();
    if (Showing(guidePanel)) return OnClickCloseGuide();
    if (Showing(moreAppsPanel)) return OnClickExitMoreApps();
    if (Showing(chooseOptionPanel)) return OnClickCloseChooseOption();
    // Back on the reset question counts as no.
    if (Showing(statsResetPanel)) return OnClickConfirmResetStatistics(false);
    if (Showing(statsPanel)) return OnClickCloseStatistics();
    if (Showing(handPanel)) return OnClickCloseHand();
    if (Showing(historyPanel)) return OnClickCloseHistory();
    if (Showing(pausedPanel)) return OnClickContinue();
    if (Showing(thongBaoTienCuocPanel)) return OnClickCloseThongBaoHetTien();
    if (Showing(moneyDonatePanel)) return OnClickCloseMoneyDonate();
    // Without a GameMoreApp to close the offer, the search goes on to the panels below.
    if (Showing(oneAppPanel) && GameMoreApp::instance) return GameMoreApp::instance->onClickCloseOneApp();
    if (Showing(playingPanel)) return OnClickPause();
    if (Showing(startPanel)) return OnClickPanelQuitGame();
}

void UIController::OnClickButton() { PlayOneShot(Sound::Button); }

void UIController::onclickRateBtn() {
    if (LumoSDK::instance) LumoSDK::instance->Rate();
}

void UIController::onclickLeaderboardBtn() {
    if (LumoSDK::instance) LumoSDK::instance->ShowLeaderboard();
}

void UIController::StartLogoEffect() { StartSequence(EffectbtnReplayAndLogo()); }

// Drops a copy of btnBetPrefab near the logo every three seconds until stopEffect is set. The flag
// is read once a round, so the loop may run on for up to three seconds after. While the start
// screen is hidden it keeps waiting but makes nothing.
Sequence UIController::EffectbtnReplayAndLogo() {
    while (!stopEffect) {
        RandomSource* random = Platform().random;
        if (Showing(startPanel) && logo && random && table->btnBetPrefab.build) {
            const Vec3 at = logo->gameObject().worldPosition();
            // With the logo at (0, 3), x falls in -4.5..4.5 and y in -1..5, so the area reaches
            // further down than up.
            const float x = random->Range(at.x - 4.5f, at.x + 4.5f);
            const float y = random->Range(at.y - 4.0f, at.y + 2.0f);
            Instantiate(table->btnBetPrefab, {x, y, 0}, nullptr);
        }
        co_await Wait(kLogoEffectSeconds);
    }
}

Sequence UIController::SetActiveButtonReplay(float t, bool enable) {
    co_await Wait(t);
    if (!btnReplay) co_return;
    btnReplay->gameObject().SetActive(enable);
    // The money of the last bets is removed only when the button is switched on, and only if there
    // is a button.
    if (enable && betting) betting->DestroyMoneyTotalBet();
}

// Two seconds pass before the offer covers the table.
Sequence UIController::HienThongBaoXemVideoNhanTien() {
    co_await Wait(2);
    Show("Overlay");
    Show("MoneyVideoPanel");
    table->WatchVideo();
}

// Asks for the video and closes the offer without waiting for its answer. OnVideoReward may
// therefore run before the panel is hidden or long after, and must not depend on it.
void UIController::OnClickXemVideoNhanTien() {
    auto answer = Owned(*this, [this](bool success) { OnVideoReward(success); });
    if (LumoSDK* sdk = LumoSDK::instance) {
        sdk->ShowVideoReward(answer);
    } else {
        // No facade is no video: the same answer a phone gives with none loaded.
        LogWarning("UIController: no SDK facade to show a rewarded video");
        answer(false);
    }
    Hide("Overlay");
    Hide("MoneyVideoPanel");
    table->ScaleMoneyPlayer();
}

void UIController::OnVideoReward(bool success) {
    if (success) {
        table->Receive10PercentMoney();
    } else {
        // The seat is set to the floor, not topped up by it.
        table->Human().money = kStartingFloor;
        // A video closed early answers after the offer's own refresh of the label.
        table->ScaleMoneyPlayer();
    }
}

// Moves from the declined video to the donation message. The text is chosen by the same comparison
// that OnClickCloseMoneyDonate makes, so a change to one must be made in the other, or the message
// would promise the wrong outcome.
void UIController::OnClickKhongXemVideoNhanTien() {
    Hide("MoneyVideoPanel");
    // The message says what closing the panel will do, whichever way the panel was reached.
    if (txtDonate) txtDonate->text = table->money_Total < kReserveWorthFetching ? kDonationText : kLeaveTableText;
    Show("MoneyDonatePanel");
}

void UIController::OnClickCloseMoneyDonate() {
    Hide("Overlay");
    Hide("MoneyDonatePanel");
    PlayerView& human = table->Human();
    // A reserve below the threshold is merged into the seat and play goes on; a larger one sends
    // the player to the start screen instead. With a floor of 1000, a seat of 700 and a small
    // reserve of 400 give 1100, while 300 and 400 give 1000.
    if (table->money_Total < kReserveWorthFetching) {
        // What little is left on the seat and in the reserve is kept when it tops 1000.
        human.money = std::max(kStartingFloor, human.money + table->money_Total);
        // Emptied only after it was added above; left standing, the same money would count twice.
        table->money_Total = 0;
        table->ScaleMoneyPlayer();
    } else {
        // The player leaves the table for the start screen, from where Play sets up a new game.
        table->Stop();
        // Follows Stop, as in OnClickStartMenuAndNewGame.
        table->UpdateMoneyPlayerTemp();
        Show("StartPanel");
        if (nameController) nameController->ClearInfoPlayerBot();
    }
}
