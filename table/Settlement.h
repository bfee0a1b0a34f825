#pragma once

#include <cstddef>
#include <vector>

#include "money_view/Money.h"

// How the pot of a finished hand goes back out, worked out from the money alone: no seat, chip or
// scene is involved, so the showdown applies it and the rules can be read and tried here.
struct Payout {
    std::vector<Money> refunds; // by seat: what it put in beyond the measure, handed back to it
    std::size_t payer = 0;      // the winner whose contribution is the measure; refund chips fly from it
    Money share = 0;            // what each winner takes of the pot the refunds leave
    Money remainder = 0;        // what the equal shares leave over (less than one unit a winner), paid to nobody
    Money won = 0;              // what each winner took from the other seats: its share less what it put in
                                // and did not get back
};

// The payout of a hand whose seats put in `contributions` (folded seats too, in seat order) and
// whose best hands are held by `winners` (seat indices, at least one). The measure is the smallest
// winning contribution: every seat, winners too, gets back what it put in beyond it, and the winners
// share the rest of the pot equally.
Payout Settle(const std::vector<Money>& contributions, const std::vector<std::size_t>& winners);

// What comes back to seat `leaver` when it leaves a running hand: what it put in beyond every
// other seat's contribution. What they matched stays in the pot.
Money LeavingRefund(const std::vector<Money>& contributions, std::size_t leaver);
