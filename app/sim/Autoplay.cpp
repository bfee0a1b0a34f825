#include "app/sim/Autoplay.h"

#include <algorithm>

#include "money_view/BettingController.h"
#include "money_view/BettingScreen.h"
#include "platform/ui/Input.h"
#include "platform/ui/PanelManager.h"
#include "shell/UIController.h"
#include "table/TableController.h"

namespace {
constexpr int kStallFrames = 60 * 600;
constexpr float kRaiseFraction = 0.3f;

bool Showing(const char* panel) { return PanelManager::instance && PanelManager::instance->IsShowing(panel); }

bool Pressable(const Button* button) {
    return button && button->interactable && button->enabled && button->gameObject().activeInHierarchy();
}

Money Balance(const TableController& table) { return table.Human().money + table.money_Total; }
} // namespace

Autoplay::Autoplay(Headless& headless, Policy policy, std::uint64_t seed)
    : headless_(headless), policy_(policy), choices_(seed) {}

bool Autoplay::Play(int hands, const std::function<void(const HandRecord&)>& onHand) {
    TableController& table = *TableController::instance;
    totals_.startBalance = totals_.lowBalance = totals_.highBalance = totals_.endBalance = Balance(table);
    lastGameCount_ = table.gameCount;
    int idle = 0;
    while (totals_.hands < hands) {
        Act();
        headless_.RunFrames(1);
        if (table.gameCount == lastGameCount_) {
            if (++idle > kStallFrames) return false;
            continue;
        }
        idle = 0;
        lastGameCount_ = table.gameCount;
        NoteHand();
        HandRecord record;
        record.hand = totals_.hands;
        record.balance = totals_.endBalance;
        record.pot = BettingController::instance->total;
        for (std::size_t seat = 0; seat < table.playerViews.size(); ++seat) {
            if (table.playerViews[seat]->off) continue;
            const bool won = static_cast<int>(seat) == table.idWinner ||
                             (table.idWinner >= 0 && table.playerModels[seat].BangNhau(
                                                         table.playerModels[static_cast<std::size_t>(table.idWinner)]));
            if (!won) continue;
            ++record.winners;
            if (seat == 0) record.humanWon = true;
        }
        int inHand = 0;
        for (const Ref<PlayerView>& seat : table.playerViews)
            inHand += seat->off ? 0 : 1;
        if (inHand > 1 && table.idWinner >= 0) {
            record.winningCategory = table.playerModels[static_cast<std::size_t>(table.idWinner)].id;
            ++totals_.showdownsByCategory[static_cast<std::size_t>(record.winningCategory)];
        } else {
            ++totals_.foldWins;
        }
        if (onHand) onHand(record);
    }
    return true;
}

void Autoplay::NoteHand() {
    const TableController& table = *TableController::instance;
    ++totals_.hands;
    const Money balance = Balance(table);
    totals_.endBalance = balance;
    totals_.lowBalance = std::min(totals_.lowBalance, balance);
    totals_.highBalance = std::max(totals_.highBalance, balance);
    for (std::size_t seat = 1; seat < table.playerViews.size(); ++seat)
        if (table.playerViews[seat]->money <= 10) ++totals_.botReplacements;
}

void Autoplay::Tap(const std::string& what) { ++totals_.outOfMoney[what]; }

bool Autoplay::Fresh(const char* panel) { return Showing(panel) && answered_.insert(panel).second; }

bool Autoplay::Act() {
    UIController& ui = *UIController::instance;
    const TableController& table = *TableController::instance;
    // A panel counts as showing through its hide transition; it is answered once per opening.
    for (const char* panel : {"MoneyVideoPanel", "MoneyDonatePanel", "ThongBaoTienCuocPanel", "ChooseOptionPanel",
                              "StartPanel"})
        if (!Showing(panel)) answered_.erase(panel);
    // The modal panels first: they cover the table.
    if (Fresh("MoneyVideoPanel")) {
        Tap("video offer");
        ui.OnClickXemVideoNhanTien();
        return true;
    }
    if (Fresh("MoneyDonatePanel")) {
        Tap(table.money_Total < 1000 ? "donation" : "back to the reserve");
        ui.OnClickCloseMoneyDonate();
        return true;
    }
    if (Fresh("ThongBaoTienCuocPanel")) {
        Tap("stake notice");
        ui.OnClickCloseThongBaoHetTien();
        return true;
    }
    if (Showing("ChooseOptionPanel")) {
        // A balance that cannot cover the table limit tries the next lower bet level.
        const Money limit = 100 * static_cast<Money>(BettingController::instance->GetGroundMoney());
        if (table.Human().money >= limit || ui.current_bet == 0)
            ui.OnClickStartMenuAndNewGame(1);
        else
            ui.onClickChangeScoreBet(-1);
        return true;
    }
    if (Fresh("StartPanel")) {
        ui.OnClickStart();
        return true;
    }
    if (Showing("BettingScreenPanel")) return ActOnPanel();
    // The button goes a frame after its tap; until then it is not tapped again.
    if (!ui.btnReplay || !ui.btnReplay->gameObject().activeInHierarchy()) dealt_ = false;
    if (!dealt_ && Pressable(ui.btnReplay)) {
        Input::Click(ui.btnReplay);
        dealt_ = true;
        return true;
    }
    return false;
}

bool Autoplay::ActOnPanel() {
    BettingScreen& panel = *BettingScreen::instance;
    Policy policy = policy_;
    if (policy == Policy::Random) {
        const int draw = static_cast<int>(choices_() % 20);
        policy = draw < 3 ? Policy::Fold : draw < 15 ? Policy::Follow : Policy::Raise;
    }
    Button* choice = panel.btnTheo;
    if (policy == Policy::Fold) choice = panel.btnFold;
    if (policy == Policy::Raise && Pressable(panel.btnBet)) {
        if (panel.sliderView->value() != kRaiseFraction) panel.sliderView->SetValue(kRaiseFraction);
        choice = panel.btnBet;
    }
    if (!Pressable(choice)) return false;
    Input::Click(choice);
    return true;
}
