#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "money_view/BettingController.h"
#include "money_view/Money.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"
#include "platform/ui/Ui.h"
#include "shell/NameController.h"
#include "shell/Statistics.h"
#include "table/TableController.h"
#include "table/TableScreens.h"

// The screens: the start screen with its logo effect, the options panel (bet level, players), the
// playing screen with its deal button, the modal panels over the dimming layer, the Back key, and
// the out-of-money offers. Restores the balance and the options when the scene starts. Every panel
// is shown and hidden by name through the PanelManager, in category "Uncategorized", and every hide
// plays the manager's transition.
class UIController : public TableScreens {
public:
    // The one live instance, from its Awake until it is destroyed.
    static UIController* instance;

    // The least balance the Start button leaves the player with, and what a donation or a video
    // that paid nothing gives.
    static constexpr Money kStartingFloor = 1000;
    // A reserve this large is worth leaving the table for; a smaller one is topped up by a donation.
    static constexpr Money kReserveWorthFetching = 1000;
    static constexpr const char* kLimitLine = "Tiền cược tối đa: ";

    Ref<Text> txtScoreBet;               // the bet level's table limit on the options panel
    Ref<Text> txtNumberPlayer;           // the player count on the options panel, read back as the current count
    Ref<Text> txtSpeed;                  // the game's speed on the options panel
    Ref<Text> txtMoneyPlayer;            // the balance on the options panel
    Ref<Text> countMoreApp;              // the more-apps counter (written by the cross-promotion object)
    Ref<Text> limitTienCuoc;             // the table limit line
    Ref<Button> btnReplay;               // the deal button
    Ref<Button> btnCloseThongBaoHetTien; // the stake notice's close button
    Ref<Text> leaveFoldsLine;            // on the pause panel while a hand runs: leaving folds it
    Ref<Image> logo;
    std::array<int, 6> betValue{10, 20, 50, 100, 200, 500}; // the stake of each bet level
    // True stops the logo effect at its next step; false from the scene's start on.
    bool stopEffect = true;

    // The panels the Back key tests (scene; the more-apps panel comes with the services).
    Ref<GameObject> startPanel;
    Ref<GameObject> playingPanel;
    Ref<GameObject> chooseOptionPanel;
    Ref<GameObject> pausedPanel;
    Ref<GameObject> quitPanel;
    Ref<GameObject> thongBaoTienCuocPanel;
    Ref<GameObject> moneyDonatePanel;
    Ref<GameObject> moreAppsPanel;
    Ref<GameObject> guidePanel;
    Ref<GameObject> historyPanel;
    Ref<GameObject> moneyVideoPanel; // Back leaves it alone: it waits for its own buttons' answer
    Ref<GameObject> oneAppPanel;     // closed by Back before the table pauses (the services' panel)

    // What the screens drive (scene).
    Ref<TableController> table;
    Ref<BettingController> betting;
    Ref<NameController> nameController;

    // The options panel. The bet level moves by `step`, clamped to 0..5, and is kept on the device
    // even when the clamp leaves it where it was.
    void onClickChangeScoreBet(int step);
    // The player count from the device onto the options panel and the table, and the speed onto the panel.
    void UpdateOption();
    // The player count moves by `step` when the result lies in 2..6; otherwise nothing happens.
    void onClickChangeNumberPlayer(int step);
    // The speed moves `step` places along "Thường", "Nhanh", "Rất nhanh", clamped, and is kept on
    // the device; the table plays at it from the next deal.
    void onClickChangeSpeed(int step);

    Money GetMoneyLimit() override;
    void ThongBaoKhongDuTienCuoc() override;
    Sequence SetActiveButtonReplay(float t, bool enable) override;

