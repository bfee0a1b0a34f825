#pragma once

#include <optional>

#include "platform/services/HandStore.h"
#include "table/KeptHand.h"

// The newest hand `store` keeps, read back as the history reads it; nullopt when it keeps none or
// the record does not read.
inline std::optional<KeptHand> NewestKeptHand(HandStore& store) {
    const std::vector<HandStore::Hand> newest = store.Newest(1);
    if (newest.empty()) return std::nullopt;
    std::optional<KeptHand> hand = KeptHandFromText(newest.front().record);
    if (hand) hand->number = newest.front().number;
    return hand;
}
