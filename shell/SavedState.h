#pragma once

#include "money_view/Money.h"

// The stored values as the game starts with them. The game itself only ever stores values it can
// play with; a device file edited or damaged from outside may hold others, and each such value gets
// one log line and the nearest value that plays.

// "MoneyPlayer" truncated toward zero (10000 when absent). NaN and the infinities read as 10000, a
// negative balance as 0, and one beyond Money's range as the largest stored balance inside it.
Money RestoreMoneyPlayer();
// "NumberPlayer" (6 when absent), clamped into the table's 2..6 seats.
int RestoreNumberPlayer();
