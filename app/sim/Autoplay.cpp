#include "app/sim/Autoplay.h"

#include <algorithm>

#include "money_view/BettingController.h"
#include "money_view/BettingScreen.h"
#include "platform/engine/Engine.h"
#include "seats/CardView.h"
#include "platform/ui/Input.h"
#include "platform/ui/PanelManager.h"
#include "shell/UIController.h"
#include "table/TableController.h"

namespace {
constexpr int kStallFrames = 60 * 600;
constexpr float kRaiseFraction = 0.3f;

bool Showing(const char* panel) { return PanelManager::instance && PanelManager::instance->IsShowing(panel); }

// Autoplay's panels by name, indexed by Autoplay::Panel.
constexpr const char* kPanelNames[] = {"MoneyVideoPanel",   "MoneyDonatePanel", "ThongBaoTienCuocPanel",
                                       "ChooseOptionPanel", "StartPanel",       "BettingScreenPanel"};

bool Pressable(const Button* button) {
    return button && button->interactable && button->enabled && button->gameObject().activeInHierarchy();
}

Money Balance(const TableController& table) { return table.Human().money + table.money_Total; }

Money TableMoney(const TableController& table) {
    Money sum = table.money_Total;
    for (const Ref<PlayerView>& seat : table.playerViews)
        sum += seat->money;
    return sum;
}

std::size_t LiveBehaviours() {
    const auto& all = Engine::Instance().Behaviours();
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [](const Behaviour* behaviour) { return behaviour->IsAlive(); }));
}

int LiveCards() {
    int cards = 0;
    for (const Behaviour* behaviour : Engine::Instance().Behaviours())
        if (behaviour->IsAlive() && dynamic_cast<const CardView*>(behaviour)) ++cards;
    return cards;
}

// What a hand may lose: under 10 for each raise (the stack is cut to tens) and under one unit for
// each winner (the shares' remainder). Raises are bounded by the turns a hand has: four rounds of at
// most two laps of the table.
Money MostAHandLoses(std::size_t seats) { return static_cast<Money>(10 * 4 * 2 * seats + seats); }
} // namespace

Autoplay::Autoplay(Headless& headless, Policy policy, std::uint64_t seed)
    : headless_(headless), policy_(policy), choices_(seed) {}

