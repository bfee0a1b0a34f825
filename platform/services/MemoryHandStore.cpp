/*
 * Keeps the hands in one vector that grows only at its end, so numbers rise along it and both
 * queries can rely on its order.
 */
#include "platform/services/MemoryHandStore.h"

#include <algorithm>
#include <iterator>

int MemoryHandStore::Add(const std::string& record) {
    const int number = hands_.empty() ? 1 : hands_.back().number + 1;
    hands_.push_back({number, record});
    return number;
}

std::vector<HandStore::Hand> MemoryHandStore::Newest(std::size_t count) {
    const std::size_t kept = std::min(count, hands_.size());
    // With hands 1, 2 and 3 kept, a count of 2 gives 3 then 2, and a count of 5 gives all three.
    return {hands_.rbegin(), hands_.rbegin() + static_cast<std::ptrdiff_t>(kept)};
}

std::vector<HandStore::Hand> MemoryHandStore::Since(int number) {
    std::vector<Hand> since;
    std::copy_if(hands_.begin(), hands_.end(), std::back_inserter(since),
                 [number](const Hand& hand) { return hand.number > number; });
    return since;
}
