#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "money_view/BettingController.h"
#include "money_view/BettingScreen.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/KeptHands.h"

namespace {

using Panels = std::set<std::string>;

class LeaveTable : public ShellTest {
public:
    // At the table at level 0 (1000 on the seat, 9000 in the reserve), a hand dealt and under way.
    void InAHand() {
        Load();
        JoinTable(0, 6);
        Press("ChiaBai");
        h.RunFor(3);
        ASSERT_EQ(table().seating(), TableController::Seating::InHand);
    }
    // The hand as it stands: the human has put in `put` and holds `left`; the other seats have put
    // in `others`, seat 1 first, and seat 1 has folded when `firstFolded`.
    void Standing(Money put, Money left, const std::vector<Money>& others, bool firstFolded = false) {
        BettingController& chips = *BettingController::instance;
        chips.total = put;
        human().betting = put;
        human().money = left;
        for (std::size_t seat = 1; seat < table().playerViews.size(); ++seat) {
            const Money in = seat - 1 < others.size() ? others[seat - 1] : 0;
            table().playerViews[seat]->betting = in;
            chips.total += in;
        }
        if (firstFolded) table().playerViews[1]->OffCard();
    }
    // Every bot folds; the human follows when asked, until the hand is paid.
    void PaidOut() {
        for (std::size_t seat = 1; seat < table().playerViews.size(); ++seat)
            table().playerViews[seat]->OffCard();
        Ref<Button> follow = BettingScreen::instance->btnTheo;
        for (int frame = 0; frame < 600 && table().seating() == TableController::Seating::InHand; ++frame) {
            if (follow->Pressable())
                h.Click(follow);
            else
                h.RunFrames(1);
        }
        ASSERT_EQ(table().seating(), TableController::Seating::Seated);
    }
    void LeaveByThePausePanel() {
        Press("PlayingPanel/Pause");
        Press("PausedPanel/Home");
    }
    float Stored() { return h.store.GetFloat("MoneyPlayer", -1); }
};

// Leaving a running hand folds it: what the other seats matched of the human's contribution stays
// in the pot, what none of them matched comes back before the balance is saved.
struct LeaveCase {
    const char* what;
    Money put;
    Money left;
    std::vector<Money> others;
    Money balanceAfter; // seat and reserve, 9000 of it the reserve
    bool firstFolded = false;
};
void PrintTo(const LeaveCase& row, std::ostream* out) { *out << row.what; }

class LeaveMidHand : public LeaveTable, public testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveMidHand, KeepsWhatNobodyMatched) {
    const LeaveCase& c = GetParam();
    InAHand();
    Standing(c.put, c.left, c.others, c.firstFolded);
    LeaveByThePausePanel();
    EXPECT_EQ(Showing(), Panels{"StartPanel"});
    EXPECT_EQ(human().money, c.balanceAfter);
    EXPECT_EQ(table().money_Total, 0);
    EXPECT_EQ(Stored(), static_cast<float>(c.balanceAfter)) << "saved as it left the table";
    h.RunFor(30);
    EXPECT_EQ(human().money, c.balanceAfter) << "nothing of the hand runs on";

    // The hand is on record as left, with what it cost.
    const Money cost = 10000 - c.balanceAfter;
    ASSERT_EQ(h.hands.Newest(2).size(), 1u);
    const std::optional<KeptHand> kept = NewestKeptHand(h.hands);
    ASSERT_TRUE(kept);
    const HandAccount& account = kept->account;
    EXPECT_EQ(account.hand, table().countVan);
    EXPECT_EQ(account.category, HandAccount::kLeft);
    EXPECT_EQ(account.humanResult, -cost);
    const std::string logged = "Hand " + std::to_string(table().countVan) + ": ";
    const auto line = std::find_if(h.LogLines().begin(), h.LogLines().end(),
                                   [&](const std::string& l) { return l.find(logged) != std::string::npos; });
    ASSERT_NE(line, h.LogLines().end()) << "the hand's account in the log";
    EXPECT_NE(line->find("] left by Bạn, cost " + std::to_string(cost) + ": pot "), std::string::npos) << *line;
}

INSTANTIATE_TEST_SUITE_P(
    Shell, LeaveMidHand,
    testing::Values(LeaveCase{"AnAllInNobodyAnsweredComesBackAboveTheStakes", 1000, 0, {20, 10}, 9980},
                    LeaveCase{"WhatTheOthersMatchedStaysInThePot", 500, 500, {500, 300, 500}, 9500},
                    LeaveCase{"AShortAllInMatchesOnlyItsPart", 800, 200, {300, 100}, 9700},
                    LeaveCase{"AFoldedSeatsBetCountsAsMatched", 600, 400, {400, 0, 20}, 9600, true},
                    LeaveCase{"NothingPutInNothingLost", 0, 1000, {10, 20}, 10000}),
    [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.what); });

TEST_F(LeaveTable, LeavingBetweenHandsOrDuringThePayoutKeepsThePayout) {
    InAHand();
    PaidOut();
    const Money paid = human().money + table().money_Total;
    LeaveByThePausePanel();
    EXPECT_EQ(human().money, paid);
    EXPECT_EQ(Stored(), static_cast<float>(paid));
}

// A second tap on "Về màn hình chính" while the pause panel closes must not pay the excess again.
TEST_F(LeaveTable, ASecondTapOnHomeReturnsTheExcessOnce) {
    InAHand();
    Standing(1000, 0, {20, 10});
    Press("PlayingPanel/Pause");
    Ref<Button> home = ButtonAt("PausedPanel/Home");
    h.Click(home);
    h.Click(home);
    Settle();
    ui().OnClickStartMenuAndNewGame(0);
    EXPECT_EQ(human().money, 9980);
}

TEST_F(LeaveTable, ThePausePanelSaysThatLeavingFoldsTheHandWhileOneRuns) {
    Load();
    JoinTable(0, 6);
    const std::string line = "PausedPanel/LeaveFolds";
    Press("PlayingPanel/Pause");
    EXPECT_FALSE(Find(line)->activeInHierarchy()) << "between hands";
    Press("PausedPanel/Continue");

    Press("ChiaBai");
    h.RunFor(1);
    Press("PlayingPanel/Pause");
    EXPECT_TRUE(Find(line)->activeInHierarchy()) << "in a hand";
    EXPECT_EQ(TextAt(line), "Rời bàn sẽ bỏ ván đang chơi.");

    // The hand goes on under the pause panel; once it is paid, leaving folds nothing.
    PaidOut();
    h.RunFrames(1);
    EXPECT_FALSE(Find(line)->activeInHierarchy()) << "after the payout";
}

} // namespace
