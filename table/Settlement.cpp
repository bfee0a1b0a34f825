#include "table/Settlement.h"

#include <algorithm>

Payout Settle(const std::vector<Money>& contributions, const std::vector<std::size_t>& winners) {
    Payout payout;
    payout.refunds.assign(contributions.size(), 0);
    if (winners.empty()) return payout;
    // With several winners the excess is measured against the smallest winning contribution: what
    // a winner put in beyond it was matched by no other winner, so no winner may take it, and a
    // short all-in who ties takes only what it matched.
    payout.payer = *std::min_element(winners.begin(), winners.end(),
                                     [&](std::size_t a, std::size_t b) { return contributions[a] < contributions[b]; });
    const Money measure = contributions[payout.payer];
    Money pot = 0;
    for (std::size_t seat = 0; seat < contributions.size(); ++seat) {
        payout.refunds[seat] = std::max<Money>(0, contributions[seat] - measure);
        pot += contributions[seat] - payout.refunds[seat];
    }
    const auto n = static_cast<Money>(winners.size());
    payout.share = pot / n;
    payout.remainder = pot % n;
    payout.won = payout.share - measure;
    return payout;
}

Money LeavingRefund(const std::vector<Money>& contributions, std::size_t leaver) {
    Money matched = 0;
    for (std::size_t seat = 0; seat < contributions.size(); ++seat)
        if (seat != leaver) matched = std::max(matched, contributions[seat]);
    return std::max<Money>(0, contributions[leaver] - matched);
}
