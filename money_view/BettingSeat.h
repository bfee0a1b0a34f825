#pragma once

#include "money_view/Money.h"
#include "platform/engine/Behaviour.h"

// A seat as the betting panel drives it: the human's seat (PlayerView, seats/, implements it).
class BettingSeat : public Behaviour {
public:
    // The seat's money left on the table.
    virtual Money Stack() const = 0;
    // What the seat must add to match the highest contribution; 0 below 10.
    virtual Money GetValueFollow() const = 0;
    // Matches the highest contribution, or goes all-in when the stack is short.
    virtual void Follow() = 0;
    // Raises by `value` rounded down to tens on top of what it owes.
    virtual void Bet(Money value) = 0;
    // Puts in the whole stack.
    virtual void BetAll() = 0;
    // Folds.
    virtual void OffCard() = 0;
};
