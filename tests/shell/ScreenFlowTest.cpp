#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "money_view/BettingController.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/ConfiguredServices.h"

namespace {

using Panels = std::set<std::string>;

// One row of the screen flow: how to reach the screen it starts from, what the player does there,
// and which panels show afterwards.
struct FlowCase {
    // Used unchanged as the test's name, so it may hold just letters, digits and underscores and
    // must be unique within its table.
    const char* what;
    // Runs after Load, so it starts from the start screen.
    std::function<void(ShellTest&)> from;
    std::function<void(ShellTest&)> event;
    // The complete set, shade included; a panel that shows but is not listed fails the case.
    Panels showing;
    // Further checks on the state behind the panels. The empty default lets the test call it
    // without asking whether a row has one.
    std::function<void(ShellTest&)> also = [](ShellTest&) {};
};
// Without this, GoogleTest would print the row as raw bytes, as it cannot print the functions
// inside.
void PrintTo(const FlowCase& row, std::ostream* out) { *out << row.what; }

void AtStart(ShellTest&) {}
void AtOptions(ShellTest& t) { t.Press("StartPanel/Start"); }
void AtStakeNotice(ShellTest& t) {
    t.Press("StartPanel/Start");
    // Level 5: a table limit of 50,000 for a first balance of 10,000.
    for (int step = 0; step < 5; ++step)
        t.Press("ChooseOptionPanel/BetUp");
    // The first balance is below the limit, so Play brings up the notice instead of the table.
    t.Press("ChooseOptionPanel/Play");
}
void AtTable(ShellTest& t) { t.JoinTable(); }
void AtPause(ShellTest& t) {
    t.JoinTable();
    t.Press("PlayingPanel/Pause");
}
// The path is captured by value because the step outlives this call: it is kept in the case and
// run later.
auto Pressing(std::string path) {
    return [path](ShellTest& t) { t.Press(path); };
}
void BackKey(ShellTest& t) { t.Back(); }

const Panels kStartAlone{"StartPanel"};

class ScreenFlow : public ShellTest, public testing::WithParamInterface<FlowCase> {
protected:
    // A member, so it is in place before the test body calls Load, which is when the start screen
    // is set up.
    ConfiguredServices settings; // a build with a cross-promotion server: the more-apps button is there
};

TEST_P(ScreenFlow, LeadsToTheScreenOfTheFlow) {
    Load();
    // Order matters: the starting screen is reached first and the event acts on it. The panels are
    // compared before `also` runs, so its checks cannot disturb them.
    GetParam().from(*this);
    GetParam().event(*this);
    EXPECT_EQ(Showing(), GetParam().showing);
    GetParam().also(*this);
}

// Most screens are left twice, once by their own button and once by Back, and both ways must end
// in the same set. Rows whose starting step already leads to the result, like the stake notice,
// have an event that does nothing. Answering yes to quitting leaves the question on screen,
// because the fake device just counts the request.
INSTANTIATE_TEST_SUITE_P(
    Shell, ScreenFlow,
    testing::Values(
        FlowCase{"StartOpensTheOptionsOverTheStartScreen",
                 AtStart,
                 Pressing("StartPanel/Start"),
                 {"StartPanel", "Overlay", "ChooseOptionPanel"}},
        FlowCase{"ClosingTheOptionsGoesBackToTheStartScreen", AtOptions, Pressing("ChooseOptionPanel/Close"),
                 kStartAlone},
        FlowCase{"BackOnTheOptionsGoesBackToTheStartScreen", AtOptions, BackKey, kStartAlone},
        FlowCase{"PlayWithEnoughMoneySeatsThePlayerWithTheDealButton",
                 AtOptions,
                 Pressing("ChooseOptionPanel/Play"),
                 {"PlayingPanel"},
                 [](ShellTest& t) {
                     EXPECT_TRUE(t.ui().btnReplay->gameObject().activeSelf());
                     // Six seats without touching the player count: the human and five bots.
                     EXPECT_EQ(t.table().playerViews.size(), 6u);
                 }},
        FlowCase{"PlayWithLessThanTheTableLimitShowsTheStakeNotice",
                 AtStakeNotice,
                 [](ShellTest&) {},
                 {"StartPanel", "Overlay", "ThongBaoTienCuocPanel"},
                 [](ShellTest& t) { EXPECT_TRUE(t.table().playerViews.empty()); }},
        FlowCase{"ClosingTheStakeNoticeReopensTheOptions",
                 AtStakeNotice,
                 Pressing("ThongBaoTienCuocPanel/Close"),
                 {"StartPanel", "Overlay", "ChooseOptionPanel"}},
        FlowCase{"BackOnTheStakeNoticeReopensTheOptions",
                 AtStakeNotice,
                 BackKey,
                 {"StartPanel", "Overlay", "ChooseOptionPanel"}},
        FlowCase{"PauseOpensThePausePanelOverTheTable",
                 AtTable,
                 Pressing("PlayingPanel/Pause"),
                 {"PlayingPanel", "Overlay", "PausedPanel"}},
        FlowCase{"BackAtTheTablePauses", AtTable, BackKey, {"PlayingPanel", "Overlay", "PausedPanel"}},
        FlowCase{"ContinueGoesBackToTheTable", AtPause, Pressing("PausedPanel/Continue"), {"PlayingPanel"}},
        FlowCase{"BackOnThePausePanelGoesBackToTheTable", AtPause, BackKey, {"PlayingPanel"}},
        FlowCase{"HomeStopsTheTableAndShowsTheStartScreen", AtPause, Pressing("PausedPanel/Home"), kStartAlone,
                 [](ShellTest& t) { EXPECT_TRUE(t.names().namePlayer.empty()); }},
        FlowCase{"GuideOpensOverTheStartScreen",
                 AtStart,
                 Pressing("StartPanel/Guide"),
                 {"StartPanel", "Overlay", "GuidePanel"}},
        FlowCase{"ClosingTheGuideGoesBack", [](ShellTest& t) { t.Press("StartPanel/Guide"); },
                 Pressing("GuidePanel/Close"), kStartAlone},
        FlowCase{"BackOnTheGuideGoesBack", [](ShellTest& t) { t.Press("StartPanel/Guide"); }, BackKey, kStartAlone},
        FlowCase{"QuitAsksFirst", AtStart, Pressing("StartPanel/Quit"), {"StartPanel", "Overlay", "QuitPanel"}},
        FlowCase{"NoToQuittingGoesBack", [](ShellTest& t) { t.Press("StartPanel/Quit"); }, Pressing("QuitPanel/No"),
                 kStartAlone},
        FlowCase{"BackOnTheQuitQuestionGoesBack", [](ShellTest& t) { t.Press("StartPanel/Quit"); }, BackKey,
                 kStartAlone},
        FlowCase{"YesToQuittingEndsTheApp",
                 [](ShellTest& t) { t.Press("StartPanel/Quit"); },
                 Pressing("QuitPanel/Yes"),
                 {"StartPanel", "Overlay", "QuitPanel"},
                 [](ShellTest& t) { EXPECT_EQ(t.h.device.quitRequests, 1); }},
        FlowCase{"MoreAppsOpensWithANetwork",
                 AtStart,
                 Pressing("StartPanel/MoreApps"),
                 {"StartPanel", "Overlay", "MoreAppsPanel"}},
        FlowCase{"MoreAppsStaysShutWithoutANetwork",
                 [](ShellTest& t) { t.h.device.reachability = NetworkReachability::NotReachable; },
                 Pressing("StartPanel/MoreApps"), kStartAlone},
        FlowCase{"ClosingMoreAppsGoesBack", [](ShellTest& t) { t.Press("StartPanel/MoreApps"); },
                 Pressing("MoreAppsPanel/Close"), kStartAlone},
        FlowCase{"BackOnMoreAppsGoesBack", [](ShellTest& t) { t.Press("StartPanel/MoreApps"); }, BackKey, kStartAlone},
        FlowCase{"BackOnTheStartScreenAsksWhetherToQuit", AtStart, BackKey, {"StartPanel", "Overlay", "QuitPanel"}}),
    [](const testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.what); });

