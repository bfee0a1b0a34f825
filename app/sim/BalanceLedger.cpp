#include "app/sim/BalanceLedger.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/services/Platform.h"
#include "services/StoreKeys.h"
#include "shell/SavedState.h"

namespace {
constexpr Money kFloor = 1000;

Money Balance(const TableController& table) { return table.Human().money + table.money_Total; }

// The device keeps the balance as a float: above 2^24 it holds the nearest value a float can, the
// seat and the reserve each rounded before they are added.
bool SameOnDevice(Money stored, Money expected) {
    constexpr Money kExact = Money{1} << 24;
    if (expected <= kExact) return stored == expected;
    return std::abs(stored - expected) <= expected >> 22;
}

Money Contribution(const TableController& table) { return table.Human().betting; }

// The largest contribution of any seat among `seats`.
Money LargestOf(const TableController& table, const std::vector<std::size_t>& seats) {
    Money largest = 0;
    for (std::size_t seat : seats)
        largest = std::max(largest, table.playerViews[seat]->betting);
    return largest;
}

// The smallest contribution of any seat among `seats` (at least one).
Money SmallestOf(const TableController& table, const std::vector<std::size_t>& seats) {
    Money smallest = table.playerViews[seats.front()]->betting;
    for (std::size_t seat : seats)
        smallest = std::min(smallest, table.playerViews[seat]->betting);
    return smallest;
}

std::vector<std::size_t> OthersThanTheHuman(const TableController& table) {
    std::vector<std::size_t> seats;
    for (std::size_t seat = 1; seat < table.playerViews.size(); ++seat)
        seats.push_back(seat);
    return seats;
}

// What the hand the table has just paid gives the human, less what the human put in: back, what
// the human put in beyond the smallest winning contribution; then, for a winner, an equal share of
// the pot that is left, truncated.
Money HandResult(const TableController& table) {
    const std::vector<std::size_t> winners = Winners(table);
    if (winners.empty()) return 0;
    const Money matched = SmallestOf(table, winners);
    Money pot = 0;
    Money refunds = 0;
    for (const Ref<PlayerView>& seat : table.playerViews) {
        pot += seat->betting;
        refunds += std::max<Money>(0, seat->betting - matched);
    }
    const Money put = Contribution(table);
    const bool won = std::find(winners.begin(), winners.end(), 0) != winners.end();
    const Money share = won ? (pot - refunds) / static_cast<Money>(winners.size()) : 0;
    return std::max<Money>(0, put - matched) + share - put;
}

// What leaving a running hand costs the human: what the other seats matched of its contribution.
Money Forfeit(const TableController& table) {
    return std::min(Contribution(table), LargestOf(table, OthersThanTheHuman(table)));
}

const char* Where(TableController::Seating seating) {
    switch (seating) {
    case TableController::Seating::Away: return "away from the table";
    case TableController::Seating::Seated: return "seated between hands";
    case TableController::Seating::InHand: return "in a hand";
    }
    return "";
}
} // namespace

std::vector<std::size_t> Winners(const TableController& table) {
    std::vector<std::size_t> winners;
    if (table.idWinner < 0) return winners;
    const PlayerModel& first = table.playerModels[static_cast<std::size_t>(table.idWinner)];
    for (std::size_t seat = 0; seat < table.playerViews.size(); ++seat)
        if (!table.playerViews[seat]->off && table.playerModels[seat].BangNhau(first)) winners.push_back(seat);
    return winners;
}

int BalanceLedger::SaveWatch::GetInt(const std::string& key, int absent) { return inner->GetInt(key, absent); }
float BalanceLedger::SaveWatch::GetFloat(const std::string& key, float absent) { return inner->GetFloat(key, absent); }
void BalanceLedger::SaveWatch::SetInt(const std::string& key, int value) { inner->SetInt(key, value); }
void BalanceLedger::SaveWatch::SetFloat(const std::string& key, float value) {
    if (key == StoreKeys::MoneyPlayer.name) lastSave = value;
    inner->SetFloat(key, value);
}
bool BalanceLedger::SaveWatch::HasKey(const std::string& key) { return inner->HasKey(key); }

BalanceLedger::BalanceLedger() {
    watch_.inner = Platform().store;
    Platform().store = &watch_;
    start_ = expected_ = low_ = high_ = RestoreMoneyPlayer();
    if (const TableController* table = TableController::instance) gameCount_ = table->gameCount;
}

BalanceLedger::~BalanceLedger() { Platform().store = watch_.inner; }

void BalanceLedger::LiftedTo(Money floor) { expected_ = std::max(expected_, floor); }

void BalanceLedger::VideoAsked(const TableController& table) {
    const Money tenth = FloatToMoney(MoneyToFloat(Contribution(table)) * 0.1f);
    const Money reward = tenth < kFloor ? 10000 : tenth;
    video_ = VideoOutcomes{.rewarded = expected_ + reward, .unpaid = expected_ - table.Human().money + kFloor};
}

std::string BalanceLedger::Settle(const TableController& table, Money expected, const char* how) {
    const Money cut = expected - Balance(table);
    if (cut < 0 || cut > MostCut())
        return std::string(how) + " left the human " + std::to_string(Balance(table)) + " where the rules make it " +
               std::to_string(expected) + " (cuts to tens of at most " + std::to_string(MostCut()) + ")";
    expected_ = Balance(table);
    return {};
}

std::string BalanceLedger::AfterFrame(const TableController& table) {
    using Seating = TableController::Seating;
    const Seating now = table.seating();
    std::string failure;
    if (seating_ != Seating::InHand && now == Seating::InHand) {
        atDeal_ = expected_;
        raises_ = 0;
    } else if (seating_ == Seating::InHand && now != Seating::InHand) {
        failure = table.gameCount != gameCount_ ? Settle(table, atDeal_ + HandResult(table), "the hand")
                                                : Settle(table, atDeal_ - Forfeit(table), "leaving the hand");
    }
    seating_ = now;
    gameCount_ = table.gameCount;
    const std::optional<float> saved = std::exchange(watch_.lastSave, std::nullopt);
    if (!failure.empty()) return failure;

    const Money balance = Balance(table);
    if (now == Seating::InHand) {
        // In a hand the human's contribution is in the pot, and each raise may cut a few units.
        const Money cut = atDeal_ - Contribution(table) - balance;
        if (cut < 0 || cut > MostCut())
            return "in a hand the human holds " + std::to_string(balance) + " and has put in " +
                   std::to_string(Contribution(table)) + " of " + std::to_string(atDeal_);
    } else {
        if (video_ && (balance == video_->rewarded || balance == video_->unpaid)) {
            expected_ = balance;
            video_.reset();
        }
        if (balance != expected_)
            return std::string(Where(now)) + " the human holds " + std::to_string(balance) +
                   " where the rules make it " + std::to_string(expected_);
    }
    // The balance kept to the rules above, so the device must hold it too.
    if (saved && !SameOnDevice(FloatToMoney(*saved), balance))
        return std::string(Where(now)) + " the device was given " + std::to_string(FloatToMoney(*saved)) +
               " where the human holds " + std::to_string(balance);
    if (now == Seating::InHand) return {};
    low_ = std::min(low_, balance);
    high_ = std::max(high_, balance);
    return {};
}
