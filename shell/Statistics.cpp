/*
 * Adds up the player's figures from the kept hands and words them for the panel. StatisticsOf
 * passes each hand to Count once for the overall entry and once more for its bet level, so one
 * pass fills every entry. Money is added through Plus and Negated, which stop at the ends of the
 * range instead of overflowing.
 */
#include "shell/Statistics.h"

#include <algorithm>
#include <limits>

#include "cards/PlayerModel.h"
#include "money_view/InGameScreen.h"

namespace {

// a + b, held at the ends of Money's range: a kept hand is outside data, and its amounts may be anything.
Money Plus(Money a, Money b) {
    Money sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum overflows only when both operands have the same sign, so the sign of b tells which end
    // was passed.
    return b > 0 ? std::numeric_limits<Money>::max() : std::numeric_limits<Money>::min();
}

// The lowest value has no positive counterpart, so it becomes the maximum.
Money Negated(Money a) { return a == std::numeric_limits<Money>::min() ? std::numeric_limits<Money>::max() : -a; }

// The human's seat is the first of every kept hand.
void Count(const KeptHand& hand, Statistics& statistics) {
    ++statistics.played;
    bool voluntary = false;
    bool raised = false;
    if (!hand.seats.empty()) {
        const KeptHand::Seat& human = hand.seats.front();
        statistics.net = Plus(statistics.net, human.got);
        for (const KeptHand::Action& action : human.actions) {
            statistics.net = Plus(statistics.net, Negated(action.amount));
            // By now the amount has been taken from net, stakes included. Only first-round choices
            // go on to the two flags.
            if (action.street != 0 || action.label == KeptHand::kStake) continue;
            raised = raised || action.label == "Tố +";
            voluntary =
                voluntary || raised || action.label == "Tất Tay" || (action.label == "Theo" && action.amount > 0);
        }
    }
    // A bool adds 0 or 1, so a hand with several raises still counts once.
    statistics.voluntary += voluntary;
    statistics.raisedPreflop += raised;
    if (!hand.humanWon) return;
    ++statistics.won;
    // The pot is what all seats put in, stakes and later folded money included.
    Money pot = 0;
    for (const KeptHand::Seat& seat : hand.seats)
        for (const KeptHand::Action& action : seat.actions)
            pot = Plus(pot, action.amount);
    statistics.biggestPot = std::max(statistics.biggestPot, pot);
    // A negative category means no cards were compared, so the win counts above but not as a
    // showdown.
    if (hand.account.category < 0) return;
    ++statistics.wonAtShowdown;
    statistics.bestHand = std::max(statistics.bestHand, hand.account.category);
}

std::string Share(int count, int of) {
    if (of == 0) return "—";
    // Rounds to the nearest percent in whole numbers: 2 of 3 gives (400 + 3) / 6 = 67, where plain
    // division would give 66.
    return std::to_string((200 * static_cast<long long>(count) + of) / (2 * static_cast<long long>(of))) + "%";
}

} // namespace

std::array<Statistics, kAllLevels + 1> StatisticsOf(const std::vector<KeptHand>& hands) {
    std::array<Statistics, kAllLevels + 1> statistics{};
    for (const KeptHand& hand : hands) {
        Count(hand, statistics[kAllLevels]);
        // A hand with a level outside 0..5 stays in the overall entry only.
        if (hand.betLevel >= 0 && hand.betLevel < static_cast<int>(kAllLevels))
            Count(hand, statistics[static_cast<std::size_t>(hand.betLevel)]);
    }
    return statistics;
}

std::vector<std::pair<std::string, std::string>> StatisticsRows(const Statistics& s) {
    const std::string net = InGameScreen::ShortCutMoney(s.net < 0 ? Negated(s.net) : s.net, true);
    return {
        {"Số ván đã chơi", std::to_string(s.played)},
        {"Số ván thắng", std::to_string(s.won)},
        {"Thắng khi lật bài", std::to_string(s.wonAtShowdown)},
        {"Bỏ tiền trước khi lật bài (VPIP)", Share(s.voluntary, s.played)},
        {"Tố trước khi lật bài (PFR)", Share(s.raisedPreflop, s.played)},
        {"Pot lớn nhất đã thắng", s.biggestPot > 0 ? InGameScreen::ShortCutMoney(s.biggestPot, true) : "—"},
        {"Bộ bài thắng mạnh nhất",
         s.bestHand >= 0 ? std::string(kCategoryNames[static_cast<std::size_t>(s.bestHand)]) : "—"},
        {"Lãi / lỗ", s.net > 0   ? "+" + net
                     : s.net < 0 ? "−" + net
                                 : net},
    };
}
