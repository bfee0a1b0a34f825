/*
 * Follows the player who has run out of money: the video offer, its reward, the donation panel and
 * the way out to fetch the reserve. Most tests skip playing and write the bet, seat money and
 * reserve directly, then start the same sequence or open the same panels as the end of a hand. The
 * ad is a fake whose loaded, rewarded and closed events the test fires itself, in the order it
 * wants to examine. The last test plays real hands until the money is gone and then walks the
 * whole path home.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "money_view/BettingScreen.h"
#include "tests/shell/ShellFixture.h"

namespace {

using Panels = std::set<std::string>;

class OutOfMoney : public ShellTest {
public:
    // At the table, broke after a hand in which the human put in `contribution`.
    void BrokeAfterAHand(Money contribution, Money left = 5, Money reserve = 0) {
        // Joining deals out seat and reserve itself, so the three amounts are overwritten after
        // it; set earlier, they would be lost.
        Load();
        JoinTable();
        human().betting = contribution;
        human().money = left;
        table().money_Total = reserve;
    }
    // What the end of a hand starts when a video is ready.
    void OfferTheVideo() {
        ui().StartSequence(ui().HienThongBaoXemVideoNhanTien());
        // The offer appears two seconds after the sequence starts; the extra 0.05 carries the test
        // past that moment.
        h.RunFor(2.05f);
    }
    // The donation panel as the end of a hand or the deal button opens it.
    void OpenTheDonationPanel() {
        // Shows the panels directly, without the video offer before them. The shade is needed too,
        // since closing the panel is expected to take it down.
        panels().Show("Overlay", PanelManager::kUncategorized);
        panels().Show("MoneyDonatePanel", PanelManager::kUncategorized);
    }
    // The default of -1 is no possible balance, so a value never saved can be told from a saved 0.
    float Stored() { return h.store.GetFloat("MoneyPlayer", -1); }
};

// The offer and the reward by the human's contribution: a tenth of it, or 10000 when the tenth is
// below 1000.
struct RewardCase {
    const char* what;
    Money contribution;
    // The amount as the label writes it, in full: a reward of 10000 thousands reads 10,000,000.
    const char* shown;
    Money reward;
};
void PrintTo(const RewardCase& row, std::ostream* out) { *out << row.what; }

class VideoReward : public OutOfMoney, public testing::WithParamInterface<RewardCase> {};

TEST_P(VideoReward, OffersAndPaysATenthOfTheHandsBetsOrTenThousand) {
    BrokeAfterAHand(GetParam().contribution);
    // Makes a video ready before the offer; without it, Watch would answer at once and show
    // nothing.
    h.ads.video.FireLoaded();

    ui().StartSequence(ui().HienThongBaoXemVideoNhanTien());
    // 1.95 seconds is just short of the two-second wait and the next 0.1 just beyond it, which
    // pins the delay from both sides.
    h.RunFor(1.95f);
    EXPECT_FALSE(panels().IsShowing("MoneyVideoPanel"));
    h.RunFor(0.1f);
    EXPECT_EQ(Showing(), (Panels{"PlayingPanel", "Overlay", "MoneyVideoPanel"}));
    EXPECT_EQ(TextAt("MoneyVideoPanel/XemVideo"),
              std::string("Hết tiền!\nXem video để nhận thêm\n$") + GetParam().shown);

    Press("MoneyVideoPanel/Watch");
    EXPECT_EQ(h.ads.video.shows, 1);
    EXPECT_EQ(Showing(), Panels{"PlayingPanel"});
    // The reward comes before the close. Closing without it pays the smaller consolation tested
    // further down.
    h.ads.video.FireRewarded({"coin", 1});
    h.ads.video.FireClosed();
    // The reward is added to the 5 left on the seat, so 10000 gives 10005; it does not replace
    // them.
    EXPECT_EQ(human().money, 5 + GetParam().reward);
    EXPECT_EQ(human().moneyTxt->text, "$ " + InGameScreen::ShortCutMoney(5 + GetParam().reward, false));
    EXPECT_EQ(Stored(), static_cast<float>(5 + GetParam().reward));
}

// The step lies at a contribution of 10000. A tenth of 9999 is below 1000, so 10000 is paid; a
// tenth of 10000 is exactly 1000, which is no longer below and is paid as it is. The larger bet
// therefore earns less, until a contribution of 100000 reaches 10000 again.
INSTANTIATE_TEST_SUITE_P(Shell, VideoReward,
                         testing::Values(RewardCase{"SmallBets", 3000, "10,000,000", 10000},
                                         RewardCase{"JustUnderTenThousand", 9999, "10,000,000", 10000},
                                         RewardCase{"ExactlyTenThousandEarnsLess", 10000, "1,000,000", 1000},
                                         RewardCase{"FiftyThousand", 50000, "5,000,000", 5000},
                                         RewardCase{"AHundredThousand", 100000, "10,000,000", 10000}),
                         [](const testing::TestParamInfo<RewardCase>& info) { return std::string(info.param.what); });

TEST_F(OutOfMoney, AVideoWithoutTheRewardLeavesOneThousandOnTheSeatAndSavesNothing) {
    BrokeAfterAHand(3000);
    h.ads.video.FireLoaded();
    OfferTheVideo();
    // Read after the offer and before watching, so that the comparison covers just what the video
    // does to the store.
    const float before = Stored();
    Press("MoneyVideoPanel/Watch");
    h.ads.video.FireClosed();
    // The seat is set to 1000, not raised by it: the 5 left over do not make it 1005.
    EXPECT_EQ(human().money, 1000);
    EXPECT_EQ(Stored(), before);
}

TEST_F(OutOfMoney, AVideoClosedBeforeItsRewardShowsTheThousandOnTheSeat) {
    BrokeAfterAHand(3000, 0);
    h.ads.video.FireLoaded();
    OfferTheVideo();
    Press("MoneyVideoPanel/Watch");
    // While the video runs the label still shows the old amount; the thousand appears with the
    // close event and not with the press.
    EXPECT_EQ(human().moneyTxt->text, "$ 0");
    h.ads.video.FireClosed();
    EXPECT_EQ(human().money, 1000);
    EXPECT_EQ(human().moneyTxt->text, "$ 1,000,000");
}

TEST_F(OutOfMoney, WithNoVideoReadyTheAnswerComesAtOnceAndTheLabelShowsIt) {
    BrokeAfterAHand(3000);
    // No video was loaded, so the press itself has to settle the matter: no show is counted and no
    // event is fired.
    OfferTheVideo();
    Press("MoneyVideoPanel/Watch");
    EXPECT_EQ(h.ads.video.shows, 0);
    EXPECT_EQ(human().money, 1000);
    EXPECT_EQ(human().moneyTxt->text, "$ 1,000,000");
    EXPECT_EQ(Showing(), Panels{"PlayingPanel"});
}

// Declining the video opens the donation panel with the message of what closing it will do.
struct DeclineCase {
    const char* what;
    Money reserve;
    const char* message;
};
void PrintTo(const DeclineCase& row, std::ostream* out) { *out << row.what; }

class Decline : public OutOfMoney, public testing::WithParamInterface<DeclineCase> {};

TEST_P(Decline, OpensTheDonationPanelOverTheShade) {
    BrokeAfterAHand(3000, 5, GetParam().reserve);
    OfferTheVideo();
    Press("MoneyVideoPanel/Decline");
    EXPECT_EQ(Showing(), (Panels{"PlayingPanel", "Overlay", "MoneyDonatePanel"}));
    EXPECT_EQ(TextAt("MoneyDonatePanel/Donate"), GetParam().message);
}

// 999 and 1000 sit on either side of the limit at which the reserve is enough to go on with.
INSTANTIATE_TEST_SUITE_P(
    Shell, Decline,
    testing::Values(DeclineCase{"NothingLeftMeansADonation", 999, "Hết tiền! Bạn được tài trợ \n$1,000,000"},
                    DeclineCase{"AReserveMeansGoingOutForIt", 1000, "Hết tiền! Mời bạn ra ngoài \nđể lấy thêm tiền"}),
    [](const testing::TestParamInfo<DeclineCase>& info) { return std::string(info.param.what); });

// Closing the donation panel: a donation at the table below a reserve of 1000, the start screen
// with the reserve on the seat from 1000 on.
struct DonationCase {
    const char* what;
    Money seat;
    Money reserve;
    Money seatAfter;
    Panels showing;
};
void PrintTo(const DonationCase& row, std::ostream* out) { *out << row.what; }

class CloseDonation : public OutOfMoney, public testing::WithParamInterface<DonationCase> {};

TEST_P(CloseDonation, DonatesOrSendsThePlayerOutForTheReserve) {
    BrokeAfterAHand(3000, GetParam().seat, GetParam().reserve);
    OpenTheDonationPanel();
    // Neither outcome writes the balance to the store, so this value must come back unchanged.
    const float before = Stored();
    Press("MoneyDonatePanel/Close");
    EXPECT_EQ(human().money, GetParam().seatAfter);
    EXPECT_EQ(table().money_Total, 0);
    EXPECT_EQ(Showing(), GetParam().showing);
    EXPECT_EQ(Stored(), before);
    // Showing the start screen is taken as the sign of having left. The name lists must then be
    // empty, and after a donation at the table they must still be filled.
    const bool leftTheTable = GetParam().showing.count("StartPanel") > 0;
    EXPECT_EQ(names().namePlayer.empty(), leftTheTable);
    EXPECT_EQ(names().namePlayerTemp.empty(), leftTheTable);
}

// Below a reserve of 1000, seat and reserve are added and lifted to 1000 if they fall short: 0 +
// 999 becomes 1000, while 5 + 999 stays 1004. From 1000 on the sum is taken as it is, 3 + 5000 =
// 5003, and the start screen opens over the playing screen.
INSTANTIATE_TEST_SUITE_P(
    Shell, CloseDonation,
    testing::Values(
        DonationCase{"NothingAnywhereGetsOneThousand", 0, 0, 1000, {"PlayingPanel"}},
        DonationCase{"AReserveBelowOneThousandIsToppedUpToIt", 0, 999, 1000, {"PlayingPanel"}},
        DonationCase{"WhatLittleIsLeftIsKeptWhenItTopsOneThousand", 5, 999, 1004, {"PlayingPanel"}},
        DonationCase{
            "AReserveOfOneThousandGoesOntoTheSeatAtTheStartScreen", 0, 1000, 1000, {"PlayingPanel", "StartPanel"}},
        DonationCase{"AReserveOfFiveThousandJoinsTheThreeOnTheSeat", 3, 5000, 5003, {"PlayingPanel", "StartPanel"}}),
    [](const testing::TestParamInfo<DonationCase>& info) { return std::string(info.param.what); });

TEST_F(OutOfMoney, GoingHomeAfterTheReserveWasFetchedMovesItOnlyOnce) {
    BrokeAfterAHand(3000, 3, 5000);
    OpenTheDonationPanel();
    Press("MoneyDonatePanel/Close");
    // The playing screen is still under the start screen, so Back pauses the game.
    Back();
    EXPECT_EQ(Showing(), (Panels{"PlayingPanel", "StartPanel", "Overlay", "PausedPanel"}));
    Press("PausedPanel/Home");
    // Closing the donation panel already moved the 5000 and left the reserve at 0, so the second
    // way home has nothing to add; moving it twice would give 10003.
    EXPECT_EQ(human().money, 5003);
    EXPECT_EQ(table().money_Total, 0);
    EXPECT_EQ(Showing(), Panels{"StartPanel"});
}

TEST_F(OutOfMoney, AfterFetchingTheReservePlayJoinsTheTableAgain) {
    BrokeAfterAHand(3000, 3, 5000);
    OpenTheDonationPanel();
    Press("MoneyDonatePanel/Close");
    // The player counts as away although the playing screen still shows beneath, and this is what
    // lets Play seat them again.
    EXPECT_EQ(table().seating(), TableController::Seating::Away);
    Press("StartPanel/Start");
    Press("ChooseOptionPanel/Play");
    EXPECT_EQ(Showing(), Panels{"PlayingPanel"});
    // The 5003 are split anew by the join: 1000 on the seat at the lowest level and 4003 in
    // reserve.
    EXPECT_EQ(human().money, 1000);
    EXPECT_EQ(table().money_Total, 4003);
    EXPECT_EQ(table().seating(), TableController::Seating::Seated);
}

TEST_F(OutOfMoney, GoingHomeBringsTheReserveOntoTheSeatAndStopsTheHand) {
    Load();
    JoinTable();
    ASSERT_EQ(human().money, 1000);
    ASSERT_EQ(table().money_Total, 9000);
    Press("ChiaBai");
    h.RunFor(1);
    Press("PlayingPanel/Pause");
    Press("PausedPanel/Home");
    const Money afterStakes = human().money;
    // A lower bound, because what the second of play has cost of the 1000 on the seat depends on
    // the hand. The 9000 in reserve cannot be touched by it.
    EXPECT_GE(afterStakes, 9000);
    EXPECT_EQ(table().money_Total, 0);
    h.RunFor(30);
    // Nothing of the stopped hand runs on: no card dealt, no bet taken, no panel opened.
    EXPECT_EQ(human().money, afterStakes);
    EXPECT_EQ(Showing(), Panels{"StartPanel"});
}

// A whole evening headless: the start screen, the options, hands until the human is broke, the
// video offer declined, the donation, and home again.
TEST_F(OutOfMoney, AnEveningRunsFromTheStartScreenToBrokeAndBackHome) {
    // Exactly the seat money of the lowest level, so there is no reserve and losing the seat's
    // chips means being broke.
    h.store.SetFloat("MoneyPlayer", 1000);
    Load();
    JoinTable();
    h.ads.video.FireLoaded();
    Ref<Button> deal = ui().btnReplay;
    BettingScreen& panel = *BettingScreen::instance;
    int hands = 0;
    // Caps the evening at 216000 turns, an hour at 60 frames a second, so that a game that hangs
    // fails instead of running forever.
    for (int frame = 0; frame < 60 * 60 * 60 && !panels().IsShowing("MoneyVideoPanel"); ++frame) {
        if (panels().IsShowing("BettingScreenPanel") && panel.btnTheo->gameObject().activeInHierarchy()) {
            // All in whenever the raise is on offer, else follow.
            if (panel.btnBet->Pressable()) {
                // The slider goes to its end before the click, since the bet takes the amount the
                // slider stands at.
                h.SetSlider(panel.sliderView, 1);
                h.Click(panel.btnBet);
            } else {
                h.Click(panel.btnTheo);
            }
            continue;
        }
        // Deals only with nothing over the table and at least 10 on the seat. Below 10 the loop
        // just lets frames pass until the video offer comes.
        if (deal->gameObject().activeInHierarchy() && human().money >= 10 && Showing() == Panels{"PlayingPanel"}) {
            ++hands;
            h.Click(deal);
            continue;
        }
        h.RunFrames(1);
    }
    // Stops here if the cap was reached, since the presses below need the offer on screen.
    ASSERT_TRUE(panels().IsShowing("MoneyVideoPanel")) << "still " << human().money << " after " << hands << " hands";
    EXPECT_LT(human().money, 10);

    Press("MoneyVideoPanel/Decline");
    Press("MoneyDonatePanel/Close");
    // Fewer than 10 on the seat and nothing in reserve are lifted to 1000.
    EXPECT_EQ(human().money, 1000);
    EXPECT_EQ(Showing(), Panels{"PlayingPanel"});
    Press("PlayingPanel/Pause");
    Press("PausedPanel/Home");
    EXPECT_EQ(Showing(), Panels{"StartPanel"});
    EXPECT_EQ(human().money, 1000);
}

} // namespace