// The panels the Back key looks at, in the order it looks. The video offer waits for its answer
// and Back leaves it alone; the single-app panel closes before the table pauses or the start
// screen asks whether to quit.
const std::vector<std::string> kBackOrder{"MoneyVideoPanel",   "QuitPanel",    "GuidePanel",   "MoreAppsPanel",
                                          "ChooseOptionPanel", "HistoryPanel", "PausedPanel",  "ThongBaoTienCuocPanel",
                                          "MoneyDonatePanel",  "OneAppPanel",  "PlayingPanel", "StartPanel"};

// With the panel `first` in the Back key's order and every panel after it showing over the shade,
// Back acts for that panel alone.
struct BackCase {
    const char* what;
    // Index into kBackOrder of the first panel shown, and so of the one that Back is expected to
    // act on.
    std::size_t first;
    Panels after;
};
void PrintTo(const BackCase& row, std::ostream* out) { *out << row.what; }

class BackKeyOrder : public ShellTest, public testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyOrder, ActsForTheFirstShowingPanelOnly) {
    Load();
    panels().Show("Overlay", PanelManager::kUncategorized);
    // All later panels are shown as well, so acting on the wrong one, or on more than one, changes
    // the result. StartPanel already shows after Load, and as the last entry it belongs to every
    // case.
    for (std::size_t i = GetParam().first; i < kBackOrder.size(); ++i)
        panels().Show(kBackOrder[i], PanelManager::kUncategorized);
    Back();
    EXPECT_EQ(Showing(), GetParam().after);
}

