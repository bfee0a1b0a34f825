#include <gtest/gtest.h>

#include <string>

#include "shell/HandHistory.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/CaseName.h"

namespace {

struct Stakes {
    const char* what;
    int level;
    Money balance;
    const char* stakes;
    const char* reserve;
};

void PrintTo(const Stakes& c, std::ostream* os) { *os << c.what; }

class TopBarAtTheTable : public ShellTest, public testing::WithParamInterface<Stakes> {};

TEST_P(TopBarAtTheTable, ShowsTheStakesAndTheMoneyKeptOffTheTable) {
    h.store.SetFloat("MoneyPlayer", static_cast<float>(GetParam().balance));
    Load();
    JoinTable(GetParam().level);
    h.RunFrames(1);
    EXPECT_EQ(TextAt("PlayingPanel/TopBar/Stakes"), GetParam().stakes);
    EXPECT_EQ(TextAt("PlayingPanel/TopBar/Reserve"), GetParam().reserve);
}

INSTANTIATE_TEST_SUITE_P(Shell, TopBarAtTheTable,
                         testing::Values(Stakes{"the lowest level", 0, 10000, "Cược 10K / 20K", "Giữ riêng: 9M"},
                                         Stakes{"a middle level", 3, 25000, "Cược 100K / 200K", "Giữ riêng: 15M"},
                                         Stakes{"nothing kept off", 5, 50000, "Cược 500K / 1M", "Giữ riêng: 0K"}),
                         NamedAfterWhat{});

TEST_F(ShellTest, TheTopBarFollowsTheReserveInTheFrameItChanges) {
    Load();
    JoinTable();
    h.RunFrames(1);
    table().money_Total = 1234;
    h.RunFrames(1);
    EXPECT_EQ(TextAt("PlayingPanel/TopBar/Reserve"), "Giữ riêng: 1M");
}

HandAccount Account(int hand, Money humanResult, std::vector<std::string> winners, int category) {
    HandAccount account;
    account.hand = hand;
    account.humanResult = humanResult;
    account.winners = std::move(winners);
    account.category = category;
    return account;
}

struct Line {
    const char* what;
    HandAccount account;
    std::array<std::string, 4> columns;
};

void PrintTo(const Line& c, std::ostream* os) { *os << c.what; }

class HistoryLineFor : public testing::TestWithParam<Line> {};

TEST_P(HistoryLineFor, WritesTheHandTheHumansResultTheWinnerAndTheHand) {
    EXPECT_EQ(HistoryLineOf(GetParam().account).columns, GetParam().columns);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, HistoryLineFor,
    testing::Values(
        Line{"a win", Account(12, 1200, {"Bạn"}, 4), {"12", "+1,200,000", "Bạn", "Sảnh"}},
        Line{"a loss", Account(3, -20, {"Lan"}, 1), {"3", "−20,000", "Lan", "Một Đôi"}},
        Line{"nothing won or lost", Account(4, 5, {"Lan", "Minh"}, 2), {"4", "0", "Lan, Minh", "Hai Đôi"}},
        Line{"a win by folds shared by nobody",
             Account(5, -10, {"Minh"}, HandAccount::kWonByFolds),
             {"5", "−10,000", "Minh", "Cả bàn Úp"}},
        Line{"three winners counted", Account(6, 0, {"A", "B", "C"}, 9), {"6", "0", "3 người", "Thùng Phá Sảnh"}},
        Line{"a hand left mid-way with what it cost",
             Account(7, -980, {}, HandAccount::kLeft),
             {"7", "−980,000", "—", "Rời bàn"}}),
    NamedAfterWhat{});

TEST_F(ShellTest, TheHistoryOpensFromThePausePanelNewestFirstAndBackReturnsToThePause) {
    Load();
    JoinTable();
    Press("PlayingPanel/Pause");
    Press("PausedPanel/History");
    EXPECT_TRUE(panels().IsShowing("HistoryPanel"));
    EXPECT_TRUE(Find("HistoryPanel/Empty")->activeSelf()) << "no hand yet";
    Back();
    EXPECT_EQ(Showing(), (std::set<std::string>{"PlayingPanel", "Overlay", "PausedPanel"}));

    table().ShowResult(Account(1, -20, {"Lan"}, 1));
    table().ShowResult(Account(2, 60, {"Bạn"}, 3));
    Press("PausedPanel/History");
    EXPECT_FALSE(Find("HistoryPanel/Empty")->activeSelf());
    EXPECT_EQ(TextAt("HistoryPanel/Line1/Ván"), "2");
    EXPECT_EQ(TextAt("HistoryPanel/Line1/Bạn"), "+60,000");
    EXPECT_EQ(TextAt("HistoryPanel/Line2/Ván"), "1");
    EXPECT_EQ(TextAt("HistoryPanel/Line2/Bộ bài"), "Một Đôi");
    EXPECT_FALSE(Find("HistoryPanel/Line3")->activeSelf());
    Press("HistoryPanel/Close");
    EXPECT_EQ(Showing(), (std::set<std::string>{"PlayingPanel", "Overlay", "PausedPanel"}));
}

} // namespace
