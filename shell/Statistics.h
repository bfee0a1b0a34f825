#pragma once

#include <array>
#include <string>
#include <vector>

#include "money_view/Money.h"
#include "table/KeptHand.h"

// The player's statistics ("Thống kê"), counted from the kept hands.
struct Statistics {
    int played = 0;        // hands dealt to the human, those left mid-way included
    int won = 0;           // the human among the winners
    int wonAtShowdown = 0; // won with the cards compared, not because everyone else folded
    int voluntary = 0;     // put money in before the flop by choice, stakes aside (VPIP)
    int raisedPreflop = 0; // raised before the flop (PFR)
    Money biggestPot = 0;  // the largest pot among those won
    int bestHand = -1;     // the best category won with at a showdown; -1 for none yet
    Money net = 0;         // what the hands paid the human less what the human put in
};

// Index 0..5: the hands of that bet level; kAllLevels: every hand.
inline constexpr std::size_t kAllLevels = 6;
std::array<Statistics, kAllLevels + 1> StatisticsOf(const std::vector<KeptHand>& hands);

// The rows the panel shows, label and value: "Số ván đã chơi", "128"; a share as "23%", "—"
// before any hand.
std::vector<std::pair<std::string, std::string>> StatisticsRows(const Statistics& statistics);
