/*
 * Checks the money arithmetic at the end of a hand on plain lists of contributions, without a
 * table. Settle hands back what a seat put in above the smallest winner's contribution, divides
 * the rest evenly among the winners and leaves the indivisible units as remainder. LeavingRefund
 * gives a leaving seat what it put in above the highest other seat.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "table/Settlement.h"
#include "tests/support/CaseName.h"

namespace {

struct PayoutCase {
    const char* what;
    std::vector<Money> put; // each seat's contribution, folded seats too
    std::vector<std::size_t> winners;
    std::vector<Money> refunds;
    // Index of the winner with the smallest contribution, which sets the limit for the refunds.
    // With 505 and 505 it is the first of the two.
    std::size_t payer;
    Money share;
    Money remainder;
    Money won; // by each winner from the others
};

void PrintTo(const PayoutCase& c, std::ostream* os) { *os << c.what; }

class SettlementOf : public testing::TestWithParam<PayoutCase> {};

TEST_P(SettlementOf, RefundsEveryExcessOncePaysTheSharesAndLosesOnlyTheRemainder) {
    const PayoutCase& c = GetParam();
    const Payout payout = Settle(c.put, c.winners);
    EXPECT_EQ(payout.refunds, c.refunds);
    EXPECT_EQ(payout.payer, c.payer);
    EXPECT_EQ(payout.share, c.share);
    EXPECT_EQ(payout.remainder, c.remainder);
    EXPECT_EQ(payout.won, c.won);
    const Money pot = std::accumulate(c.put.begin(), c.put.end(), Money{0});
    const Money paid = std::accumulate(payout.refunds.begin(), payout.refunds.end(), Money{0}) +
                       payout.share * static_cast<Money>(c.winners.size());
    // In the last case 300, 100, 200 and 50 make 650: refunds of 300, three shares of 116 and a
    // remainder of 2.
    EXPECT_EQ(paid + payout.remainder, pot) << "everything in the pot goes back out but the remainder";
    // Winners net the same whatever they put in, as the excess comes back: 200 + 116 - 300 = 16
    // for one and 0 + 116 - 100 = 16 for another.
    for (std::size_t winner : c.winners)
        EXPECT_EQ(payout.refunds[winner] + payout.share - c.put[winner], payout.won) << "winner " << winner;
}

// what, put, winners, refunds, payer, share, remainder, won
const PayoutCase payouts[] = {
    {"an all-in winner hands back what the loser put in beyond it", {1000, 5000}, {0}, {0, 4000}, 0, 2000, 0, 1000},
    {"a folded seat that put in more gets its excess back", {1000, 600, 300}, {1}, {400, 0, 0}, 1, 1500, 0, 900},
    {"a tie shares the pot and loses the odd unit", {11, 505, 505}, {1, 2}, {0, 0, 0}, 1, 510, 1, 5},
    {"ties measure the excess by the smallest winner", {500, 1000, 2000}, {0, 1}, {0, 500, 1500}, 0, 750, 0, 250},
    {"several winners with the largest contribution first", {1000, 501, 1503}, {0, 1}, {499, 0, 1002}, 1, 751, 1, 250},
    {"a short all-in who ties takes nothing that was not matched", {7210, 1000}, {0, 1}, {6210, 0}, 1, 1000, 0, 0},
    {"three winners share what the smallest matched", {300, 100, 200, 50}, {0, 1, 2}, {200, 0, 100, 0}, 1, 116, 2, 16},
};

INSTANTIATE_TEST_SUITE_P(Table, SettlementOf, testing::ValuesIn(payouts), NamedAfterWhat{});

struct LeavingCase {
    const char* what;
    std::vector<Money> put;
    Money back; // to seat 0, which leaves
};

void PrintTo(const LeavingCase& c, std::ostream* os) { *os << c.what; }

class LeavingRefundOf : public testing::TestWithParam<LeavingCase> {};

// With 9000 against a highest other of 400, 8600 comes back. At or below the highest other the
// answer is 0, not a negative amount.
TEST_P(LeavingRefundOf, IsWhatNoOtherSeatMatched) { EXPECT_EQ(LeavingRefund(GetParam().put, 0), GetParam().back); }

INSTANTIATE_TEST_SUITE_P(
    Table, LeavingRefundOf,
    testing::Values(LeavingCase{"an unanswered all-in comes back above the highest other", {9000, 20, 400}, 8600},
                    LeavingCase{"a matched bet stays in the pot", {400, 400, 100}, 0},
                    LeavingCase{"a seat below another gets nothing", {100, 400}, 0}),
    NamedAfterWhat{});

} // namespace
