#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "table/KeptHand.h"

// A line of the hand history ("Lịch sử ván"), column by column: the hand's running number; what
// the human won or lost ("+1,200,000", "−20,000", "0"); the winner, the two winners, or how many
// shared ("—" for a hand the human left); and the winning hand, "Cả bàn Úp" when every other seat
// folded, or "Rời bàn" when the human left before the payout.
struct HistoryLine {
    std::array<std::string, 4> columns;
    Color resultColor; // green for a gain, red for a loss
    bool newTable;     // the first hand at a table just set up
};
HistoryLine HistoryLineOf(const KeptHand& record);

// One seat's row of a hand's detail: its name, its actions in each betting round ("Theo 20K, Úp"),
// and what it got back at the end ("" for nothing).
struct DetailRow {
    std::string name;
    std::array<std::string, KeptHand::kStreets> streets;
    std::string got;
};
std::vector<DetailRow> DetailRows(const KeptHand& record);
// "Úp", "Theo", "Theo 20K", "Tố +60K", "Tất Tay 500K".
std::string ActionText(const KeptHand::Action& action);
// The detail's head: "Ván 57", and "Ván 57 · Rời bàn" for a hand the human left.
std::string DetailTitle(const KeptHand& record);
// Who won with what, as the table said it; for a hand the human left, that it was left.
std::string DetailOutcome(const KeptHand& record);
