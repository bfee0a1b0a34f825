#include "app/sim/Autoplay.h"

#include <algorithm>

#include "money_view/BettingController.h"
#include "money_view/BettingScreen.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Input.h"
#include "platform/ui/PanelManager.h"
#include "seats/CardView.h"
#include "shell/UIController.h"
#include "table/TableController.h"

namespace {
// In game time, not frames: at --step 0.001 a hand takes about seventeen times the frames it takes at 1/60 s.
constexpr Micros kStallTime = std::chrono::minutes(10);
constexpr float kRaiseFraction = 0.3f;
constexpr Money kFloor = 1000;

bool Showing(const char* panel) { return PanelManager::instance && PanelManager::instance->IsShowing(panel); }

// Where Autoplay's buttons are on the canvas, indexed by Autoplay::Control.
constexpr const char* kControlPaths[] = {
    "MoneyVideoPanel/Watch", "MoneyDonatePanel/Close", "ThongBaoTienCuocPanel/Close",
    "PausedPanel/Home",      "ChooseOptionPanel/Play", "ChooseOptionPanel/Close",
    "StartPanel/Start",      "PlayingPanel/Pause",     "ChiaBai",
};
constexpr const char* kBetDownPath = "ChooseOptionPanel/BetDown";

// The button at `path` below the canvas ("StartPanel/Start"), or an empty handle.
Ref<Button> ButtonAt(std::string_view path) {
    GameObject* at = nullptr;
    for (GameObject* root : Engine::Instance().Roots())
        if (root->name == "Canvas") at = root;
    while (at && !path.empty()) {
        const std::string_view name = path.substr(0, path.find('/'));
        path.remove_prefix(std::min(path.size(), name.size() + 1));
        GameObject* next = nullptr;
        for (int i = 0; i < at->ChildCount() && !next; ++i)
            if (at->GetChild(i)->name == name) next = at->GetChild(i);
        at = next;
    }
    return at ? at->GetComponent<Button>() : nullptr;
}

bool Pressable(const Ref<Button>& button) { return button && button->Pressable(); }

Money Balance(const TableController& table) { return table.Human().money + table.money_Total; }

Money TableMoney(const TableController& table) {
    Money sum = table.money_Total;
    for (const Ref<PlayerView>& seat : table.playerViews)
        sum += seat->money;
    return sum;
}

// The start screen's decorations are left out: the logo effect started again within 3 s of being
// stopped runs beside the one still waiting, so how many decorations live when the table is joined
// grows with the visits home, as the game means it to.
std::size_t LiveBehaviours(const TableController& table) {
    const auto& all = Engine::Instance().Behaviours();
    return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [&](const Behaviour* behaviour) {
        return behaviour->IsAlive() && behaviour->gameObject().name != table.btnBetPrefab.name;
    }));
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

Autoplay::Autoplay(Headless& headless, Policy policy, std::uint64_t seed, bool everyFrame)
    : headless_(headless), policy_(policy), everyFrame_(everyFrame), choices_(seed) {
    for (int control = 0; control < kControls; ++control)
        controls_[control] = ButtonAt(kControlPaths[control]);
    betDown_ = ButtonAt(kBetDownPath);
    if (PanelManager::instance) overlay_ = PanelManager::instance->KeyOf("Overlay");
}

