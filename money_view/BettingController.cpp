#include "money_view/BettingController.h"

#include <algorithm>

#include "money_view/InGameScreen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Tween.h"
#include "platform/services/Audio.h"
#include "platform/services/Platform.h"
#include "platform/util/Random.h"

BettingController* BettingController::instance = nullptr;

namespace {
constexpr int kMaxChipsOfAValue = 10;

// How a chip flies. It leaves its seat and lands somewhere on a patch above the pot's point (so a
// pot looks heaped, not stacked), turning by up to half a turn either way and growing to its full
// size on the way; every chip of a bet takes the same time.
constexpr float kLandingHalfWidth = 1.0f;
constexpr float kLandingLowest = 0.4f, kLandingHighest = 1.3f; // above the pot's point
constexpr float kMostTurnDegrees = 180.0f;
constexpr float kBetFlightSeconds = 0.6f;
// The pot goes to a winner once the last bet's chips have landed, each chip at its own pace so
// the heap streams rather than jumps.
constexpr float kBeforePotFlies = 0.7f;
constexpr float kPotFlightFastest = 0.4f, kPotFlightSlowest = 1.2f;
// A refund leaves the winner later, while the pot is still streaming in, so the two read apart.
constexpr float kBeforeRefundFlies = 1.3f;
} // namespace

void BettingController::Awake() {
    instance = this;
    moneyList.clear();
    orderedChips_ = 0;
}

void BettingController::OnDestroy() {
    // A newer controller may have taken the pointer in its Awake, so only the current holder
    // clears it.
    if (instance == this) instance = nullptr;
}

void BettingController::Reset(int level) {
    // The level indexes vlMoney unchecked, so it must be 0..5.
    index = level;
    betting = 0;
    total = 0;
    if (InGameScreen::instance) InGameScreen::instance->SetMoney(0);
}

int BettingController::GetGroundMoney() const { return vlMoney[index]; }

void BettingController::Bet(Vec3 pos, Money value, Money maxBetting) {
    // A seat that puts in less than the highest contribution does not lower it: 200 against 150
    // stays 200.
    betting = FloatToMoney(std::max(MoneyToFloat(betting), MoneyToFloat(maxBetting)));
    MoveMoneyTo(pos, moneyTotalBet ? moneyTotalBet->worldPosition() : Vec3{}, value);
    total += value;
    if (InGameScreen::instance) InGameScreen::instance->SetMoney(total);
}

std::array<int, 6> BettingController::GetMoneyValue(Money value) const {
    std::array<int, 6> chips{};
    for (int i = 5; i >= 0; --i) {
        // Greedy from the largest value: 1380 gives 2x500, then one each of 200, 100, 50, 20 and
        // 10.
        const Money count = value / vlMoney[i];
        chips[i] = static_cast<int>(std::min<Money>(count, kMaxChipsOfAValue));
        // The remainder ignores the cap, so the excess is not passed to smaller chips: 7000 shows
        // ten 500s and nothing else.
        value %= vlMoney[i];
    }
    return chips;
}

int BettingController::CreateChips(Vec3 pos1, Vec3 pos2, Money value) {
    const std::array<int, 6> chips = GetMoneyValue(value);
    int created = 0;
    for (int i = 5; i >= 0; --i) {
        for (int k = 0; k < chips[i]; ++k, ++created)
            CreateMoney(pos1, pos2, vlMoney[i]);
    }
    return created;
}

void BettingController::MoveMoneyTo(Vec3 pos1, Vec3 pos2, Money value) {
    const int created = CreateChips(pos1, pos2, value);
    if (created == 1) PlayOneShot(Sound::OneChip);
    if (created >= 2) PlayOneShot(Sound::Chips);
}

void BettingController::CreateMoney(Vec3 pos1, Vec3 pos2, int value) {
    RandomSource& random = *Platform().random;
    const float dx = random.Range(-kLandingHalfWidth, kLandingHalfWidth);
    const float dy = random.Range(kLandingLowest, kLandingHighest);
    const float turn = random.Range(-kMostTurnDegrees, kMostTurnDegrees);
    // A chip is only there to be seen: with nobody watching it takes its draws and is counted, not made.
    if (!Engine::Instance().watched()) {
        ++unseenChips_;
        return;
    }
    GameObject& chip = GetObMoney(pos1, value);
    Tween::Move(&chip, {pos2.x + dx, pos2.y + dy, 0}, kBetFlightSeconds);
    Tween::Rotate(&chip, turn, kBetFlightSeconds);
    Tween::Scale(&chip, 1, kBetFlightSeconds);
}

GameObject& BettingController::GetObMoney(Vec3 pos, int value) {
    int prefab = 0;
    switch (value) {
    case 20: prefab = 1; break;
    case 50: prefab = 2; break;
    case 100: prefab = 3; break;
    case 200: prefab = 4; break;
    case 500: prefab = 5; break;
    default: break;
    }
    GameObject& chip = Instantiate(moneyPrefab[prefab], pos, moneyTotalBet);
    chip.localRotation = 0;
    // With three chips already ordered, the new one has index 3 and gets order 5.
    moneyList.push_back(&chip);
    // A stop of the table destroys chips without emptying the list: they keep their place.
    for (std::size_t k = orderedChips_; k < moneyList.size(); ++k) {
        if (GameObject* listed = moneyList[k])
            if (auto* sprite = listed->GetComponent<SpriteRenderer>()) sprite->sortingOrder = static_cast<int>(k) + 2;
    }
    orderedChips_ = moneyList.size();
    return chip;
}

Sequence BettingController::MoveMoneyToWinner(Vec3 pos) {
    co_await Wait(kBeforePotFlies);
    if (!moneyTotalBet) co_return;
    RandomSource& random = *Platform().random;
    for (int i = 0; i < moneyTotalBet->ChildCount(); ++i)
        Tween::Move(moneyTotalBet->GetChild(i), pos, random.Range(kPotFlightFastest, kPotFlightSlowest));
    for (int i = 0; i < unseenChips_; ++i)
        random.Range(kPotFlightFastest, kPotFlightSlowest);
}

Sequence BettingController::MoveMoneyNHANLAI(Vec3 pos1, Vec3 pos2, Money value) {
    co_await Wait(kBeforeRefundFlies);
    CreateChips(pos1, pos2, value);
    if (!moneyTotalBet) co_return;
    for (int i = 0; i < moneyTotalBet->ChildCount(); ++i)
        if (auto* sprite = moneyTotalBet->GetChild(i)->GetComponent<SpriteRenderer>()) sprite->sortingOrder = 7;
    orderedChips_ = 0;
}

void BettingController::DestroyChips() {
    if (moneyTotalBet) {
        for (int i = moneyTotalBet->ChildCount() - 1; i >= 0; --i)
            Destroy(moneyTotalBet->GetChild(i));
    }
    unseenChips_ = 0;
}

void BettingController::DestroyMoneyTotalBet() {
    DestroyChips();
    moneyList.clear();
    orderedChips_ = 0;
}
