#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "app/sim/BalanceLedger.h"
#include "money_view/Money.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PanelManager.h"
#include "platform/ui/Ui.h"

class BettingScreen;

// How the simulated human answers the betting panel.
enum class Policy { Follow, Random, Fold, Raise };

// What one finished hand left behind.
struct HandRecord {
    int hand = 0;      // 1 for the first hand of the run
    Money balance = 0; // the human's seat money plus reserve once the hand is paid
    Money pot = 0;
    int winners = 0;
    int winningCategory = -1; // 0..9 at a showdown, -1 when all but one folded
    bool humanWon = false;
    bool left = false; // the human went home before the payout: no winners, and the pot stays unpaid
};

// Counters of the whole run.
struct RunTotals {
    int hands = 0;
    // The human's balance: on the device before the game was joined, the lowest and highest
    // between hands, and after the last hand.
    Money startBalance = 0, lowBalance = 0, highBalance = 0, endBalance = 0;
    int botReplacements = 0;
    std::array<int, 10> showdownsByCategory{};
    int foldWins = 0;
    int handsLeft = 0;                     // hands the human left for the start screen before they were paid
    std::map<std::string, int> outOfMoney; // which out-of-money path opened, and how often
};

// Plays the loaded table scene the way a person would: it taps the buttons on screen (the start
// screen, the options, the deal button, the betting panel, the pause panel and the out-of-money
// panels), each once for each time it comes up, and never calls the game itself. The random policy
// now and then goes all in and leaves the hand at once for the start screen, then joins again.
// It makes at most one move a frame. Unless told to run every frame, it passes the frames in which
// nothing is due without running them (Headless::RunToNextDueFrame): nothing changes in them, so
// it has nothing to answer there either; and it looks at the screen again only after a move of its
// own or once something it reads has changed.
class Autoplay {
public:
    Autoplay(Headless& headless, Policy policy, std::uint64_t seed, bool everyFrame = false);

    // Frames until `hands` hands have ended, paid out or left; false if the game stopped making progress
    // (no hand ended within ten simulated minutes) or, with `check`, broke one of the rules below.
    // `onHand` hears of every hand as it ends.
    bool Play(int hands, bool check, const std::function<void(const HandRecord&)>& onHand);
    const RunTotals& totals() const { return totals_; }
    // Why Play returned false; empty otherwise.
    const std::string& failure() const { return failure_; }

private:
    // The buttons Act taps, in the order it looks at them.
    enum Control {
        kWatch,
        kDonationClose,
        kNoticeClose,
        kHome,
        kPlay,
        kOptionsClose,
        kStart,
        kPause,
        kDeal,
        kControls
    };
    // What Act reads, taken cheaply: the controls (whether each has come up or gone, or takes
    // taps, changes only with Engine::OrderChanges), the money and the bet level, the betting
    // panel and the video. A call of Act that made no move left everything as it found it, so
    // while these stay the same the next call would make none either.
    struct Reads {
        std::uint64_t orderChanges = 0;
        Money seat = 0, reserve = 0;
        int stake = 0, betLevel = 0;
        const BettingScreen* panel = nullptr;
        bool video = false;
        bool operator==(const Reads&) const = default;
    };
    Reads Read() const;
    // The screen's next tap, if it asks for one.
    void Act();
    void ActOnPanel();
    // Taps `control` if it takes taps and has not been tapped since it last came up.
    bool TapOnce(Control control);
    // What the screen shows, for a report of a stalled game.
    std::string Screen() const;
    void NoteHand(bool left);
    void Count(const std::string& path);
    // After every hand: no stack below zero, the 52 cards, the pot equal to what the seats put in, no
    // money made and none lost at the table beyond the cuts to tens and the shares' remainder (but
    // for a hand `left`, whose pot is never paid), and the number of live behaviours not growing from
    // hand to hand. The first broken rule, or empty.
    std::string Check(bool left) const;

    Headless& headless_;
    Policy policy_;
    bool everyFrame_;
    std::mt19937_64 choices_;
    RunTotals totals_;
    BalanceLedger ledger_;
    std::array<Ref<Button>, kControls> controls_;
    Ref<Button> betDown_;              // the options' lower bet level, tapped as often as needed
    std::bitset<kControls> tapped_;    // since the control last came up
    std::bitset<kControls> pressable_; // as this frame left them
    PanelManager::Key overlay_;
    std::optional<Reads> read_; // what the last Act read; empty once it made a move
    bool answered_ = false;     // the betting panel, since it last came up
    bool leaving_ = false;      // on the way to the start screen: pause, then home
    bool inHand_ = false;       // the table was in a hand after the last frame
    int lastGameCount_ = 0;
    Money moneyAtDeal_ = 0;        // every stack and the reserve when the deal button was tapped
    std::size_t liveAtDeal_ = 0;   // live behaviours then
    std::size_t liveBaseline_ = 0; // live behaviours at the tenth deal
    int deals_ = 0;
    std::string failure_;
};
