/*
 * Checks what a launch takes from the device and what playing puts back. The table-driven tests
 * seed a store, load the scene, press buttons by their path and compare the controllers, the
 * labels and the stored values. Seeding comes before loading, because the saved state is restored
 * as the scene starts. The last test uses a real database file instead, running the game twice on
 * it so that the second run sees only what the first one saved.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/desktop/SqliteStore.h"
#include "tests/desktop/TempDir.h"
#include "tests/shell/ShellFixture.h"

namespace {

TEST_F(ShellTest, AFirstLaunchHasTenThousandAtTheLowestLevelWithSixPlayersAndSound) {
    Load();
    EXPECT_EQ(human().money, 10000);
    EXPECT_EQ(ui().current_bet, 0);
    EXPECT_EQ(BettingController::instance->index, 0);
    EXPECT_EQ(TextAt("ChooseOptionPanel/ScoreBet"), "1,000,000");
    EXPECT_EQ(TextAt("ChooseOptionPanel/NumberPlayer"), "6");
    EXPECT_EQ(table().numPlayer, 6);
    EXPECT_FALSE(h.audio.muted);
    EXPECT_EQ(Showing(), std::set<std::string>{"StartPanel"});
    EXPECT_TRUE(ui().logo->gameObject().activeInHierarchy());
    // The level is applied as a step at start-up, and every change of it is kept.
    EXPECT_EQ(h.store.GetInt("CurrentBet", -1), 0);
    // Reading an absent balance or player count falls back to the default without storing it, so
    // after a first launch these keys must still be missing.
    EXPECT_FALSE(h.store.HasKey("MoneyPlayer"));
    EXPECT_FALSE(h.store.HasKey("NumberPlayer"));
}

// What a launch restores from the device, stored values the game never writes included.
struct RestoreCase {
    const char* what;
    // Run on the harness's store before the scene loads.
    std::function<void(KeyValueStore&)> stored;
    Money money;
    int level;
    int players;
    const char* logged = nullptr; // a fragment of the one line the restore logs, if any
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const RestoreCase& row, std::ostream* out) { *out << row.what; }

class Restore : public ShellTest, public testing::WithParamInterface<RestoreCase> {};

TEST_P(Restore, GivesTheSeatTheLevelAndThePlayersAValueThatPlays) {
    GetParam().stored(h.store);
    Load();
    EXPECT_EQ(human().money, GetParam().money);
    EXPECT_EQ(ui().current_bet, GetParam().level);
    EXPECT_EQ(table().numPlayer, GetParam().players);
    EXPECT_EQ(TextAt("ChooseOptionPanel/NumberPlayer"), std::to_string(GetParam().players));
    // Counts only lines that begin with the prefix: rfind with position 0 cannot match further in,
    // and each comparison adds 0 or 1.
    int restoreLines = 0;
    for (const std::string& line : h.LogLines())
        restoreLines += line.rfind("SavedState:", 0) == 0;
    if (GetParam().logged) {
        EXPECT_EQ(restoreLines, 1);
        EXPECT_TRUE(h.log.Contains(GetParam().logged));
    } else {
        // A row without a fragment demands silence, so a level pulled back into range must not be
        // logged, whereas a corrected player count must be.
        EXPECT_EQ(restoreLines, 0);
    }
}

// Returns a writer rather than writing at once, because the rows are built before any test has a
// store. The captured key pointer stays valid since the callers pass string literals.
auto Float(const char* key, float value) {
    return [key, value](KeyValueStore& store) { store.SetFloat(key, value); };
}
auto Int(const char* key, int value) {
    return [key, value](KeyValueStore& store) { store.SetInt(key, value); };
}

// Some expected values come from float precision. 16777217 is 2^24 + 1, which a float cannot hold,
// so it is already 16777216 when stored. 1e30 becomes 9223371487098961920, which is 2^63 - 2^39,
// the largest float below 2^63. Not-a-number and infinity fall back to the first balance of 10000,
// while a negative balance becomes 0. Levels are held to 0..5 and player counts to 2..6.
INSTANTIATE_TEST_SUITE_P(
    Shell, Restore,
    testing::Values(
        RestoreCase{"AStoredBalanceIsTruncated", Float("MoneyPlayer", 1234.9f), 1234, 0, 6},
        RestoreCase{"BalancesAboveTwoToThe24thComeBackAsTheirFloat", Float("MoneyPlayer", 16777217.0f), 16777216, 0, 6},
        RestoreCase{"ANotANumberBalanceIsTheFirstBalance", Float("MoneyPlayer", std::nanf("")), 10000, 0, 6,
                    "not a number"},
        RestoreCase{"AnInfiniteBalanceIsTheFirstBalance", Float("MoneyPlayer", std::numeric_limits<float>::infinity()),
                    10000, 0, 6, "not a number"},
        RestoreCase{"ANegativeBalanceIsNothing", Float("MoneyPlayer", -5.5f), 0, 0, 6, "negative"},
        RestoreCase{"ABalanceBeyondMoneyIsTheLargestThatFits", Float("MoneyPlayer", 1e30f), 9223371487098961920, 0, 6,
                    "beyond"},
        RestoreCase{"TheLevelIsAppliedAsAStep", Int("CurrentBet", 3), 10000, 3, 6},
        RestoreCase{"ALevelAboveTheTopIsTheTop", Int("CurrentBet", 9), 10000, 5, 6},
        RestoreCase{"ALevelBelowZeroIsZero", Int("CurrentBet", -3), 10000, 0, 6},
        RestoreCase{"TheLargestStoredLevelDoesNotOverflow", Int("CurrentBet", INT_MAX), 10000, 5, 6},
        RestoreCase{"ThePlayerCountComesBack", Int("NumberPlayer", 3), 10000, 0, 3},
        RestoreCase{"TooManyPlayersAreSix", Int("NumberPlayer", 9), 10000, 0, 6, "player count 9"},
        RestoreCase{"TooFewPlayersAreTwo", Int("NumberPlayer", 1), 10000, 0, 2, "player count 1"},
        RestoreCase{"ANegativePlayerCountIsTwo", Int("NumberPlayer", -7), 10000, 0, 2, "player count -7"}),
    [](const testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.what); });

// The option buttons at and inside their bounds, and what each press keeps on the device.
struct StepCase {
    const char* what;
    std::function<void(KeyValueStore&)> stored;
    const char* button;
    int level;
    int players;
    // The exact writes the press causes, in order and with repeats; empty means that nothing may
    // be stored.
    std::vector<std::string> writes;
};
void PrintTo(const StepCase& row, std::ostream* out) { *out << row.what; }

class OptionStep : public ShellTest, public testing::WithParamInterface<StepCase> {};

TEST_P(OptionStep, MovesWithinItsRangeAndKeepsWhatChanged) {
    RecordingStore recording(h.store);
    // Swapped in before loading so that the game's writes go through the recorder. The row's own
    // value goes straight to the inner store and is not recorded.
    Platform().store = &recording;
    GetParam().stored(h.store);
    Load();
    Press("StartPanel/Start");
    // Loading already stores the level, so the list is emptied to leave just the writes of the
    // press under test.
    recording.writes.clear();
    Press(std::string("ChooseOptionPanel/") + GetParam().button);
    EXPECT_EQ(ui().current_bet, GetParam().level);
    // The level is held by both the screen and the betting controller, and a step has to move them
    // together.
    EXPECT_EQ(BettingController::instance->index, GetParam().level);
    EXPECT_EQ(TextAt("ChooseOptionPanel/ScoreBet"),
              InGameScreen::ShortCutMoney(100 * static_cast<Money>(ui().betValue[GetParam().level]), false));
    EXPECT_EQ(table().numPlayer, GetParam().players);
    EXPECT_EQ(TextAt("ChooseOptionPanel/NumberPlayer"), std::to_string(GetParam().players));
    EXPECT_EQ(recording.writes, GetParam().writes);
}

// The two options differ at their bounds. BetUp at level 5 stays there but still writes
// CurrentBet=5, while PlayersUp at 6 writes nothing. A player step that does move, such as 4 to 3,
// stores the new count twice, and the exact comparison holds it to that.
INSTANTIATE_TEST_SUITE_P(
    Shell, OptionStep,
    testing::Values(
        StepCase{"LevelUp", Int("CurrentBet", 2), "BetUp", 3, 6, {"CurrentBet=3"}},
        StepCase{"LevelDown", Int("CurrentBet", 2), "BetDown", 1, 6, {"CurrentBet=1"}},
        StepCase{"LevelUpAtTheTopStaysAndIsStillKept", Int("CurrentBet", 5), "BetUp", 5, 6, {"CurrentBet=5"}},
        StepCase{"LevelDownAtZeroStaysAndIsStillKept", Int("CurrentBet", 0), "BetDown", 0, 6, {"CurrentBet=0"}},
        StepCase{"PlayersDown", Int("NumberPlayer", 4), "PlayersDown", 0, 3, {"NumberPlayer=3", "NumberPlayer=3"}},
        StepCase{"PlayersUp", Int("NumberPlayer", 4), "PlayersUp", 0, 5, {"NumberPlayer=5", "NumberPlayer=5"}},
        StepCase{"PlayersUpFromSixChangesNothing", Int("NumberPlayer", 6), "PlayersUp", 0, 6, {}},
        StepCase{"PlayersDownFromTwoChangesNothing", Int("NumberPlayer", 2), "PlayersDown", 0, 2, {}}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.what); });

// Joining the table from the options panel, by balance and level.
struct JoinCase {
    const char* what;
    float stored;
    int level;
    bool joins;
    Money seat;
    // What the balance has beyond the table limit, kept off the seat.
    Money reserve;
};
void PrintTo(const JoinCase& row, std::ostream* out) { *out << row.what; }

class Join : public ShellTest, public testing::WithParamInterface<JoinCase> {};

TEST_P(Join, SeatsThePlayerWithAtMostTheTableLimitOrShowsTheStakeNotice) {
    h.store.SetFloat("MoneyPlayer", GetParam().stored);
    Load();
    Press("StartPanel/Start");
    EXPECT_EQ(TextAt("ChooseOptionPanel/MoneyPlayer"), "$ " + InGameScreen::ShortCutMoney(human().money, false));
    // The argument is a step, not a target. This launch starts at level 0, so the two are the same
    // number here.
    ui().onClickChangeScoreBet(GetParam().level);
    Press("ChooseOptionPanel/Play");

    EXPECT_EQ(human().money, GetParam().seat);
    EXPECT_EQ(table().money_Total, GetParam().reserve);
    if (GetParam().joins) {
        EXPECT_EQ(Showing(), std::set<std::string>{"PlayingPanel"});
        const Money limit = 100 * static_cast<Money>(ui().betValue[GetParam().level]);
        EXPECT_EQ(TextAt("PlayingPanel/TopBar/LimitTienCuoc"),
                  "Tiền cược tối đa: " + InGameScreen::ShortCutMoney(limit, true));
        // The seats from index 1 on start with the full limit, whatever balance the player
        // brought.
        for (std::size_t seat = 1; seat < table().playerViews.size(); ++seat)
            EXPECT_EQ(table().playerViews[seat]->money, limit);
    } else {
        // A refused join closes the options panel and leaves the start screen under the notice.
        EXPECT_EQ(Showing(), (std::set<std::string>{"StartPanel", "Overlay", "ThongBaoTienCuocPanel"}));
    }
    // Start's top-up reaches the device only with the next save of the balance.
    EXPECT_EQ(h.store.GetFloat("MoneyPlayer", 0), GetParam().stored);
}

// Level 4 has a limit of 20000, so 20000 joins with nothing over, 25000 splits into 20000 and
// 5000, and 19999 is refused with its balance untouched. A stored 500 is raised to 1000 by Start,
// enough for level 0 but not for level 1.
INSTANTIATE_TEST_SUITE_P(Shell, Join,
                         testing::Values(JoinCase{"StartTopsFiveHundredUpToOneThousandWhichPlaysTheLowestLevel", 500, 0,
                                                  true, 1000, 0},
                                         JoinCase{"OneThousandIsTooLittleForTheSecondLevel", 500, 1, false, 1000, 0},
                                         JoinCase{"MoreThanTheLimitStaysInTheReserve", 25000, 4, true, 20000, 5000},
                                         JoinCase{"ExactlyTheLimitJoinsWithNoReserve", 20000, 4, true, 20000, 0},
                                         JoinCase{"OneShortOfTheLimitDoesNotJoin", 19999, 4, false, 19999, 0}),
                         [](const testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.what); });

// One run of the game on a store file: the scene loaded, played with, and torn down.
struct GameRun {
    // The body runs after the harness member is built, and points the platform at this run's store
    // and random source before the scene reads either.
    explicit GameRun(const std::filesystem::path& file) : store(file) {
        Platform().store = &store;
        Platform().random = &seeded;
        h.engine().LoadScene([] { BuildTableScene(); });
    }
    // Members are destroyed in reverse order, so the store and the random source outlive the
    // harness that uses them.
    SqliteStore store;
    SystemRandom seeded{5};
    Harness h{[] {}};
};

TEST(ShellOnTheDevice, ALaterRunRestoresTheBalanceTheLevelThePlayersAndTheSound) {
    TempDir dir;
    const std::filesystem::path file = dir.Path() / "poker.db";
    {
        // The inner scope tears the first run down before the second opens the same file.
        GameRun first(file);
        Harness& h = first.h;
        Press(h, "StartPanel/Start");
        Press(h, "ChooseOptionPanel/BetUp");
        Press(h, "ChooseOptionPanel/BetUp");
        Press(h, "ChooseOptionPanel/PlayersDown");
        Press(h, "ChooseOptionPanel/PlayersDown");
        Press(h, "Sound");
        Press(h, "ChooseOptionPanel/Play");
        // The hand's result stands in for a few won and lost: 5,000 on the seat, 5,000 kept aside.
        TableController::instance->Human().money = 4321;
        Press(h, "ChiaBai");
    }
    GameRun second(file);
    // Seat and reserve come back as one balance: 4321 + 5000 = 9321.
    EXPECT_EQ(TableController::instance->Human().money, 9321);
    EXPECT_EQ(UIController::instance->current_bet, 2);
    // Two steps up from level 0. The label shows a thousand times the internal amount, so the
    // limit of 5000 reads 5,000,000.
    EXPECT_EQ(UIController::instance->txtScoreBet->text, "5,000,000");
    EXPECT_EQ(TableController::instance->numPlayer, 4);
    EXPECT_EQ(UIController::instance->txtNumberPlayer->text, "4");
    EXPECT_TRUE(second.h.audio.muted);
    EXPECT_EQ(SoundController::instance->soundIcon->sprite.name, "sound_off");
}

} // namespace
