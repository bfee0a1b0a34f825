#pragma once

#include <array>

// The speeds the player can choose, as factors of game time, and the one the rest of a hand runs
// at once the human has nothing left to decide: a player out of the hand waits for nothing.
inline constexpr std::array<int, 3> kSpeeds{1, 2, 4};
inline constexpr int kOutOfHandSpeed = 4;

// "Speed" as stored; one that is not among kSpeeds gets a log line and reads as 1.
int ChosenSpeed();
