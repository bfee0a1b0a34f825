/*
 * Checks what the shell tells a player about money and past hands: the top bar's stakes and
 * reserve, the history list, one hand's detail and the statistics. The screen tests put records
 * into the harness's hand store as text, press their way to a panel by its path and read the texts
 * back. The history line and the record's text form are tested without a scene. Small builders
 * make the records, with number 0 where the store's own count is what the screen shows. Money is
 * in thousands, so 10 reads 10K.
 */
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

// GoogleTest prints a case's value through this; without it the struct would appear as raw bytes.
void PrintTo(const Stakes& c, std::ostream* os) { *os << c.what; }

class TopBarAtTheTable : public ShellTest, public testing::WithParamInterface<Stakes> {};

TEST_P(TopBarAtTheTable, ShowsTheStakesAndTheMoneyKeptOffTheTable) {
    // The balance has to be in the store before Load and JoinTable, which split it between the
    // seat and the reserve.
    h.store.SetFloat("MoneyPlayer", static_cast<float>(GetParam().balance));
    Load();
    JoinTable(GetParam().level);
    h.RunFrames(1);
    EXPECT_EQ(TextAt("PlayingPanel/TopBar/Stakes"), GetParam().stakes);
    EXPECT_EQ(TextAt("PlayingPanel/TopBar/Reserve"), GetParam().reserve);
}

// In these rows the seat takes a hundred times the lower stake and the rest is the reserve: 25000
// less 100 × 100 leaves 15000, shown as 15M, while 50000 less 100 × 500 leaves nothing.
INSTANTIATE_TEST_SUITE_P(Shell, TopBarAtTheTable,
                         testing::Values(Stakes{"the lowest level", 0, 10000, "Cược 10K / 20K", "Giữ riêng: 9M"},
                                         Stakes{"a middle level", 3, 25000, "Cược 100K / 200K", "Giữ riêng: 15M"},
                                         Stakes{"nothing kept off", 5, 50000, "Cược 500K / 1M", "Giữ riêng: 0K"}),
                         NamedAfterWhat{});

