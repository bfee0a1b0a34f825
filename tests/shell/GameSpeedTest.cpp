#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "money_view/BettingScreen.h"
#include "tests/shell/ShellFixture.h"

namespace {

// One moment of a hand, in the game's time and in real time.
struct Moment {
    double game = 0;
    double real = 0;
};

// What a player at one speed sees of a hand: the moments the deal was pressed, the human's
// first turn came, the human folded (hands the human folds), and the deal button came back; the
// hand's account in the log; the human's money after it.
struct HandSeen {
    Moment deal, firstTurn, fold, dealButton;
    bool folded = false;
    std::string account;
    Money money = 0;
};

class SpeedRun : public ShellTest {
public:
    static constexpr Money kMostFollowed = 100;

    // The human folds at the first turn of every second hand; in the others it follows what costs
    // little and folds to more, so that its 1000 last the hands.
    std::vector<HandSeen> Play(int speed, int hands) {
        Load();
        JoinTable();
        // Chosen now, the same frames lead to the first deal at every speed; it takes effect there.
        h.store.SetInt("Speed", speed);
        std::vector<HandSeen> seen;
        for (int hand = 0; hand < hands; ++hand) {
            HandSeen& now = seen.emplace_back();
            const bool folds = hand % 2 == 1;
            const std::size_t logged = h.LogLines().size();
            h.Click(ui().btnReplay);
            now.deal = Now();
            for (int frame = 0; frame < 60 && ui().btnReplay->gameObject().activeSelf(); ++frame)
                h.RunFrames(1);
            EXPECT_FALSE(ui().btnReplay->gameObject().activeSelf()) << "no hand was dealt";
            bool turned = false;
            for (int frame = 0; frame < 60 * 120 && !ui().btnReplay->gameObject().activeSelf(); ++frame) {
                h.RunFrames(1);
                if (!panels().IsShowing("BettingScreenPanel") || !BettingScreen::instance->btnTheo->interactable)
                    continue;
                if (!turned) now.firstTurn = Now();
                turned = true;
                if (folds || human().GetValueFollow() > kMostFollowed) {
                    h.Click(BettingScreen::instance->btnFold);
                    now.fold = Now();
                    now.folded = true;
                } else {
                    h.Click(BettingScreen::instance->btnTheo);
                }
            }
            now.dealButton = Now();
            for (std::size_t i = logged; i < h.LogLines().size(); ++i)
                if (h.LogLines()[i].rfind("Hand ", 0) == 0) now.account = h.LogLines()[i];
            now.money = human().money;
        }
        return seen;
    }

private:
    Moment Now() {
        const GameClock& clock = h.engine().clock();
        return {static_cast<double>(clock.now.count()) / 1e6, static_cast<double>(clock.real.count()) / 1e6};
    }
};

constexpr int kHands = 6;
// A frame of real time at the slowest speed, and what a real clock kept in whole microseconds loses
// over a hand's frames.
constexpr double kTolerance = 1.0 / 60 + 0.01;

std::vector<HandSeen> PlayAt(int speed) {
    // Each run its own scene, store and seeded cards and bots, as a fresh launch with that speed.
    class Run : public SpeedRun {
        void TestBody() override {}
    };
    Run run;
    return run.Play(speed, kHands);
}

TEST(GameSpeed, TheSameSeedPlaysTheSameHandsAtEverySpeedWithTheWaitsShortenedByItsFactor) {
    const std::vector<HandSeen> normal = PlayAt(1);
    for (const int speed : {1, 2, 4}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        const std::vector<HandSeen> fast = speed == 1 ? normal : PlayAt(speed);
        ASSERT_EQ(fast.size(), normal.size());
        for (std::size_t i = 0; i < fast.size(); ++i) {
            SCOPED_TRACE("hand " + std::to_string(i + 1));
            const HandSeen& at = fast[i];
            EXPECT_FALSE(at.account.empty());
            EXPECT_EQ(at.account, normal[i].account);
            EXPECT_EQ(at.money, normal[i].money);
            ASSERT_EQ(at.folded, normal[i].folded);
            // The deal to the human's first turn: the chosen speed.
            EXPECT_NEAR(at.firstTurn.game - at.deal.game, normal[i].firstTurn.game - normal[i].deal.game, 1e-9);
            EXPECT_NEAR(at.firstTurn.real - at.deal.real, (at.firstTurn.game - at.deal.game) / speed, kTolerance);
            if (!at.folded) {
                EXPECT_NEAR(at.dealButton.real - at.deal.real, (at.dealButton.game - at.deal.game) / speed, kTolerance);
                continue;
            }
            // From the fold to the next deal's button: four times as fast, whatever was chosen.
            EXPECT_NEAR(at.dealButton.game - at.fold.game, normal[i].dealButton.game - normal[i].fold.game, 1e-9);
            EXPECT_NEAR(at.dealButton.real - at.fold.real, (at.dealButton.game - at.fold.game) / 4, kTolerance);
        }
    }
}

TEST_F(ShellTest, TheSpeedStepsThroughItsThreeNamesAndIsKeptOnTheDevice) {
    Load();
    Press("StartPanel/Start");
    EXPECT_EQ(TextAt("ChooseOptionPanel/Speed"), "Thường");
    Press("ChooseOptionPanel/SpeedDown");
    EXPECT_EQ(TextAt("ChooseOptionPanel/Speed"), "Thường");
    for (const char* name : {"Nhanh", "Rất nhanh", "Rất nhanh"}) {
        Press("ChooseOptionPanel/SpeedUp");
        EXPECT_EQ(TextAt("ChooseOptionPanel/Speed"), name);
    }
    EXPECT_EQ(h.store.GetInt("Speed", 0), 4);
    Press("ChooseOptionPanel/SpeedDown");
    EXPECT_EQ(h.store.GetInt("Speed", 0), 2);
    // Chosen between games, it is the pace of the next deal.
    EXPECT_EQ(h.engine().speed(), 1);
    Press("ChooseOptionPanel/Play");
    h.Click(ui().btnReplay);
    EXPECT_EQ(h.engine().speed(), 2);
}

TEST_F(ShellTest, AStoredSpeedTheGameNeverWritesPlaysAtNormalSpeed) {
    h.store.SetInt("Speed", 3);
    Load();
    EXPECT_EQ(TextAt("ChooseOptionPanel/Speed"), "Thường");
    EXPECT_EQ(h.engine().speed(), 1);
    EXPECT_TRUE(h.log.Contains("the stored speed 3 is not 1, 2 or 4"));
}

} // namespace
