#pragma once

#include <array>
#include <string>

#include "platform/engine/Math.h"
#include "table/HandAccount.h"

// A line of the hand history ("Lịch sử ván"), column by column: the hand's number; what the human
// won or lost ("+1,200,000", "−20,000", "0"); the winner, the two winners, or how many shared ("—"
// for a hand the human left); and the winning hand, "Cả bàn Úp" when every other seat folded, or
// "Rời bàn" when the human left before the payout.
struct HistoryLine {
    std::array<std::string, 4> columns;
    Color resultColor; // green for a gain, red for a loss
};
HistoryLine HistoryLineOf(const HandAccount& account);