bool Autoplay::Play(int hands, bool check, const std::function<void(const HandRecord&)>& onHand) {
    TableController& table = *TableController::instance;
    totals_.startBalance = totals_.lowBalance = totals_.highBalance = totals_.endBalance = Balance(table);
    lastGameCount_ = table.gameCount;
    int idle = 0;
    while (totals_.hands < hands) {
        Act();
        headless_.RunFrames(1);
        if (table.gameCount == lastGameCount_) {
            if (++idle > kStallFrames) {
                failure_ = "no hand ended within ten minutes of game time (" + Screen() + ")";
                return false;
            }
            continue;
        }
        idle = 0;
        lastGameCount_ = table.gameCount;
        NoteHand();
        if (check) failure_ = Check();
        if (!failure_.empty()) {
            failure_ = "hand " + std::to_string(totals_.hands) + ": " + failure_;
            return false;
        }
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

std::string Autoplay::Screen() const {
    const TableController& table = *TableController::instance;
    std::string shown;
    for (const char* panel : {"StartPanel", "PlayingPanel", "ChooseOptionPanel", "ThongBaoTienCuocPanel", "Overlay",
                              "PausedPanel", "MoneyDonatePanel", "MoneyVideoPanel", "BettingScreenPanel", "OneAppPanel"})
        if (Showing(panel)) shown += std::string(shown.empty() ? "" : ", ") + panel;
    const UIController& ui = *UIController::instance;
    return "showing " + (shown.empty() ? std::string("no panel") : shown) + "; seat money " +
           std::to_string(table.Human().money) + ", reserve " + std::to_string(table.money_Total) + ", bet level " +
           std::to_string(ui.current_bet) + ", deal button " +
           (ui.btnReplay && ui.btnReplay->gameObject().activeInHierarchy() ? "shown" : "hidden");
}

bool Autoplay::Fresh(const std::array<bool, kPanels>& shown, Panel panel) {
    if (!shown[panel] || answered_.test(panel)) return false;
    answered_.set(panel);
    // A tap of the deal button that opened this panel dealt nothing: the button may be tapped again.
    dealt_ = false;
    return true;
}

bool Autoplay::Act() {
    UIController& ui = *UIController::instance;
    const TableController& table = *TableController::instance;
    // Tested once a frame: nothing below changes what shows until a tap, after which Act returns.
    // The names are looked up once for each manager.
    PanelManager* manager = PanelManager::instance;
    if (manager && manager->id() != keysOf_) {
        keysOf_ = manager->id();
        for (int panel = 0; panel < kPanels; ++panel)
            keys_[panel] = manager->KeyOf(kPanelNames[panel]);
    }
    std::array<bool, kPanels> shown{};
    for (int panel = 0; panel < kPanels; ++panel)
        shown[panel] = manager && manager->IsShowing(keys_[panel]);
    // A panel counts as showing through its hide transition; it is answered once per opening.
    for (int panel = 0; panel < kBetting; ++panel)
        if (!shown[panel]) answered_.reset(panel);
    // The modal panels first: they cover the table.
    if (Fresh(shown, kVideo)) {
        Tap("video offer");
        ui.OnClickXemVideoNhanTien();
        return true;
    }
    if (Fresh(shown, kDonate)) {
        Tap(table.money_Total < 1000 ? "donation" : "back to the reserve");
        ui.OnClickCloseMoneyDonate();
        return true;
    }
    if (Fresh(shown, kNotice)) {
        Tap("stake notice");
        ui.OnClickCloseThongBaoHetTien();
        return true;
    }
    if (shown[kChooseOption]) {
        // A balance that cannot cover the table limit tries the next lower bet level.
        const Money limit = 100 * static_cast<Money>(BettingController::instance->GetGroundMoney());
        if (table.Human().money >= limit) {
            ui.OnClickStartMenuAndNewGame(1);
        } else if (ui.current_bet > 0) {
            ui.onClickChangeScoreBet(-1);
        } else {
            // Not even the lowest level: the start screen's button tops the balance up.
            Tap("back to the start screen");
            ui.OnClickCloseChooseOption();
            ui.OnClickStartMenuAndNewGame(0);
        }
        return true;
    }
    if (Fresh(shown, kStart)) {
        ui.OnClickStart();
        return true;
    }
    if (shown[kBetting]) return ActOnPanel();
    // The button goes a frame after its tap; until then it is not tapped again.
    if (!ui.btnReplay || !ui.btnReplay->gameObject().activeInHierarchy()) dealt_ = false;
    if (!dealt_ && Pressable(ui.btnReplay)) {
        Input::Click(ui.btnReplay);
        dealt_ = true;
        moneyAtDeal_ = TableMoney(table);
        liveAtDeal_ = LiveBehaviours();
        if (++deals_ == 10) liveBaseline_ = liveAtDeal_;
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

std::string Autoplay::Check() const {
    const TableController& table = *TableController::instance;
    Money contributions = 0;
    for (const Ref<PlayerView>& seat : table.playerViews) {
        if (seat->money < 0) return seat->gameObject().name + " has a stack of " + std::to_string(seat->money);
        contributions += seat->betting;
    }
    if (const int cards = LiveCards(); cards != 52) return std::to_string(cards) + " cards";
    const Money pot = BettingController::instance->total;
    if (pot != contributions)
        return "a pot of " + std::to_string(pot) + " against contributions of " + std::to_string(contributions);
    const Money after = TableMoney(table);
    if (after > moneyAtDeal_)
        return std::to_string(after - moneyAtDeal_) + " appeared at the table";
    if (moneyAtDeal_ - after > MostAHandLoses(table.playerViews.size()))
        return std::to_string(moneyAtDeal_ - after) + " vanished from the table";
    // Chips, badges and markers of the hand live until the next deal; nothing may pile up beyond them.
    constexpr std::size_t kSlack = 64;
    if (liveBaseline_ > 0 && liveAtDeal_ > liveBaseline_ + kSlack)
        return std::to_string(liveAtDeal_) + " live behaviours against " + std::to_string(liveBaseline_) +
               " at the tenth deal";
    return {};
}
