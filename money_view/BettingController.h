#pragma once

#include <array>
#include <vector>

#include "money_view/Money.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"

// Three flights of chips: a bet's into the pot, the pot's to a winner, a refund's back to its seat.
// Also the money side of the current hand (the pot and the highest contribution), the stake of each
// bet level, and the clearing of the chips between hands.
class BettingController : public Behaviour {
public:
    // The one live instance, from its Awake until it is destroyed.
    static BettingController* instance;

    Money betting = 0;                                     // the highest contribution of any seat in this hand
    Money total = 0;                                       // the pot
    std::array<int, 6> vlMoney{10, 20, 50, 100, 200, 500}; // the stakes and the chip values, by bet level
    std::array<Template, 6> moneyPrefab;                   // one chip per value, in vlMoney's order (scene)
    Ref<GameObject> moneyTotalBet;                         // the pot area, every chip's parent (scene)
    std::vector<Ref<GameObject>> moneyList;                // every chip since the last clearing, oldest first
    int index = 0;                                         // the bet level, 0..5

    // A new hand at bet level `level`: no pot, nothing to match; the chips stay.
    void Reset(int level);
    // The table stake of the bet level.
    int GetGroundMoney() const;
    // A seat at `pos` put in `value`, bringing its contribution to `maxBetting`: the highest
    // contribution follows (through single precision), chips fly, the pot grows and its label counts.
    void Bet(Vec3 pos, Money value, Money maxBetting);
    // Chips for `value` fly from `pos1` to around `pos2`; one chip plays sound 5, more play sound 8.
    void MoveMoneyTo(Vec3 pos1, Vec3 pos2, Money value);
    // How many chips of each value show `value`, largest first, at most 10 of a value; what the cap
    // drops and the last remainder below 10 are not shown.
    std::array<int, 6> GetMoneyValue(Money value) const;
    // One chip of `value` flies from `pos1` to a random spot around `pos2`, turning as it goes.
    void CreateMoney(Vec3 pos1, Vec3 pos2, int value);
    // A new chip of `value` at `pos` under the pot area, drawn over every older chip.
    GameObject& GetObMoney(Vec3 pos, int value);
    // After 0.7 s every chip in the pot area flies to `pos`.
    Sequence MoveMoneyToWinner(Vec3 pos);
    // After 1.3 s chips for `value` fly from the winner at `pos1` to the refunded seat at `pos2`.
    Sequence MoveMoneyNHANLAI(Vec3 pos1, Vec3 pos2, Money value);
    // Removes every chip; the list keeps the places of those it had (a stop of the table).
    void DestroyChips();
    // Removes every chip, and the list with them.
    void DestroyMoneyTotalBet();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Creates the chips of a breakdown; returns how many.
    int CreateChips(Vec3 pos1, Vec3 pos2, Money value);

    // How many of moneyList, from the first, already have their place in it as their order: a new
    // chip orders only itself and those after them.
    std::size_t orderedChips_ = 0;
    // The chips in the pot that nobody watching saw made: each still takes its flights' draws, so
    // the game that follows is the watched one's. Whether anybody watches is chosen before play.
    int unseenChips_ = 0;
};
