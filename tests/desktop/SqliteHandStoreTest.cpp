/*
 * Runs a hand store against real files in a temporary directory and checks what it returns, what
 * it logs and what the file holds afterwards. Hands go in through Add and come back through
 * Newest; where the file itself is in question, a second store is built on the same path so that
 * the answer cannot come from the first one's memory. A raw SQLite connection and a pair of
 * threads play the other programs that compete for the file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/SqliteHandStore.h"
#include "tests/desktop/TempDir.h"
#include "tests/support/CaptureLog.h"

namespace {

class SqliteHandStoreTest : public testing::Test {
protected:
    // Must stay above `file`, which is initialised from it: members are built in declaration
    // order.
    TempDir dir;
    std::filesystem::path file = dir.Path() / "hands.db";
    CaptureLog log;
};

std::vector<int> Numbers(const std::vector<HandStore::Hand>& hands) {
    std::vector<int> numbers;
    for (const HandStore::Hand& hand : hands)
        numbers.push_back(hand.number);
    return numbers;
}

TEST_F(SqliteHandStoreTest, HandsSurviveReopeningNewestFirstAndTheCountGoesOn) {
    {
        SqliteHandStore store(file);
        EXPECT_TRUE(store.Newest(5).empty());
        EXPECT_EQ(store.Add("one"), 1);
        EXPECT_EQ(store.Add("two\nlines, 'quoted'"), 2);
    }
    SqliteHandStore store(file);
    EXPECT_EQ(store.Add("three"), 3);
    const std::vector<HandStore::Hand> hands = store.Newest(2);
    EXPECT_EQ(Numbers(hands), (std::vector<int>{3, 2}));
    EXPECT_EQ(hands[1].record, "two\nlines, 'quoted'");
    // Asking for more hands than exist, 100 against 3, gives those there are.
    EXPECT_EQ(Numbers(store.Newest(100)), (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SqliteHandStoreTest, AFileThatIsNotADatabaseIsLeftAloneAndTheRunKeepsItsHandsInMemory) {
    std::ofstream(file) << "not a database, but somebody's file";
    SqliteHandStore store(file);
    EXPECT_EQ(store.Add("one"), 1);
    EXPECT_EQ(Numbers(store.Newest(5)), std::vector<int>{1});
    EXPECT_FALSE(log.LinesAtLeast(LogLevel::Error).empty());
    std::ifstream kept(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not a database, but somebody's file");
}

TEST_F(SqliteHandStoreTest, AHandRefusedWhileAnotherProgramHoldsTheFileIsLoggedAndTheNextOneIsKept) {
    SqliteHandStore store(file);
    EXPECT_EQ(store.Add("one"), 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Held past the store's wait, so that its insert gives up.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The refusal shows as 0, a number no kept hand has here, since counting starts at 1.
    EXPECT_EQ(store.Add("refused"), 0);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(log.LinesAtLeast(LogLevel::Error).size(), 1u);

    // The refused hand used up no number: after 1 comes 2, not 3.
    EXPECT_EQ(store.Add("two"), 2);
    const std::vector<HandStore::Hand> hands = store.Newest(5);
    EXPECT_EQ(Numbers(hands), (std::vector<int>{2, 1}));
    EXPECT_EQ(hands[0].record, "two");
}

TEST_F(SqliteHandStoreTest, TwoProgramsOpeningOneNewFileTogetherBothKeepTheirHands) {
    std::vector<std::thread> openers;
    for (int i = 0; i < 2; ++i)
        openers.emplace_back([&] {
            SqliteHandStore store(file);
            for (int hand = 0; hand < 20; ++hand)
                store.Add("hand");
        });
    for (std::thread& opener : openers)
        opener.join();
    SqliteHandStore store(file);
    // Two threads with 20 hands each make 40, so one lost insert shows in the size.
    EXPECT_EQ(store.Newest(100).size(), 40u);
    EXPECT_TRUE(log.LinesAtLeast(LogLevel::Error).empty());
}

} // namespace
