/*
 * Plays forty hands by clicking the shell's buttons and, at each frame of a running hand, holds
 * the plates against the table's own sums: the round's bets plus the gathered pot must equal all
 * that the seats put in. The first test drives the hands and calls the fixture's check after each
 * frame and after the human's own action. The second leaves in the middle of a hand and looks for
 * plates left behind. Expected texts go through the game's own money shortener.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>

#include "money_view/BettingScreen.h"
#include "tests/shell/ShellFixture.h"

namespace {

std::string Short(Money money) { return InGameScreen::ShortCutMoney(money, true); }

class BetPlates : public ShellTest {
protected:
    Money Contributions() const {
        Money sum = 0;
        for (const Ref<PlayerView>& seat : table().playerViews)
            sum += seat->betting;
        return sum;
    }
    Money OnPlates() const {
        Money sum = 0;
        for (const Ref<PlayerView>& seat : table().playerViews)
            sum += seat->roundBetting;
        return sum;
    }
    bool PlatesEmpty() const { return OnPlates() == 0; }

    // What a player reads on the plates, the pot and the seats agrees, at this frame.
    void ExpectThePlatesAddUp(const std::string& when) {
        SCOPED_TRACE(when);
        // With 20 gathered from an earlier round and 10 and 30 bet since, 40 + 20 must equal the
        // 60 the seats have put in.
        EXPECT_EQ(OnPlates() + table().gatheredPot, Contributions());
        EXPECT_EQ(BettingController::instance->total, Contributions());
        // The sums run over playerViews, the plates over initPlayerViews, so a seat found only in
        // the second list must also show a plate that fits its own bet.
        for (const Ref<PlayerView>& seat : table().initPlayerViews) {
            GameObject& plate = seat->plateTxt->gameObject();
            ASSERT_EQ(plate.activeSelf(), seat->roundBetting > 0) << seat->gameObject().name;
            if (seat->roundBetting > 0) {
                EXPECT_EQ(seat->plateTxt->text, Short(seat->roundBetting));
            }
        }
    }

    // The human's turn, played by `draw`: mostly following, sometimes raising, now and then folding.
    void Act(std::mt19937& draw) {
        BettingScreen& panel = *BettingScreen::instance;
        // One draw in ten folds and two raise; a raise drawn while the bet button is away falls
        // through to following.
        const int choice = std::uniform_int_distribution<int>(0, 9)(draw);
        if (choice == 0) return h.Click(panel.btnFold);
        if (choice <= 2 && panel.btnBet->gameObject().activeInHierarchy()) {
            h.SetSlider(panel.sliderView, std::uniform_real_distribution<float>(0.05f, 0.6f)(draw));
            return h.Click(panel.btnBet);
        }
        h.Click(panel.btnTheo);
    }
};

TEST_F(BetPlates, HoldEachSeatsBetOfTheRoundAndWithThePotAddUpToWhatTheSeatsPutInAtEveryFrame) {
    Load();
    JoinTable();
    std::mt19937 draw(11);
    for (int hand = 1; hand <= 40; ++hand) {
        SCOPED_TRACE("hand " + std::to_string(hand));
        // A broke human is given another thousand, so the hands go on.
        if (human().money < 100) human().money = 1000;
        h.Click(ui().btnReplay);
        h.RunFrames(1);
        ASSERT_FALSE(ui().btnReplay->gameObject().activeSelf()) << "no hand was dealt";
        int dealt = table().countRound;
        bool stakesSeen = false;
        for (int frame = 0; frame < 60 * 120 && !ui().btnReplay->gameObject().activeSelf(); ++frame) {
            h.RunFrames(1);
            // A failed ASSERT ends only the helper it stands in, so the loop has to look for a
            // fatal failure itself.
            ExpectThePlatesAddUp("frame " + std::to_string(frame));
            if (HasFatalFailure()) return;
            // A community deal comes after the round's bets went to the middle.
            if (table().countRound != dealt) {
                EXPECT_TRUE(PlatesEmpty()) << "deal " << table().countRound;
            }
            dealt = table().countRound;
            // The two stakes, as soon as both are in: one table stake and two.
            const int n = static_cast<int>(table().playerViews.size());
            // The modulo wraps turnDealer into the list: with six seats, 6 reads seat 0.
            const PlayerView& first = *table().playerViews[static_cast<std::size_t>(table().turnDealer % n)];
            const PlayerView& second = *table().playerViews[static_cast<std::size_t>(table().nextTurnDealer)];
            if (!stakesSeen && table().round == 0 && second.betting > 0) {
                stakesSeen = true;
                EXPECT_EQ(first.plateTxt->text, Short(10));
                EXPECT_EQ(second.plateTxt->text, Short(20));
            }
            if (panels().IsShowing("BettingScreenPanel") && BettingScreen::instance->btnTheo->interactable) {
                Act(draw);
                ExpectThePlatesAddUp("after the human's action");
            }
        }
        // Without this the test would pass even if the stakes were never compared.
        EXPECT_TRUE(stakesSeen);
        EXPECT_TRUE(PlatesEmpty()) << "after the payout";
    }
}

TEST_F(BetPlates, EmptyWhenTheHumanLeavesTheTable) {
    Load();
    JoinTable();
    h.Click(ui().btnReplay);
    h.RunFor(2);
    // There must be a bet out before leaving, or the empty plates below would prove nothing.
    ASSERT_FALSE(PlatesEmpty());
    Press("PlayingPanel/Pause");
    Press("PausedPanel/Home");
    for (const Ref<PlayerView>& seat : table().initPlayerViews)
        EXPECT_FALSE(seat->plateTxt->gameObject().activeSelf()) << seat->gameObject().name;
}

} // namespace
