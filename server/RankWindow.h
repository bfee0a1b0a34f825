#pragma once

#include <cstdint>
#include <vector>

#include "server/BoardStore.h"

// Puts together the entries around a player from what each store fetched: up to `limit` - 1
// entries just above the player, the player's own, and up to `limit` - 1 just below, each side in
// any order. Keeps `limit` entries with the player as near the middle as the board's ends
// allow, and numbers them from the player's rank.
std::vector<Entry> AroundWindow(std::vector<Entry> above, Entry own, std::vector<Entry> below, int limit);
