#include "money_view/InGameScreen.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/ui/PanelManager.h"
#include "platform/util/NumberFormat.h"

InGameScreen* InGameScreen::instance = nullptr;

namespace {
constexpr const char* kPotLabel = "Tổng: $ ";
constexpr Money kCountFrom = 100; // up to this the label shows a new total at once

int DigitCount(Money money) {
    // Two's complement negation, so the most negative amount has its 19 digits too.
    std::uint64_t magnitude = money < 0 ? 0 - static_cast<std::uint64_t>(money) : static_cast<std::uint64_t>(money);
    int digits = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++digits;
    }
    return digits;
}

// The step of a counter heading for `target` in a frame of `seconds`: 30 % of the target per
// second, through single precision.
Money Step(Money target, float seconds) { return FloatToMoney(MoneyToFloat(target) * seconds * 0.3f); }

// One frame of a counter heading for `target`; a counter at or above its target lands on it. A
// frame in which game time passed moves it at least a unit: at 60 frames a second the step of any
// target below 200 truncates to nothing, and the label would stand short of the pot for good.
void Count(Money& current, Money target) {
    if (current >= target) {
        current = target;
        return;
    }
    const float seconds = Time::deltaTime();
    if (seconds > 0) current += std::max<Money>(Step(target, seconds), 1);
}

// What of an amount its full money text shows: its whole tens, and nothing of one below ten.
Money ShownPart(Money money) { return std::max<Money>(money - money % 10, 0); }
} // namespace

std::string InGameScreen::ShortCutMoney(Money money, bool alphabet) {
    if (alphabet) {
        const int digits = DigitCount(money);
        if (digits <= 3) return FormatNumber(money, NumberPattern::UpToTwoDecimals) + "K";
        if (digits <= 6) return FormatNumber(money / 1000, NumberPattern::UpToTwoDecimals) + "M";
        return FormatNumber(money / 1'000'000, NumberPattern::UpToTwoDecimals) + "T";
    }
    const Money tens = ShownPart(money);
    if (tens == 0) return "0";
    return FormatNumber(tens, NumberPattern::DigitGroups) + ",000";
}

void InGameScreen::Awake() { instance = this; }

void InGameScreen::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void InGameScreen::SetMoney(Money value) {
    target_Money = value;
    if (value <= kCountFrom) {
        current_Money = value;
        ShowPot();
    }
    if (moneyTotal) moneyTotal->fontSize = CharacterCount(moneyTotal->text) <= 20 ? 25 : 23;
    needsEveryFrame = true;
}

void InGameScreen::ShowPotNow() {
    current_Money = target_Money;
    ShowPot();
}

void InGameScreen::Update() {
    bool counting = false;
    if (target_Money > kCountFrom) {
        Count(current_Money, target_Money);
        counting = current_Money != target_Money;
        // The full text shows whole tens: it is formatted again only when they moved.
        if (ShownPart(current_Money) != shownPart_) ShowPot();
    }
    if (target_Money_Player > kCountFrom) {
        Count(current_Money_Player, target_Money_Player);
        counting = counting || current_Money_Player != target_Money_Player;
        if (moneyPlayerText) moneyPlayerText->text = "$ " + ShortCutMoney(current_Money_Player, false);
    }
    // A counter at its target writes the same text every frame, and a paused game moves none: an
    // idle window may sleep meanwhile.
    needsEveryFrame = counting && !Engine::Instance().IsPaused();
}

void InGameScreen::ShowPot() {
    shownPart_ = ShownPart(current_Money);
    if (moneyTotal) moneyTotal->text = kPotLabel + ShortCutMoney(current_Money, false);
}

void InGameScreen::ChiaBai() {
    if (table) table->CheckMoneyPlayer();
    if (PanelManager::instance) PanelManager::instance->Hide("OneAppPanel", false);
}