    // The start screen's play button: the options panel, with the balance topped up to 1000.
    void OnClickStart();
    // 1: join the table from the options panel, or the stake notice when the balance is below the
    // table limit. Anything else: back to the start screen, the table stopped, the reserve merged.
    void OnClickStartMenuAndNewGame(int index);
    void OnClickCloseChooseOption();
    void OnClickCloseThongBaoHetTien();
    void OnClickPause();
    void OnClickContinue();
    void OnClickPanelGuide();
    void OnClickCloseGuide();
    void OnClickPanelQuitGame();
    void OnClickNoQuitGame();
    void OnClickYesQuitGame();
    // Opens the more-apps panel only while the phone has a network.
    void OnClickMoreApps();
    void OnClickExitMoreApps();
    // The pause panel's "Lịch sử ván": the last hands of this table, newest first, over the pause
    // panel; closing it goes back to the pause panel.
    // The hand history: the newest hands kept on the device, a page of lines at a time, newest
    // first; a tap on a line opens that hand.
    static constexpr std::size_t kHistoryLength = 100;
    void OnClickHistory();
    void OnClickCloseHistory();
    // The page `step` pages on, kept within the pages there are.
    void OnClickHistoryPage(int step);
    // Opens the hand on line `line` of the page shown, in place of the list.
    void OnClickHistoryLine(std::size_t line);
    // Back from a hand to the list it was opened from.
    void OnClickCloseHand();
    // One line of the history: the button it is, its four columns and its new-table mark (scene).
    struct HistoryLineView {
        Ref<Button> button;
        std::array<Ref<Text>, 4> columns;
        Ref<Text> newTable;
    };
    std::vector<HistoryLineView> historyLines;
    Ref<Text> historyEmpty;
    Ref<Text> historyPageText; // "1/17"
    // One hand opened from the history (scene): its head, the human's cards and the board, a row
    // per seat (the name, each betting round's actions, what it got back), and who won with which
    // five cards.
    struct HandRowView {
        Ref<Text> name;
        std::array<Ref<Text>, KeptHand::kStreets> streets;
        Ref<Text> got;
    };
    // The statistics, from the pause panel and the start screen: one bet level or all of them,
    // and a reset that asks first.
    void OnClickStatistics();
    void OnClickCloseStatistics();
    // The level `step` places on along all levels, then each of 0..5, clamped.
    void OnClickStatisticsLevel(int step);
    void OnClickResetStatistics();
    // The reset's answer: yes counts from the next hand on; either way back to the statistics.
    void OnClickConfirmResetStatistics(bool yes);
    Ref<GameObject> statsPanel;
    Ref<GameObject> statsResetPanel;
    Ref<Text> statsLevel;
    std::vector<std::pair<Ref<Text>, Ref<Text>>> statsRows; // label and value (scene)

    Ref<GameObject> handPanel;
    Ref<Text> handTitle;
    std::array<Ref<Image>, 2> handHumanCards;
    std::array<Ref<Image>, 5> handBoard;
    std::vector<HandRowView> handRows;
    Ref<Text> handOutcome;
    std::array<Ref<Image>, 5> handWinningCards;

    // The Back key: closes the topmost panel, or pauses the game, or asks whether to quit; over the
    // video offer it does nothing.
    void onClickOverlay();
    // The click sound.
    void OnClickButton();
    void onclickRateBtn();
    void onclickLeaderboardBtn();

    // Every 3 s while the start screen shows, a decoration near the logo; ends once stopEffect is set.
    Sequence EffectbtnReplayAndLogo();

    // Out of money.
    Sequence HienThongBaoXemVideoNhanTien() override;
    // The offer's watch button: a rewarded video, answered through OnVideoReward.
    void OnClickXemVideoNhanTien();
    // The video's answer: with the reward, a tenth of the hand's bets; without, 1000.
    void OnVideoReward(bool success);
    // The offer's decline button: the donation panel instead.
    void OnClickKhongXemVideoNhanTien();
    // The donation panel's close button: a reserve below 1000 means a donation at the table;
    // otherwise the player goes to the start screen, where the reserve joins the seat.
    void OnClickCloseMoneyDonate();

    // Fits the camera to the screen's shape as it is now: half-height 9 on a screen narrower than
    // 1.7 : 1, the scene's own half-height (the one the camera had when this woke) otherwise. Run on
    // waking and again whenever the screen changes size.
    void ApplyCameraRule();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    float sceneCameraHalfHeight_ = 0; // 0 until Awake reads it
    // What the device was last asked, KeepScreenOn; nothing before the first frame.
    std::optional<bool> screenKeptOn_;
    // The table limit of the bet level: 100 stakes.
    Money TableLimit() const;
    void StartLogoEffect();
    static void Show(const std::string& panel);
    static void Hide(const std::string& panel);
    static bool Showing(const Ref<GameObject>& panel) { return panel && panel->activeSelf(); }
    // The history's hands as it was opened, newest first, and the page shown.
    std::vector<KeptHand> historyHands_;
    std::size_t historyPage_ = 0;
    void ShowHistoryPage();
    // The statistics as the panel opened, and the level shown (kAllLevels for all).
    std::array<Statistics, kAllLevels + 1> statistics_{};
    std::size_t statsLevel_ = kAllLevels;
    void ShowStatistics();
};