// The panels from index `first` to the end, without the shade. From(2) is what should remain once
// the panel at index 1 has closed and taken the shade with it.
Panels From(std::size_t first) { return {kBackOrder.begin() + static_cast<std::ptrdiff_t>(first), kBackOrder.end()}; }
// The same, with the shade the test put up still up: what Back left under a panel that has no shade of its own.
Panels ShadedFrom(std::size_t first) {
    Panels panels = From(first);
    panels.insert("Overlay");
    return panels;
}

// For `first` = 1 the shade and all panels from QuitPanel on show; Back closes QuitPanel and the
// shade, leaving From(2). The history keeps the shade for the pause panel below it, hence
// ShadedFrom(6). Three rows also open something: the notice at 7 brings back the options, the
// playing screen at 10 adds the pause panel, and the start screen at 11 adds the quit question.
INSTANTIATE_TEST_SUITE_P(
    Shell, BackKeyOrder,
    testing::Values(
        BackCase{"TheVideoOfferFirstWhichItLeavesAsItIs", 0, ShadedFrom(0)}, BackCase{"ThenQuit", 1, From(2)},
        BackCase{"ThenTheGuide", 2, From(3)}, BackCase{"ThenMoreApps", 3, From(4)},
        BackCase{"ThenTheOptions", 4, From(5)}, BackCase{"ThenTheHistoryWhichLeavesThePause", 5, ShadedFrom(6)},
        BackCase{"ThenThePause", 6, From(7)},
        BackCase{"ThenTheStakeNoticeWhichReopensTheOptions",
                 7,
                 {"Overlay", "ChooseOptionPanel", "MoneyDonatePanel", "OneAppPanel", "PlayingPanel", "StartPanel"}},
        BackCase{"ThenTheDonation", 8, From(9)}, BackCase{"ThenTheSingleAppPanel", 9, ShadedFrom(10)},
        BackCase{"ThenThePlayingScreenWhichPauses", 10, {"Overlay", "PausedPanel", "PlayingPanel", "StartPanel"}},
        BackCase{"ThenTheStartScreenWhichAsksWhetherToQuit", 11, {"Overlay", "QuitPanel", "StartPanel"}}),
    [](const testing::TestParamInfo<BackCase>& info) { return std::string(info.param.what); });

