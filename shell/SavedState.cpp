#include "shell/SavedState.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/util/Log.h"
#include "services/StoreKeys.h"

namespace {
constexpr int kFewestPlayers = 2;
constexpr int kMostPlayers = 6;
// The largest float below 2^63. Clamping to it rather than to the int64 maximum keeps the balance
// one the store gives back unchanged, and leaves room for winnings to be added without overflow.
constexpr float kLargestBalance = 9223371487098961920.0f;
} // namespace

Money RestoreMoneyPlayer() {
    const float stored = StoreKeys::MoneyPlayer.Get();
    if (!std::isfinite(stored)) {
        const Money fallback = FloatToMoney(StoreKeys::MoneyPlayer.defaultValue);
        LogWarning("SavedState: the stored balance is not a number; the player starts with " +
                   std::to_string(fallback));
        return fallback;
    }
    if (stored < 0) {
        LogWarning("SavedState: the stored balance " + std::to_string(stored) + " is negative; it reads as 0");
        return 0;
    }
    if (stored > kLargestBalance) {
        LogWarning("SavedState: the stored balance " + std::to_string(stored) +
                   " is beyond the game's range; it reads as " + std::to_string(FloatToMoney(kLargestBalance)));
        return FloatToMoney(kLargestBalance);
    }
    return FloatToMoney(stored);
}

int RestoreNumberPlayer() {
    const int stored = StoreKeys::NumberPlayer.Get();
    const int players = std::clamp(stored, kFewestPlayers, kMostPlayers);
    if (players != stored)
        LogWarning("SavedState: the stored player count " + std::to_string(stored) + " is not 2..6; it reads as " +
                   std::to_string(players));
    return players;
}
