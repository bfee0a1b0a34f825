/*
 * Checks how bots borrow names and pictures from NameController and give them back. Joining a
 * table moves identities from the front of the pools (namePlayer, avatar) to the lists in use
 * (namePlayerTemp, avatarTemp), a replacement swaps one of them, and leaving empties the names and
 * returns the pictures. The tests compare these lists with what the seats show, so both the
 * bookkeeping and the display are covered. Later cases empty the name pool while bots still sit at
 * the table and require that no two seats share a name.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/shell/ShellFixture.h"

namespace {

// Copies the names from index `from` up to, but not including, `from + count`. There is no bounds
// check, so the sum must not pass the size of kBotNames.
std::vector<std::string> Names(std::size_t from, std::size_t count) {
    return {NameController::kBotNames.begin() + static_cast<std::ptrdiff_t>(from),
            NameController::kBotNames.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// Reduces sprites to their names, so that a failed comparison prints readable text.
std::vector<std::string> Pictures(const std::vector<Sprite>& sprites) {
    std::vector<std::string> names;
    for (const Sprite& sprite : sprites)
        names.push_back(sprite.name);
    return names;
}

class Identities : public ShellTest {
public:
    // What the bots at the table show, seat 1 first.
    std::vector<std::string> BotNames() const {
        std::vector<std::string> shown;
        // Starts at 1 because seat 0 is the human, who has no borrowed identity.
        for (std::size_t seat = 1; seat < table().playerViews.size(); ++seat)
            shown.push_back(table().playerViews[seat]->namePlayer->text);
        return shown;
    }
    std::vector<std::string> BotPictures() const {
        std::vector<std::string> shown;
        for (std::size_t seat = 1; seat < table().playerViews.size(); ++seat)
            shown.push_back(table().playerViews[seat]->avatar->sprite.name);
        return shown;
    }
    // The stake notice at the table sends the player to the options panel while the bots still play.
    void BackToTheOptionsDuringAGame() {
        ui().ThongBaoKhongDuTienCuoc();
        Settle();
        Press("ThongBaoTienCuocPanel/Close");
    }
};

TEST(BotNames, AreThirtyTwoDifferentNames) {
    const std::set<std::string> distinct(NameController::kBotNames.begin(), NameController::kBotNames.end());
    // A set drops duplicates, so equal sizes mean that no name occurs twice.
    EXPECT_EQ(distinct.size(), NameController::kBotNames.size());
}

TEST_F(Identities, SixPlayersGetTheFirstFiveNamesAndPicturesInOrder) {
    Load();
    JoinTable(0, 6);
    EXPECT_EQ(BotNames(), Names(0, 5));
    EXPECT_EQ(BotPictures(), (std::vector<std::string>{"avatar_0", "avatar_1", "avatar_2", "avatar_3", "avatar_4"}));
    for (std::size_t seat = 1; seat < 6; ++seat)
        EXPECT_EQ(table().playerViews[seat]->money, 1000);
    // Five of the 32 names are lent, leaving the 27 from index 5 on; five of the eight pictures
    // are lent, leaving three.
    EXPECT_EQ(names().namePlayer, Names(5, 27));
    EXPECT_EQ(names().namePlayerTemp, Names(0, 5));
    EXPECT_EQ(Pictures(names().avatar), (std::vector<std::string>{"avatar_5", "avatar_6", "avatar_7"}));
}

TEST_F(Identities, AReplacedBotTakesTheNextIdentityAndItsOldOneQueuesAtTheEnd) {
    Load();
    JoinTable(0, 6);
    // Seat 2 holds the second identity, index 1, which is why name 1 and avatar_1 are the ones
    // returned below.
    Ref<PlayerView> broke = table().playerViews[2];
    names().SwapValuePlayer(broke);
    // The seat's panel slides away for a second before it shows the new player.
    h.RunFor(1.1f);
    EXPECT_EQ(broke->namePlayer->text, NameController::kBotNames[5]);
    EXPECT_EQ(broke->avatar->sprite.name, "avatar_5");
    // The size stays 27: one name leaves the front and the old one joins the back.
    EXPECT_EQ(names().namePlayer.size(), 27u);
    EXPECT_EQ(names().namePlayer.back(), NameController::kBotNames[1]);
    EXPECT_EQ(names().namePlayer.front(), NameController::kBotNames[6]);
    EXPECT_EQ(Pictures(names().avatar), (std::vector<std::string>{"avatar_6", "avatar_7", "avatar_1"}));
    EXPECT_EQ(Pictures(names().avatarTemp),
              (std::vector<std::string>{"avatar_0", "avatar_2", "avatar_3", "avatar_4", "avatar_5"}));
}

TEST_F(Identities, ClosingTheOptionsWithoutPlayingLeavesNoNameAndNoPictureInUse) {
    Load();
    Press("StartPanel/Start");
    // Opening the options already fills the name pool, before a table is joined, so closing them
    // has something to clear.
    EXPECT_EQ(names().namePlayer, Names(0, 32));
    Press("ChooseOptionPanel/Close");
    EXPECT_TRUE(names().namePlayer.empty());
    EXPECT_TRUE(names().namePlayerTemp.empty());
    EXPECT_TRUE(names().avatarTemp.empty());
    EXPECT_EQ(names().avatar.size(), 8u);
}

TEST_F(Identities, GoingHomeReturnsEveryPictureToThePool) {
    Load();
    JoinTable(0, 6);
    Press("PlayingPanel/Pause");
    Press("PausedPanel/Home");
    EXPECT_TRUE(names().namePlayer.empty());
    EXPECT_TRUE(names().avatarTemp.empty());
    // Returned pictures join behind the three never lent, so the next game would start with
    // avatar_5 and not avatar_0.
    EXPECT_EQ(Pictures(names().avatar), (std::vector<std::string>{"avatar_5", "avatar_6", "avatar_7", "avatar_0",
                                                                  "avatar_1", "avatar_2", "avatar_3", "avatar_4"}));
}

TEST_F(Identities, PlayOnTheOptionsReopenedDuringAGameKeepsTheBotsAtTheTable) {
    Load();
    JoinTable(0, 6);
    BackToTheOptionsDuringAGame();
    Press("ChooseOptionPanel/Play");
    EXPECT_EQ(BotNames(), Names(0, 5));
    EXPECT_EQ(BotPictures(), (std::vector<std::string>{"avatar_0", "avatar_1", "avatar_2", "avatar_3", "avatar_4"}));
    // Unchanged from the first join: pressing Play again must not lend a second set of five.
    EXPECT_EQ(names().namePlayer.size(), 27u);
    EXPECT_EQ(names().avatar.size(), 3u);
}

TEST_F(Identities, AReplacementAfterThePoolWasEmptiedLendsANameNoSeatShows) {
    Load();
    JoinTable(0, 6);
    BackToTheOptionsDuringAGame();
    Press("ChooseOptionPanel/Close");
    // Closing the options empties the pool although the bots still show their names; the rest of
    // the test means nothing without this state.
    ASSERT_TRUE(names().namePlayer.empty());
    names().SwapValuePlayer(table().playerViews[1]);
    h.RunFor(1.1f);
    const std::vector<std::string> shown = BotNames();
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), shown.size());
    // Names 0 to 4 are on the seats, so the first name that is free is number 5, even though the
    // pool has to be filled anew.
    EXPECT_EQ(shown[0], NameController::kBotNames[5]);
    EXPECT_TRUE(h.log.Contains("the name pool is empty"));
}

TEST_F(Identities, AGameSetUpFromAnEmptiedPoolStillGivesEveryBotADifferentName) {
    Load();
    JoinTable(0, 6);
    // Empties the pool directly, then sets up a game without going through the options, which
    // would have filled it.
    names().ClearInfoPlayerBot();
    table().StartGame(6);
    const std::vector<std::string> shown = BotNames();
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), 5u);
}

} // namespace