// Nothing opens under the offer: it waits for an answer by its own buttons.
TEST_F(ShellTest, EveryPanelTheSceneRegistersIsInThePanelList) {
    Load();
    Panels listed(kPanels.begin(), kPanels.end());
    const std::vector<std::string> registered = panels().Names();
    EXPECT_EQ(Panels(registered.begin(), registered.end()), listed);
}

// Nothing opens under the offer: it waits for an answer by its own buttons.
TEST_F(ShellTest, BackOverTheVideoOfferDoesNothing) {
    Load();
    // Load leaves the start screen showing; it is hidden so that the set holds just the offer and
    // what lies beneath it.
    panels().Hide("StartPanel", true);
    for (const char* panel : {"Overlay", "MoneyVideoPanel", "PlayingPanel"})
        panels().Show(panel, PanelManager::kUncategorized);
    Back();
    EXPECT_EQ(Showing(), (Panels{"Overlay", "MoneyVideoPanel", "PlayingPanel"}));
    // A second press, in case the first one changed something that shows only later.
    Back();
    EXPECT_EQ(Showing(), (Panels{"Overlay", "MoneyVideoPanel", "PlayingPanel"}));
}

TEST_F(ShellTest, BackWithNoPanelShowingDoesNothing) {
    Load();
    // Takes away the one panel that shows after loading, leaving Back with nothing to find.
    panels().Hide("StartPanel", true);
    Back();
    EXPECT_TRUE(Showing().empty());
}

// A page in a browser's tab: the browser closes the tab, so the game offers no way to quit that
// would leave a blank page behind.
TEST_F(ShellTest, WhereTheAppCannotQuitNothingOffersTo) {
    h.device.canQuit = false;
    Load();
    EXPECT_FALSE(Find("StartPanel/Quit")->activeSelf());
    Back();
    EXPECT_EQ(Showing(), kStartAlone);
    EXPECT_EQ(h.device.quitRequests, 0);
}

// The screen stays on while the table shows, and the phone dims it as usual everywhere else.
TEST_F(ShellTest, TheScreenStaysOnAtTheTableAndOnlyThere) {
    Load();
    h.RunFrames(1);
    EXPECT_EQ(h.device.keepScreenOn, std::vector<bool>{false}) << "the start screen";
    JoinTable();
    Press("PlayingPanel/Pause");
    Press("PausedPanel/Continue");
    EXPECT_EQ(h.device.keepScreenOn, (std::vector<bool>{false, true})) << "the pause panel lies over a running table";
    table().money_Total = 5000;
    human().money = 3;
    panels().Show("Overlay", PanelManager::kUncategorized);
    panels().Show("MoneyDonatePanel", PanelManager::kUncategorized);
    Press("MoneyDonatePanel/Close");
    EXPECT_EQ(h.device.keepScreenOn, (std::vector<bool>{false, true, false})) << "the start screen over the table";
    Press("StartPanel/Start");
    Press("ChooseOptionPanel/Play");
    Press("PlayingPanel/Pause");
    Press("PausedPanel/Home");
    EXPECT_EQ(h.device.keepScreenOn, (std::vector<bool>{false, true, false, true, false}));
}

// The camera shows more of the table's height on screens narrower than 1.7 : 1.
struct ScreenCase {
    const char* what;
    ScreenSize screen;
    // Half the visible height expected after the rule: 7.5 is the scene's own value set by the
    // tests, 9 the one for narrow screens.
    float halfHeight;
};
void PrintTo(const ScreenCase& row, std::ostream* out) { *out << row.what; }

class Camera : public ShellTest, public testing::WithParamInterface<ScreenCase> {};

TEST_P(Camera, FollowsTheShapeOfTheScreen) {
    // Screen and camera are set before Load, which applies the rule once by itself.
    h.device.screen = GetParam().screen;
    h.device.cameraHalfHeight = 7.5f;
    Load();
    EXPECT_FLOAT_EQ(h.device.cameraHalfHeight, GetParam().halfHeight);
    EXPECT_EQ(h.device.targetFrameRate, 60);
    EXPECT_FALSE(h.device.multiTouch);
}