bool Autoplay::Play(int hands, bool check, const std::function<void(const HandRecord&)>& onHand) {
    TableController& table = *TableController::instance;
    totals_.startBalance = totals_.lowBalance = totals_.highBalance = totals_.endBalance = ledger_.start();
    lastGameCount_ = table.gameCount;
    const GameClock& clock = headless_.engine().clock();
    Micros lastHandEnd = clock.now;
    while (totals_.hands < hands) {
        if (everyFrame_ || read_ != Read()) Act();
        if (everyFrame_)
            headless_.RunFrames(1);
        else
            headless_.RunToNextDueFrame();
        const std::string broken = ledger_.AfterFrame(table);
        totals_.lowBalance = ledger_.low();
        totals_.highBalance = ledger_.high();
        if (check && !broken.empty()) {
            failure_ = "after " + std::to_string(totals_.hands) + " hands: " + broken;
            return false;
        }
        // A hand ends paid out, or left when the human goes home before the payout.
        const bool paid = table.gameCount != lastGameCount_;
        const bool left = !paid && inHand_ && table.seating() != TableController::Seating::InHand;
        inHand_ = table.seating() == TableController::Seating::InHand;
        if (!paid && !left) {
            if (clock.now - lastHandEnd > kStallTime) {
                failure_ = "no hand ended within ten minutes of game time (" + Screen() + ")";
                return false;
            }
            continue;
        }
        lastHandEnd = clock.now;
        lastGameCount_ = table.gameCount;
        NoteHand(left);
        if (check) failure_ = Check(left);
        if (!failure_.empty()) {
            failure_ = "hand " + std::to_string(totals_.hands) + ": " + failure_;
            return false;
        }
        HandRecord record;
        record.hand = totals_.hands;
        record.balance = totals_.endBalance;
        record.pot = BettingController::instance->total;
        record.left = left;
        if (left) {
            ++totals_.handsLeft;
            if (onHand) onHand(record);
            continue;
        }
        const std::vector<std::size_t> winners = Winners(table);
        record.winners = static_cast<int>(winners.size());
        record.humanWon = !winners.empty() && winners.front() == 0;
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

void Autoplay::NoteHand(bool left) {
    const TableController& table = *TableController::instance;
    ++totals_.hands;
    totals_.endBalance = Balance(table);
    if (left) return;
    for (std::size_t seat = 1; seat < table.playerViews.size(); ++seat)
        if (table.playerViews[seat]->money <= 10) ++totals_.botReplacements;
}

void Autoplay::Count(const std::string& path) { ++totals_.outOfMoney[path]; }

std::string Autoplay::Screen() const {
    const TableController& table = *TableController::instance;
    std::string shown;
    for (const char* panel :
         {"StartPanel", "PlayingPanel", "ChooseOptionPanel", "ThongBaoTienCuocPanel", "Overlay", "PausedPanel",
          "MoneyDonatePanel", "MoneyVideoPanel", "BettingScreenPanel", "OneAppPanel"})
        if (Showing(panel)) shown += std::string(shown.empty() ? "" : ", ") + panel;
    const UIController& ui = *UIController::instance;
    return "showing " + (shown.empty() ? std::string("no panel") : shown) + "; seat money " +
           std::to_string(table.Human().money) + ", reserve " + std::to_string(table.money_Total) + ", bet level " +
           std::to_string(ui.current_bet) + ", deal button " +
           (ui.btnReplay && ui.btnReplay->gameObject().activeInHierarchy() ? "shown" : "hidden");
}

Autoplay::Reads Autoplay::Read() const {
    const TableController& table = *TableController::instance;
    Reads read;
    read.orderChanges = headless_.engine().OrderChanges();
    read.seat = table.Human().money;
    read.reserve = table.money_Total;
    if (BettingController::instance) read.stake = BettingController::instance->GetGroundMoney();
    if (UIController::instance) read.betLevel = UIController::instance->current_bet;
    read.panel = BettingScreen::instance;
    read.video = ledger_.VideoPending();
    return read;
}

bool Autoplay::TapOnce(Control control) {
    if (tapped_.test(control) || !pressable_.test(control)) return false;
    read_.reset();
    Input::Click(controls_[control]);
    tapped_.set(control);
    // A tap of the deal button that opened a panel dealt nothing: the button may be tapped again.
    if (control != kDeal) tapped_.reset(kDeal);
    return true;
}

void Autoplay::Act() {
    read_ = Read();
    // A control that has gone, or whose panel is closing, has been answered; when it comes up again
    // it is new.
    // Asked once: nothing the screen shows changes before the next frame.
    for (int control = 0; control < kControls; ++control) {
        pressable_.set(control, Pressable(controls_[control]));
        if (!pressable_.test(control)) tapped_.reset(control);
    }
    // The video covers the screen until it closes.
    if (ledger_.VideoPending()) return;
    const TableController& table = *TableController::instance;
    // The modal panels first: they cover the table.
    if (TapOnce(kWatch)) {
        Count("video offer");
        ledger_.VideoAsked(table);
        return;
    }
    if (pressable_.test(kDonationClose)) {
        const bool donation = table.money_Total < kFloor;
        if (TapOnce(kDonationClose)) {
            Count(donation ? "donation" : "back to the reserve");
            if (donation) ledger_.LiftedTo(kFloor);
        }
        return;
    }
    if (TapOnce(kNoticeClose)) {
        Count("stake notice");
        return;
    }
    if (leaving_ && TapOnce(kHome)) {
        leaving_ = false;
        return;
    }
    if (pressable_.test(kPlay)) {
        // A balance that cannot cover the table limit tries the next lower bet level; below the
        // lowest (at the table, after the stake notice) the player goes home for the reserve and
        // the start screen's top-up.
        const Money limit = 100 * static_cast<Money>(BettingController::instance->GetGroundMoney());
        if (table.Human().money >= limit) {
            TapOnce(kPlay);
        } else if (UIController::instance->current_bet > 0) {
            read_.reset();
            Input::Click(betDown_);
        } else if (TapOnce(kOptionsClose)) {
            Count("back to the start screen");
            leaving_ = true;
        }
        return;
    }
    if (TapOnce(kStart)) {
        ledger_.LiftedTo(kFloor);
        return;
    }
    if (leaving_) {
        TapOnce(kPause);
        return;
    }
    if (BettingScreen::instance && Pressable(BettingScreen::instance->btnTheo)) {
        ActOnPanel();
        return;
    }
    answered_ = false;
    // The shade lies over the deal button while a panel shows or closes.
    if (PanelManager::instance && PanelManager::instance->IsShowing(overlay_)) return;
    if (TapOnce(kDeal)) {
        moneyAtDeal_ = TableMoney(table);
        liveAtDeal_ = LiveBehaviours(table);
        if (++deals_ == 10) liveBaseline_ = liveAtDeal_;
    }
}

void Autoplay::ActOnPanel() {
    if (answered_) return;
    answered_ = true;
    read_.reset();
    BettingScreen& panel = *BettingScreen::instance;
    Policy policy = policy_;
    if (policy == Policy::Random) {
        const int draw = static_cast<int>(choices_() % 100);
        if (draw == 0) {
            // All in, then away to the start screen before anyone answers: what nobody matched
            // must come back.
            leaving_ = true;
            Input::DragSlider(panel.sliderView, 1);
            if (Pressable(panel.btnBet)) {
                Input::Click(panel.btnBet);
                ledger_.Raised();
            } else {
                Input::Click(panel.btnTheo);
            }
            return;
        }
        policy = draw < 16 ? Policy::Fold : draw < 76 ? Policy::Follow : Policy::Raise;
    }
    if (policy == Policy::Raise && Pressable(panel.btnBet)) {
        if (panel.sliderView->value() != kRaiseFraction) Input::DragSlider(panel.sliderView, kRaiseFraction);
        Input::Click(panel.btnBet);
        ledger_.Raised();
        return;
    }
    Input::Click(policy == Policy::Fold ? panel.btnFold : panel.btnTheo);
}

std::string Autoplay::Check(bool left) const {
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
    // A hand left before its payout keeps its pot: only the human's balance is accounted for, by the ledger.
    if (left) return {};
    if (after > moneyAtDeal_) return std::to_string(after - moneyAtDeal_) + " appeared at the table";
    if (moneyAtDeal_ - after > MostAHandLoses(table.playerViews.size()))
        return std::to_string(moneyAtDeal_ - after) + " vanished from the table";
    // Chips, badges and markers of the hand live until the next deal; nothing may pile up beyond them.
    constexpr std::size_t kSlack = 64;
    if (liveBaseline_ > 0 && liveAtDeal_ > liveBaseline_ + kSlack)
        return std::to_string(liveAtDeal_) + " live behaviours against " + std::to_string(liveBaseline_) +
               " at the tenth deal";
    return {};
}
