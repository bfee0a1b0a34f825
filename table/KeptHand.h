#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cards/PlayerModel.h"
#include "money_view/Money.h"
#include "table/HandAccount.h"

// One finished hand as the device keeps it for the history: its account, the human's cards and
// the board, every seat's actions by street and what each seat got back at the end.
struct KeptHand {
    // The betting rounds: before the flop, after it, after the turn card, after the river card.
    static constexpr int kStreets = 4;
    struct Action {
        int street = 0;
        std::string label; // the seat's own: "Theo", "Tố +", "Tất Tay", "Úp"; kStake for a stake
        Money amount = 0;
    };
    struct Seat {
        std::string name;
        std::vector<Action> actions;
        Money got = 0; // refunds and share together
    };

    // The label of the two stakes that open a hand: put in by the rules, not chosen.
    static constexpr const char* kStake = "Cược";

    HandAccount account;   // account.hand is the table's own count: 1 marks a table just set up
    bool humanWon = false; // the human was among the winners
    int betLevel = 0;
    int number = 0; // the running count over every kept hand, given by the store
    CardList humanCards;
    CardList board;
    CardList winningCards; // the first winner's five, empty when nobody's cards were compared
    std::vector<Seat> seats;
};

// The record as the store keeps it: one line per field, each name, label or code on the line's
// end so a space in it needs no quoting.
std::string KeptHandText(const KeptHand& record);
// The record from its text, without its number; nullopt for a text this game did not write.
std::optional<KeptHand> KeptHandFromText(const std::string& text);
