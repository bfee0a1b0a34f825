/*
 * Drives the screens by keyboard alone and checks which panels and which focused button result.
 * The table of EnterCase rows takes each screen in turn: a row's `from` step reaches it, Enter is
 * pressed once, and the showing panels are compared. FocusKeys then walks the options panel with
 * focus moves, where Enter and Space act on the focused button instead of the panel's main one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "platform/ui/Input.h"
#include "platform/ui/KeyFocus.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/ConfiguredServices.h"

namespace {

using Panels = std::set<std::string>;

// A screen, and what Enter leaves showing on it.
struct EnterCase {
    const char* what;
    std::function<void(ShellTest&)> from;
    // Compared as a whole set, so a panel left open fails the row just as a missing one does.
    Panels showing;
    std::function<void(ShellTest&)> also = [](ShellTest&) {};
};
// Found by gtest through the row's namespace; without it a failing row would be printed as raw
// bytes.
void PrintTo(const EnterCase& row, std::ostream* out) { *out << row.what; }

void AtOptions(ShellTest& t) { t.Press("StartPanel/Start"); }
void AtPause(ShellTest& t) {
    t.JoinTable();
    t.Press("PlayingPanel/Pause");
}

const Panels kStartAlone{"StartPanel"};

class EnterKey : public ShellTest, public testing::WithParamInterface<EnterCase> {
protected:
    ConfiguredServices settings; // a build with a cross-promotion server: the more-apps button is there
};

TEST_P(EnterKey, PressesTheScreensMainButton) {
    Load();
    GetParam().from(*this);
    h.PressKey(Key::Enter);
    // The fixture's Press waits for hides by itself, but a raw key press does not, so the wait is
    // made here before the panels are read.
    Settle();
    EXPECT_EQ(Showing(), GetParam().showing);
    GetParam().also(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, EnterKey,
    testing::Values(
        EnterCase{"StartOpensTheOptions", [](ShellTest&) {}, {"StartPanel", "Overlay", "ChooseOptionPanel"}},
        EnterCase{"OptionsSeatThePlayer", AtOptions, {"PlayingPanel"}},
        EnterCase{"OptionsBeyondTheBalanceShowTheStakeNotice",
                  [](ShellTest& t) {
                      AtOptions(t);
                      // A step, not a level: five up from level 0 gives a table limit of 50,000
                      // against a first balance of 10,000, so Enter on Play brings the notice.
                      t.ui().onClickChangeScoreBet(5);
                  },
                  {"StartPanel", "Overlay", "ThongBaoTienCuocPanel"}},
        EnterCase{"TheStakeNoticeGoesBackToTheOptions",
                  [](ShellTest& t) {
                      AtOptions(t);
                      t.ui().onClickChangeScoreBet(5);
                      t.Press("ChooseOptionPanel/Play");
                  },
                  {"StartPanel", "Overlay", "ChooseOptionPanel"}},
        EnterCase{"PauseContinues", AtPause, {"PlayingPanel"}},
        EnterCase{"TheHistoryCloses",
                  [](ShellTest& t) {
                      AtPause(t);
                      // The history lies over the pause panel, so one Enter must close the history
                      // and leave the pause showing.
                      t.Press("PausedPanel/History");
                  },
                  {"PlayingPanel", "Overlay", "PausedPanel"}},
        EnterCase{"TheGuideCloses", [](ShellTest& t) { t.Press("StartPanel/Guide"); }, kStartAlone},
        EnterCase{"MoreAppsCloses", [](ShellTest& t) { t.Press("StartPanel/MoreApps"); }, kStartAlone},
        EnterCase{"TheQuitQuestionIsAnsweredYes",
                  [](ShellTest& t) { t.Press("StartPanel/Quit"); },
                  {"StartPanel", "Overlay", "QuitPanel"},
                  [](ShellTest& t) { EXPECT_EQ(t.h.device.quitRequests, 1); }}),
    [](const testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.what); });

class FocusKeys : public ShellTest {
protected:
    void Move(FocusMove move) {
        Input::MoveFocus(move);
        // Gives the move a frame before the test reads the focus.
        h.RunFrames(1);
    }
};

TEST_F(FocusKeys, ArrowsAndTabReachEveryOptionAndEnterPressesTheOneFocused) {
    Load();
    AtOptions(*this);
    Move(FocusMove::Next);
    ASSERT_EQ(FocusedButton(), ButtonAt("ChooseOptionPanel/Play").get()) << "the focus starts on Enter's button";
    Move(FocusMove::Up);
    Move(FocusMove::Up);
    Move(FocusMove::Left);
    ASSERT_EQ(FocusedButton(), ButtonAt("ChooseOptionPanel/PlayersDown").get());
    // Both keys press the same focused button: six players become 5 with Enter, then 4 with Space.
    h.PressKey(Key::Enter);
    EXPECT_EQ(TextAt("ChooseOptionPanel/NumberPlayer"), "5");
    h.PressKey(Key::Space);
    EXPECT_EQ(TextAt("ChooseOptionPanel/NumberPlayer"), "4");

    // Round the panel's buttons with Tab, and nothing under the shade.
    std::set<std::string> reached;
    // Ten moves for eight buttons, so the focus has to wrap round; the set drops the repeats, and
    // a button from outside the panel would show up as an extra name.
    for (int i = 0; i < 10; ++i) {
        Move(FocusMove::Next);
        ASSERT_NE(FocusedButton(), nullptr);
        reached.insert(FocusedButton()->gameObject().name);
    }
    EXPECT_EQ(reached, (std::set<std::string>{"BetDown", "BetUp", "PlayersDown", "PlayersUp", "SpeedDown", "SpeedUp",
                                              "Close", "Play"}));

    Back();
    EXPECT_EQ(Showing(), kStartAlone) << "Escape is Back whatever has the focus";
    EXPECT_EQ(FocusedButton(), nullptr) << "the focus does not outlive its panel";
}

} // namespace
