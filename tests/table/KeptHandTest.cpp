/*
 * Checks that KeptHandText turns a played hand into text that KeptHandFromText can read back, and
 * that the reader answers text outside the format with an empty optional instead of a half-filled
 * record. One full record and one nearly empty one make the round trip. A table of short texts,
 * each broken in its own way, goes through the reader alone.
 */
#include <gtest/gtest.h>

#include "table/KeptHand.h"

namespace {

// Holds values that a careless format would spoil: two spaces inside a winner's name, a label with
// a space and a sign, a seat name with a line break, an empty name, a seat without actions and
// negative amounts.
KeptHand FullRecord() {
    KeptHand record;
    record.account = {.hand = 12, .winners = {"Lan", "Ông  Ba"}, .won = 6'000'000, .category = 4, .humanResult = -250};
    record.humanWon = true;
    record.betLevel = 3;
    record.humanCards = {"2c", "Ah"};
    record.board = {"Td", "Js", "Qh", "Kc", "9s"};
    record.winningCards = {"9s", "Td", "Js", "Qh", "Kc"};
    record.seats = {{.name = "Bạn", .actions = {{0, KeptHand::kStake, 10}, {1, "Tố +", 250}}, .got = 0},
                    {.name = "Tên\ncó dòng", .actions = {}, .got = 6'000'250},
                    {.name = "", .actions = {{3, "Úp", 0}}, .got = -1}};
    return record;
}

TEST(KeptHandText, ReadsBackWhatItWrote) {
    const KeptHand record = FullRecord();
    const std::optional<KeptHand> read = KeptHandFromText(KeptHandText(record));
    // An ASSERT, because the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->account.hand, 12);
    EXPECT_EQ(read->account.winners, (std::vector<std::string>{"Lan", "Ông  Ba"}));
    EXPECT_EQ(read->account.won, 6'000'000);
    EXPECT_EQ(read->account.category, 4);
    EXPECT_EQ(read->account.humanResult, -250);
    EXPECT_TRUE(read->humanWon);
    EXPECT_EQ(read->betLevel, 3);
    EXPECT_EQ(read->humanCards, record.humanCards);
    EXPECT_EQ(read->board, record.board);
    EXPECT_EQ(read->winningCards, record.winningCards);
    ASSERT_EQ(read->seats.size(), 3u);
    EXPECT_EQ(read->seats[1].name, "Tên có dòng") << "a line break in a name becomes a space";
    EXPECT_EQ(read->seats[1].got, 6'000'250);
    EXPECT_EQ(read->seats[2].name, "");
    EXPECT_EQ(read->seats[2].got, -1);
    ASSERT_EQ(read->seats[0].actions.size(), 2u);
    EXPECT_EQ(read->seats[0].actions[1].street, 1);
    EXPECT_EQ(read->seats[0].actions[1].amount, 250);
    EXPECT_EQ(read->seats[0].actions[1].label, "Tố +");
    EXPECT_EQ(read->seats[2].actions[0].label, "Úp");
}

// Empty lists have to come back as empty lists and may not make the reader refuse the text.
TEST(KeptHandText, AHandWithoutCardsOrWinnersReadsBack) {
    KeptHand record;
    record.account = {.hand = 1, .winners = {}, .won = 0, .category = HandAccount::kLeft, .humanResult = -20};
    const std::optional<KeptHand> read = KeptHandFromText(KeptHandText(record));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->account.category, HandAccount::kLeft);
    EXPECT_TRUE(read->humanCards.empty());
    EXPECT_TRUE(read->seats.empty());
    EXPECT_FALSE(read->humanWon);
}

struct Refused {
    const char* what;
    const char* text;
};

class KeptHandRefuses : public testing::TestWithParam<Refused> {};

TEST_P(KeptHandRefuses, ATextThisGameDidNotWrite) {
    EXPECT_FALSE(KeptHandFromText(GetParam().text)) << GetParam().what;
}

// The hand line takes five numbers, so "hand 3 0 4 100" is one short. The streets just outside 0
// to 3, which are -1 and 4, are refused. An act line belongs to the seat line above it and fails
// without one. A blank line is refused, not skipped.
INSTANTIATE_TEST_SUITE_P(
    Texts, KeptHandRefuses,
    testing::Values(Refused{"empty", ""}, Refused{"no hand line", "human 2c Ah\n"},
                    Refused{"a hand line short of a number", "hand 3 0 4 100\n"},
                    Refused{"a hand line with a word for a number", "hand 3 x 4 100 0\n"},
                    Refused{"an unknown category", "hand 3 0 10 100 0\n"},
                    Refused{"a category below leaving", "hand 3 0 -3 100 0\n"},
                    Refused{"an unknown line", "hand 3 0 4 100 0\nsmile\n"},
                    Refused{"an empty line", "hand 3 0 4 100 0\n\nwon\n"},
                    Refused{"a seat without its amount", "hand 3 0 4 100 0\nseat Lan\n"},
                    Refused{"an action before any seat", "hand 3 0 4 100 0\nact 0 10 Theo\n"},
                    Refused{"an action past the river", "hand 3 0 4 100 0\nseat 0 Lan\nact 4 10 Theo\n"},
                    Refused{"an action before the flop's round", "hand 3 0 4 100 0\nseat 0 Lan\nact -1 10 Theo\n"},
                    Refused{"an action without its amount", "hand 3 0 4 100 0\nseat 0 Lan\nact 1\n"}));

} // namespace
