#pragma once

#include <string>
#include <vector>

#include "money_view/Money.h"

// One finished hand as the table tells the player of it: in the result line on the table until the
// next deal, and as a line of the hand history.
struct HandAccount {
    int hand = 0;                     // the hand's number, as its label "Ván " showed it
    std::vector<std::string> winners; // their names, in seat order
    Money won = 0;                    // what each winner took from the others; what came back is not won
    int category = kWonByFolds;       // the winners' hand category, 0..9
    Money humanResult = 0;            // the human's stack after the hand less before it: below 0 lost

    // Every other seat folded: the winner's cards were never compared.
    static constexpr int kWonByFolds = -1;
    // The human left the table before the hand was paid: no winners, and humanResult is what
    // leaving cost.
    static constexpr int kLeft = -2;
};

// The result line: "Lan thắng 6,000,000 với Sảnh"; two winners named, more counted, a tie that
// took nothing from anyone without an amount; a win by folds says so.
std::string ResultLine(const HandAccount& result);