TEST_F(ShellTest, TheTopBarFollowsTheReserveInTheFrameItChanges) {
    Load();
    JoinTable();
    h.RunFrames(1);
    // The reserve is changed behind the screen's back and one frame is run, so the bar has to read
    // the table's value each frame, not only on joining. 1234 thousand is shortened to 1M.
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

// A kept hand numbered `number` in the running count, with `account` as the table told it.
KeptHand Kept(int number, HandAccount account) {
    KeptHand hand;
    hand.number = number;
    hand.account = std::move(account);
    return hand;
}

struct Line {
    const char* what;
    KeptHand hand;
    std::array<std::string, 4> columns;
};

void PrintTo(const Line& c, std::ostream* os) { *os << c.what; }

class HistoryLineFor : public testing::TestWithParam<Line> {};

TEST_P(HistoryLineFor, WritesTheHandTheHumansResultTheWinnerAndTheHand) {
    EXPECT_EQ(HistoryLineOf(GetParam().hand).columns, GetParam().columns);
}

// The first row numbers the record 112 but the table's hand 12, so the first column must come from
// the record. Two winners are named and three are only counted. The minus in the expected texts is
// the sign −, not the keyboard's hyphen, and the two would not compare equal.
INSTANTIATE_TEST_SUITE_P(
    Shell, HistoryLineFor,
    testing::Values(
        Line{"a win, numbered by the running count",
             Kept(112, Account(12, 1200, {"Bạn"}, 4)),
             {"112", "+1,200,000", "Bạn", "Sảnh"}},
        Line{"a loss", Kept(3, Account(3, -20, {"Lan"}, 1)), {"3", "−20,000", "Lan", "Một Đôi"}},
        Line{"nothing won or lost", Kept(4, Account(4, 5, {"Lan", "Minh"}, 2)), {"4", "0", "Lan, Minh", "Hai Đôi"}},
        Line{"a win by folds shared by nobody",
             Kept(5, Account(5, -10, {"Minh"}, HandAccount::kWonByFolds)),
             {"5", "−10,000", "Minh", "Cả bàn Úp"}},
        Line{"three winners counted",
             Kept(6, Account(6, 0, {"A", "B", "C"}, 9)),
             {"6", "0", "3 người", "Thùng Phá Sảnh"}},
        Line{"a hand left mid-way with what it cost",
             Kept(7, Account(7, -980, {}, HandAccount::kLeft)),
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

    // Both records carry number 0, yet the lines below read 2 and 1: the number shown follows the
    // order in the store. They are added while the pause panel is up, so the list must be read
    // again on opening. The table's own hand number, 1 in the first record, decides the new table
    // mark.
    h.hands.Add(KeptHandText(Kept(0, Account(1, -20, {"Lan"}, 1))));
    h.hands.Add(KeptHandText(Kept(0, Account(2, 60, {"Bạn"}, 3))));
    Press("PausedPanel/History");
    EXPECT_FALSE(Find("HistoryPanel/Empty")->activeSelf());
    EXPECT_EQ(TextAt("HistoryPanel/Line1/Ván"), "2");
    EXPECT_EQ(TextAt("HistoryPanel/Line1/Bạn"), "+60,000");
    EXPECT_FALSE(Find("HistoryPanel/Line1/NewTable")->activeSelf());
    EXPECT_EQ(TextAt("HistoryPanel/Line2/Ván"), "1");
    EXPECT_EQ(TextAt("HistoryPanel/Line2/Bộ bài"), "Một Đôi");
    EXPECT_TRUE(Find("HistoryPanel/Line2/NewTable")->activeSelf()) << "a table's first hand is marked";
    EXPECT_FALSE(Find("HistoryPanel/Line3")->activeSelf());
    Press("HistoryPanel/Close");
    EXPECT_EQ(Showing(), (std::set<std::string>{"PlayingPanel", "Overlay", "PausedPanel"}));
}

TEST_F(ShellTest, TheHistoryShowsTheNewestHundredHandsAPageAtATime) {
    Load();
    JoinTable();
    for (int hand = 1; hand <= 105; ++hand)
        h.hands.Add(KeptHandText(Kept(0, Account(hand, 0, {"Lan"}, 1))));
    Press("PlayingPanel/Pause");
    Press("PausedPanel/History");
    EXPECT_EQ(TextAt("HistoryPanel/Line1/Ván"), "105");
    // Four lines to a page, each as tall as a finger needs.
    EXPECT_EQ(TextAt("HistoryPanel/Page"), "1/25");
    Press("HistoryPanel/Newer");
    EXPECT_EQ(TextAt("HistoryPanel/Line1/Ván"), "105") << "no page before the first";
    // From page 1, 24 presses reach page 25; the other five must stay there. The newest hundred of
    // 105 hands are 105 down to 6, and the last page starts after 96 of them, at 9.
    for (int page = 1; page < 30; ++page)
        Press("HistoryPanel/Older");
    EXPECT_EQ(TextAt("HistoryPanel/Page"), "25/25");
    EXPECT_EQ(TextAt("HistoryPanel/Line1/Ván"), "9");
    EXPECT_EQ(TextAt("HistoryPanel/Line4/Ván"), "6") << "the hundredth newest is the last";
}

class HandDetail : public ShellTest {
protected:
    // The name of the card face an image on the screen shows.
    std::string Face(const std::string& path) {
        // The path must lead to an object with an Image.
        const Sprite& sprite = Find(path)->GetComponent<Image>()->sprite;
        return sprite.name;
    }
};

TEST_F(HandDetail, ALineOfTheHistoryOpensItsHandAndBackReturnsToTheList) {
    Load();
    JoinTable();
    KeptHand hand = Kept(0, Account(4, 120, {"Bạn"}, 2));
    hand.humanCards = {"10♥", "K♠"};
    hand.board = {"10♣", "K♦", "2♠", "7♥", "9♣"};
    hand.winningCards = {"K♠", "K♦", "10♥", "10♣", "9♣"};
    // Each action is a round, a label and an amount. Rounds 0 to 3 fill the columns from "Trước
    // lật" to "Lá 5", and round 2, missing here, leaves "Lá 4" empty. An amount of 0 shows the
    // label alone, and a label ending in + takes its amount without a space, as in "Tố +60K".
    hand.seats = {{"Bạn", {{0, "Theo", 20}, {1, "Tố +", 60}, {3, "Tất Tay", 500}}, 880},
                  {"Lan", {{0, "Theo", 0}, {1, "Theo", 60}, {3, "Úp", 0}}, 0}};
    h.hands.Add(KeptHandText(hand));
    Press("PlayingPanel/Pause");
    Press("PausedPanel/History");
    Press("HistoryPanel/Line1");
    EXPECT_EQ(Showing(), (std::set<std::string>{"PlayingPanel", "Overlay", "PausedPanel", "HandPanel"}))
        << "the hand takes the list's place over the shade";
    // The title takes the store's count, 1, and not the table's hand number, 4.
    EXPECT_EQ(TextAt("HandPanel/Title"), "Ván 1");
    EXPECT_EQ(Face("HandPanel/Card2"), "K♠");
    EXPECT_EQ(Face("HandPanel/Board5"), "9♣");
    EXPECT_EQ(Face("HandPanel/Winning1"), "K♠");
    EXPECT_EQ(TextAt("HandPanel/Seat1/Người chơi"), "Bạn");
    EXPECT_EQ(TextAt("HandPanel/Seat1/Trước lật"), "Theo 20K");
    EXPECT_EQ(TextAt("HandPanel/Seat1/Lật 3"), "Tố +60K");
    EXPECT_EQ(TextAt("HandPanel/Seat1/Lá 4"), "");
    EXPECT_EQ(TextAt("HandPanel/Seat1/Lá 5"), "Tất Tay 500K");
    EXPECT_EQ(TextAt("HandPanel/Seat1/Nhận"), "880K");
    EXPECT_EQ(TextAt("HandPanel/Seat2/Trước lật"), "Theo");
    EXPECT_EQ(TextAt("HandPanel/Seat2/Lá 5"), "Úp");
    EXPECT_EQ(TextAt("HandPanel/Seat2/Nhận"), "");
    EXPECT_FALSE(Find("HandPanel/Seat3")->activeSelf());
    Back();
    EXPECT_EQ(Showing(), (std::set<std::string>{"PlayingPanel", "Overlay", "PausedPanel", "HistoryPanel"}));
}

TEST(KeptHand, ReadsBackAsWrittenAndRefusesTextItDidNotWrite) {
    KeptHand hand = Kept(0, Account(3, -40, {"Lan Anh", "Bạn"}, 5));
    hand.betLevel = 2;
    hand.humanCards = {"A♥", "2♦"};
    // A name with a line break must not split the record, which is made of lines: two seats still
    // have to come back, the first with its one action.
    hand.seats = {{"Bạn\nmới", {{2, "Tố +", 40}}, 0}, {"Lan Anh", {}, 40}};
    const std::optional<KeptHand> back = KeptHandFromText(KeptHandText(hand));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->account.winners, hand.account.winners);
    EXPECT_EQ(back->account.humanResult, -40);
    EXPECT_EQ(back->betLevel, 2);
    EXPECT_EQ(back->humanCards, hand.humanCards);
    ASSERT_EQ(back->seats.size(), 2u);
    EXPECT_EQ(back->seats[1].name, "Lan Anh");
    EXPECT_EQ(back->seats[1].got, 40);
    ASSERT_EQ(back->seats[0].actions.size(), 1u);
    EXPECT_EQ(back->seats[0].actions[0].label, "Tố +");

    // In turn: no text, a word for a number, 42 where the other rows have 1, an action before any
    // seat, an action in round 9, and a line of an unknown kind.
    for (const char* text : {"", "hand x", "hand 1 0 42 0 0\n", "hand 1 0 1 0 0\nact 0 10 Theo\n",
                             "hand 1 0 1 0 0\nseat 0 Lan\nact 9 10 Theo\n", "hand 1 0 1 0 0\nfoo\n"})
        EXPECT_FALSE(KeptHandFromText(text)) << text;
}

// A hand at `level` in which the human put `put` in, the first action a stake when `staked`, then
// `label` before the flop, and got `got` back.
KeptHand Played(int level, const std::string& label, Money put, Money got, bool won, int category) {
    // The result is what came back less what went in: 50 in and 70 back gives 20. The stake of 10
    // is the first action and the label gets the rest, here 40, so a put of 10 leaves the label
    // with 0.
    KeptHand hand = Kept(0, Account(1, got - put, {}, category));
    hand.betLevel = level;
    hand.humanWon = won;
    hand.seats = {{"Bạn", {{0, KeptHand::kStake, 10}, {0, label, put - 10}}, got}, {"Lan", {{0, "Theo", 20}}, 0}};
    return hand;
}

TEST_F(ShellTest, TheStatisticsCountTheKeptHandsPerLevelAndAResetAsksFirstAndHoldsAcrossRestarts) {
    h.hands.Add(KeptHandText(Played(0, "Tố +", 50, 70, true, 4)));
    h.hands.Add(KeptHandText(Played(0, "Theo", 20, 0, false, 2)));
    h.hands.Add(KeptHandText(Played(2, "Úp", 10, 30, true, HandAccount::kWonByFolds)));
    Load();
    Press("StartPanel/Statistics");
    EXPECT_EQ(Showing(), (std::set<std::string>{"StartPanel", "Overlay", "StatsPanel"}));
    EXPECT_EQ(TextAt("StatsPanel/Level"), "Mọi mức cược");
    const auto values = [&] {
        std::vector<std::string> shown;
        for (int row = 1; row <= 8; ++row)
            shown.push_back(TextAt("StatsPanel/Row" + std::to_string(row) + "/Value"));
        return shown;
    };
    // The stake is no choice: the fold of the third hand is no voluntary money.
    EXPECT_EQ(values(), (std::vector<std::string>{"3", "2", "1", "67%", "33%", "70K", "Sảnh", "+20K"}));
    Press("StatsPanel/LevelUp");
    EXPECT_EQ(TextAt("StatsPanel/Level"), "Cược 10K / 20K");
    // Only the two hands of level 0 count here: both put in money by choice, one raised, and 20 −
    // 20 gives 0K.
    EXPECT_EQ(values(), (std::vector<std::string>{"2", "1", "1", "100%", "50%", "70K", "Sảnh", "0K"}));
    Press("StatsPanel/LevelUp");
    // No record was made at level 1, so shares and bests show a dash in place of a number, while
    // the sum stays 0K.
    EXPECT_EQ(values(), (std::vector<std::string>{"0", "0", "0", "—", "—", "—", "—", "0K"}));

    Press("StatsPanel/Reset");
    EXPECT_EQ(Showing(), (std::set<std::string>{"StartPanel", "Overlay", "StatsResetPanel"}));
    Back();
    EXPECT_EQ(TextAt("StatsPanel/Row1/Value"), "0") << "the level shown stays";
    // Two steps down, from the second level through the first to all levels, where the three hands
    // must still be counted.
    Press("StatsPanel/LevelDown");
    Press("StatsPanel/LevelDown");
    EXPECT_EQ(TextAt("StatsPanel/Row1/Value"), "3") << "no answer, no reset";
    Press("StatsPanel/Reset");
    Press("StatsResetPanel/Yes");
    EXPECT_EQ(Showing(), (std::set<std::string>{"StartPanel", "Overlay", "StatsPanel"}));
    EXPECT_EQ(TextAt("StatsPanel/Row1/Value"), "0");
    Press("StatsPanel/Close");
    EXPECT_EQ(Showing(), std::set<std::string>{"StartPanel"});

    // One new hand against three from before the reset: a count of 1 after the second Load means
    // the reset outlived the scene it was made in.
    h.hands.Add(KeptHandText(Played(1, "Theo", 20, 0, false, 1)));
    Load(); // the game starts again on the same device
    Press("StartPanel/Statistics");
    EXPECT_EQ(TextAt("StatsPanel/Row1/Value"), "1") << "counted from the reset on, after a restart too";
}

} // namespace
