#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>

#include "money_view/Money.h"
#include "platform/engine/Headless.h"

// How the simulated human answers the betting panel.
enum class Policy { Follow, Random, Fold, Raise };

// What one finished hand left behind.
struct HandRecord {
    int hand = 0;              // 1 for the first hand of the run
    Money balance = 0;         // the human's seat money plus reserve once the hand is paid
    Money pot = 0;
    int winners = 0;
    int winningCategory = -1;  // 0..9 at a showdown, -1 when all but one folded
    bool humanWon = false;
};

// Counters of the whole run.
struct RunTotals {
    int hands = 0;
    Money startBalance = 0, lowBalance = 0, highBalance = 0, endBalance = 0;
    int botReplacements = 0;
    std::array<int, 10> showdownsByCategory{};
    int foldWins = 0;
    std::map<std::string, int> outOfMoney; // which out-of-money path opened, and how often
};

// Plays the loaded table scene the way a person would: through the start screen and the options,
// the deal button, the betting panel and the out-of-money panels, never by calling the table
// itself. One Step is one frame.
class Autoplay {
public:
    Autoplay(Headless& headless, Policy policy, std::uint64_t seed);

    // Frames until `hands` hands have been paid out; false if the game stopped making progress
    // (no hand ended within ten simulated minutes). `onHand` hears of every hand as it ends.
    bool Play(int hands, const std::function<void(const HandRecord&)>& onHand);
    const RunTotals& totals() const { return totals_; }

private:
    // The screen's next input, if it asks for one: returns whether a tap was made.
    bool Act();
    bool ActOnPanel();
    // The panel shows and has not been answered since it opened.
    bool Fresh(const char* panel);
    void NoteHand();
    void Tap(const std::string& what);

    Headless& headless_;
    Policy policy_;
    std::mt19937_64 choices_;
    RunTotals totals_;
    int lastGameCount_ = 0;
    std::set<std::string> answered_;
    bool dealt_ = false; // the deal button was tapped and has not gone yet
};