// A window resized across the line, either way: started on the other shape, then resized to the case's.
TEST_P(Camera, FollowsTheScreenWhenItChangesShape) {
    // The comparison with 9 is exact because the value comes unchanged from the table below.
    const bool narrowCase = GetParam().halfHeight == 9;
    // Begins on the opposite shape: a narrow case starts wide and a wide one narrow. Going from
    // narrow to wide must bring back 7.5, so the scene's own height has to be remembered while 9
    // is in use.
    h.device.screen = narrowCase ? ScreenSize{1920, 1080} : ScreenSize{1024, 768};
    h.device.cameraHalfHeight = 7.5f;
    Load();
    h.device.screen = GetParam().screen;
    ui().ApplyCameraRule();
    EXPECT_FLOAT_EQ(h.device.cameraHalfHeight, GetParam().halfHeight);
}

// 1920 by 1080 is about 1.78 and keeps the camera. 1700 by 1000 is exactly 1.7, which still counts
// as wide. 1280 by 800 is 1.6 and 1024 by 768 about 1.33, so both get 9.
INSTANTIATE_TEST_SUITE_P(Shell, Camera,
                         testing::Values(ScreenCase{"WideKeepsTheScenesCamera", {1920, 1080}, 7.5f},
                                         ScreenCase{"JustWideEnoughKeepsIt", {1700, 1000}, 7.5f},
                                         ScreenCase{"SixteenByTenSeesMore", {1280, 800}, 9},
                                         ScreenCase{"FourByThreeSeesMore", {1024, 768}, 9}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.what); });

// The decorations are made without a parent and join the start screen they decorate.
int Decorations() {
    const GameObject& screen = *UIController::instance->startPanel;
    int count = 0;
    for (int i = 0; i < screen.ChildCount(); ++i)
        count += screen.GetChild(i)->name == TableController::instance->btnBetPrefab.name;
    return count;
}

// Runs through all children without stopping, so the last match wins, which is the newest as
// children are added at the end. With no decoration it returns a default position, so check the
// count first.
Vec3 NewestDecoration() {
    const GameObject& screen = *UIController::instance->startPanel;
    Vec3 at;
    for (int i = 0; i < screen.ChildCount(); ++i)
        if (screen.GetChild(i)->name == TableController::instance->btnBetPrefab.name)
            at = screen.GetChild(i)->worldPosition();
    return at;
}

TEST_F(ShellTest, TheLogoEffectDecoratesTheStartScreenAroundTheLogoEveryThreeSeconds) {
    // Each draw must come from the range asked for: the script fails the test otherwise.
    Platform().random = &h.random;
    // Queued before Load because the first decoration is made during it. Each one draws two
    // numbers, x and then y.
    h.random.QueueFloats({0, 2});
    Load();
    ASSERT_EQ(Decorations(), 1);
    const Vec3 logo = ui().logo->gameObject().worldPosition();

    // Each decoration fades and removes itself before the next comes, so none pile up.
    h.random.QueueFloats({logo.x - 4.5f, logo.y - 4});
    // At 2.9 seconds the first decoration has gone and the second is not yet due; 0.2 later, at
    // 3.1, the second is there.
    h.RunFor(2.9f);
    EXPECT_EQ(Decorations(), 0);
    h.RunFor(0.2f);
    EXPECT_EQ(Decorations(), 1);
    EXPECT_FLOAT_EQ(NewestDecoration().x, logo.x - 4.5f);
    EXPECT_FLOAT_EQ(NewestDecoration().y, logo.y - 4);

    // The opposite corner, 4.5 to the right and 2 above. With the earlier draw this tests both
    // ends of both ranges, which are not symmetric in y.
    h.random.QueueFloats({logo.x + 4.5f, logo.y + 2});
    h.RunFor(3);
    EXPECT_EQ(Decorations(), 1);
    EXPECT_FLOAT_EQ(NewestDecoration().x, logo.x + 4.5f);
    EXPECT_FLOAT_EQ(NewestDecoration().y, logo.y + 2);
}

