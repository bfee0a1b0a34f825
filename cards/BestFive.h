#pragma once

#include "cards/PlayerModel.h"

// The five cards that make `model`'s hand as its last UpdateCard judged it: of its first two hole
// cards and the community cards, the first five in UpdateCard's order whose category and score are
// the model's. Empty with fewer than five cards (a hand won before the flop).
CardList BestFive(const PlayerModel& model);
