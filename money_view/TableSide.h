#pragma once

#include "money_view/Money.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Sequence.h"

// The table as the deal button, the betting panel and the seats reach it. TableController
// (table/, higher up) implements it; the scene wires it into each of them.
class TableSide : public Behaviour {
public:
    // The deal button's check: starts the next hand, or shows why it cannot.
    virtual void CheckMoneyPlayer() = 0;
    // Refreshes the human seat's money text ("$ " and the full money text) and fits its size.
    virtual void ScaleMoneyPlayer() = 0;
    // One step of the betting turn loop, for the panel to start once the human has acted.
    virtual Sequence StepBet(float duration) = 0;
    // Writes the human's whole balance (seat money plus reserve) to the device.
    virtual void SaveMoneyPlayer() = 0;
};