TEST_F(ShellTest, TheLogoEffectStopsWhileTheOptionsShowAndStartsAgainWhenTheyClose) {
    Platform().random = &h.random;
    h.random.QueueFloats({0, 2});
    Load();
    Press("StartPanel/Start");
    // Three full intervals with no numbers queued, so a decoration made in this time would also
    // fail for want of a draw.
    h.RunFor(9);
    EXPECT_EQ(Decorations(), 0) << "the one made at start-up is gone, and no other came";

    // Queued before the press, since closing the options makes a decoration at once instead of
    // after three seconds.
    h.random.QueueFloats({1, 1});
    Press("ChooseOptionPanel/Close");
    EXPECT_EQ(Decorations(), 1);
    // Both numbers were used, so exactly one decoration was drawn.
    EXPECT_EQ(h.random.FloatsLeft(), 0u);
}

TEST_F(ShellTest, TheDealButtonComesBackWithTheChipsClearedAtTheSameFrame) {
    Load();
    JoinTable();
    BettingController& chips = *BettingController::instance;
    // Joining shows the button, so it is hidden first; otherwise its return could not be seen.
    ui().btnReplay->gameObject().SetActive(false);
    // Puts one chip object under moneyTotalBet, to have something whose clearing can be observed.
    chips.GetObMoney({0, 0, 0}, 10);
    ASSERT_EQ(chips.moneyTotalBet->ChildCount(), 1);

    ui().StartSequence(ui().SetActiveButtonReplay(3, true));
    int frames = 0;
    // Stops at 400 frames, well past the 180 expected, so that a button that never returns fails
    // the check below instead of looping forever.
    while (!ui().btnReplay->gameObject().activeSelf() && frames < 400) {
        // Checked on each frame while the button is still hidden: chips cleared early would fail
        // here, and chips cleared late fail after the loop.
        ASSERT_EQ(chips.moneyTotalBet->ChildCount(), 1) << "frame " << frames;
        h.RunFrames(1);
        ++frames;
    }
    // Three seconds at 60 frames a second, with one frame of tolerance for where the sum of frame
    // times crosses the mark.
    EXPECT_NEAR(frames, 180, 1);
    EXPECT_EQ(chips.moneyTotalBet->ChildCount(), 0);
}

TEST_F(ShellTest, AWaitOfZeroHidesTheDealButtonOnTheNextFrame) {
    Load();
    JoinTable();
    ui().StartSequence(ui().SetActiveButtonReplay(0, false));
    // Still active right after the start: even a wait of zero lets the current frame pass.
    EXPECT_TRUE(ui().btnReplay->gameObject().activeSelf());
    h.RunFrames(1);
    EXPECT_FALSE(ui().btnReplay->gameObject().activeSelf());
}

} // namespace

namespace {

// Later siblings draw over earlier ones: the start screen must cover the playing screen it is
// shown over, the shade everything but the panel it dims for. The single-app panel, offered over
// the start screen and the table, lies under the shade with them.
TEST_F(ShellTest, EachPanelDrawsOverWhatItCovers) {
    Load();
    // Looks up a panel's place among its siblings; a greater index is drawn later and so lies on
    // top. Comparing indexes this way holds only for objects under the same parent.
    auto order = [&](const char* path) { return Find(path)->GetSiblingIndex(); };
    EXPECT_LT(order("PlayingPanel"), order("StartPanel"));
    EXPECT_LT(order("BettingScreenPanel"), order("Overlay"));
    EXPECT_LT(order("ChiaBai"), order("StartPanel"));
    EXPECT_LT(order("StartPanel"), order("OneAppPanel"));
    EXPECT_LT(order("OneAppPanel"), order("Overlay"));
    // These panels open over the shade, so each must come after both the start screen and the
    // shade, or it would be dimmed or covered itself.
    for (const char* modal : {"ChooseOptionPanel", "ThongBaoTienCuocPanel", "PausedPanel", "GuidePanel", "QuitPanel",
                              "MoneyDonatePanel", "MoneyVideoPanel", "MoreAppsPanel"}) {
        EXPECT_LT(order("StartPanel"), order(modal)) << modal;
        EXPECT_LT(order("Overlay"), order(modal)) << modal;
    }
}

} // namespace
