#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "tests/shell/ShellFixture.h"

namespace {

// A player's quick second tap on a button that moves money, while its panel plays its hide
// transition: it must do nothing, however soon it comes.
struct DoubleTapCase {
    const char* what;
    std::function<void(ShellTest&)> reach; // to the screen where `button` is up
    const char* button;
    int framesApart;
    std::function<void(ShellTest&)> expect; // what one tap alone leaves
};
void PrintTo(const DoubleTapCase& row, std::ostream* out) { *out << row.what; }

void AtOptions(ShellTest& t) { t.Press("StartPanel/Start"); }

void JoinedOnce(ShellTest& t) {
    EXPECT_EQ(t.human().money, 1000);
    EXPECT_EQ(t.table().money_Total, 9000) << "the reserve";
    EXPECT_EQ(t.names().namePlayerTemp.size(), 5u) << "the bots were named once";
}

// At the table after a hand that left the human with 5 and had it put in 3000, a video ready.
void OfferedTheVideo(ShellTest& t) {
    t.JoinTable();
    t.human().betting = 3000;
    t.human().money = 5;
    t.table().money_Total = 0;
    t.h.ads.video.FireLoaded();
    t.ui().StartSequence(t.ui().HienThongBaoXemVideoNhanTien());
    t.h.RunFor(2.05f);
}

// The donation panel as the deal button opens it, with 3 on the seat and 5000 in the reserve.
void OfferedTheReserve(ShellTest& t) {
    t.JoinTable();
    t.human().money = 3;
    t.table().money_Total = 5000;
    t.Press("ChiaBai");
}

class DoubleTap : public ShellTest, public testing::WithParamInterface<DoubleTapCase> {};

TEST_P(DoubleTap, TheSecondTapDuringTheHideDoesNothing) {
    const DoubleTapCase& c = GetParam();
    Load();
    c.reach(*this);
    Ref<Button> button = ButtonAt(c.button);
    ASSERT_TRUE(button && button->Pressable()) << c.button;
    const auto clicks = [this] {
        return std::count(h.audio.played.begin(), h.audio.played.end(), static_cast<int>(Sound::Button));
    };
    const auto clicksBefore = clicks();

    h.Click(button);
    h.RunFrames(c.framesApart - 1);
    h.Click(button);
    Settle();
    EXPECT_EQ(clicks() - clicksBefore, 1) << "the button answered one tap";
    c.expect(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, DoubleTap,
    testing::Values(DoubleTapCase{"JoiningOneFrameApart", AtOptions, "ChooseOptionPanel/Play", 1, JoinedOnce},
                    DoubleTapCase{"JoiningFiveFramesApart", AtOptions, "ChooseOptionPanel/Play", 5, JoinedOnce},
                    DoubleTapCase{"JoiningAtTheEndOfTheHide", AtOptions, "ChooseOptionPanel/Play", 14, JoinedOnce},
                    DoubleTapCase{"WatchingTheVideo", OfferedTheVideo, "MoneyVideoPanel/Watch", 1,
                                  [](ShellTest& t) {
                                      EXPECT_EQ(t.h.ads.video.shows, 1);
                                      t.h.ads.video.FireRewarded({"coin", 1});
                                      t.h.ads.video.FireClosed();
                                      EXPECT_EQ(t.human().money, 10005);
                                  }},
                    DoubleTapCase{"FetchingTheReserve", OfferedTheReserve, "MoneyDonatePanel/Close", 3,
                                  [](ShellTest& t) {
                                      EXPECT_EQ(t.human().money, 5003);
                                      EXPECT_EQ(t.table().money_Total, 0);
                                      EXPECT_EQ(t.Showing(), (std::set<std::string>{"PlayingPanel", "StartPanel"}));
                                  }}),
    [](const testing::TestParamInfo<DoubleTapCase>& info) { return std::string(info.param.what); });

// However the join handler is reached again (a tap the panel did not stop, a key), a seated player
// stays seated as before: the reserve, the bots and the hand under way are kept.
TEST_F(ShellTest, JoiningAgainWhileSeatedChangesNothing) {
    Load();
    JoinTable();
    const std::vector<std::string> bots = names().namePlayerTemp;
    Press("ChiaBai");
    h.RunFor(3);
    ASSERT_EQ(table().seating(), TableController::Seating::InHand);
    const Money pot = BettingController::instance->total;
    const int chips = BettingController::instance->moneyTotalBet->ChildCount();

    ui().OnClickStartMenuAndNewGame(1);
    h.RunFrames(1);
    EXPECT_EQ(table().money_Total, 9000);
    EXPECT_EQ(names().namePlayerTemp, bots);
    EXPECT_FALSE(ui().btnReplay->gameObject().activeSelf()) << "no deal button in the middle of a hand";
    EXPECT_EQ(BettingController::instance->moneyTotalBet->ChildCount(), chips);
    EXPECT_EQ(BettingController::instance->total, pot);
    EXPECT_EQ(table().countVan, 1);
    EXPECT_TRUE(h.log.Contains("UIController: the player is at the table already"));
}

} // namespace
