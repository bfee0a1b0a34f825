/*
 * Drives the LumoSDK facade through the ServicesTest fixture and checks the lines it logs and what
 * reaches the fakes for games, ads, analytics, device and social. Load builds the services, and
 * the tests then call through LumoSDK::instance; after Load(false) lumoObj() is null and a call
 * ends at its log lines. Sign-ins and score submissions stay pending in the fakes until a test
 * completes them, so the order of completions matters. State that start-up reads, such as
 * h.games.signedIn, has to be set before Load.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "services/LumoSDKV1.h"
#include "services/ServicesSettings.h"
#include "services/StoreKeys.h"
#include "tests/services/ServicesFixture.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/ConfiguredServices.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using FacadeWithoutImplementation = ServicesTest;
using Facade = ServicesTest;
using Leaderboard = ServicesTest;

// One facade operation and the line it writes.
struct FacadeCall {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing; one
    // that captured would not convert.
    void (*call)(LumoSDK&);
    // Compared whole and as the call's only line, so an operation that logs twice cannot stand in
    // the table.
    const char* line;
};

// ShowBanner has two entries because its line depends on the argument: true writes "True", false
// writes "False".
const FacadeCall kFacadeCalls[] = {
    {"Init", [](LumoSDK& sdk) { sdk.Init(); }, "LumoSDK: Init"},
    {"ReportScore", [](LumoSDK& sdk) { sdk.ReportScore("HighScore", 500); }, "LumoSDK: ReportScore"},
    {"ShowLeaderboard", [](LumoSDK& sdk) { sdk.ShowLeaderboard(); }, "LumoSDK: ShowLeaderboard"},
    {"OnGameStart", [](LumoSDK& sdk) { sdk.OnGameStart(); }, "LumoSDK: OnGameStart"},
    {"OnGameOver", [](LumoSDK& sdk) { sdk.OnGameOver("x"); }, "LumoSDK: OnGameOver"},
    {"OnGameResume", [](LumoSDK& sdk) { sdk.OnGameResume(); }, "LumoSDK: OnGameResume"},
    {"OnGamePause", [](LumoSDK& sdk) { sdk.OnGamePause(); }, "LumoSDK: OnGamePause"},
    {"TrackLevelCompleted", [](LumoSDK& sdk) { sdk.TrackLevelCompleted(3); }, "LumoSDK: TrackLevelCompleted"},
    {"ShowFullScreen", [](LumoSDK& sdk) { sdk.ShowFullScreen(); }, "LumoSDK: ShowFullScreen"},
    {"ShowBanner(true)", [](LumoSDK& sdk) { sdk.ShowBanner(true); }, "LumoSDK: ShowBanner = True"},
    {"ShowBanner(false)", [](LumoSDK& sdk) { sdk.ShowBanner(false); }, "LumoSDK: ShowBanner = False"},
    {"IsVideoRewardReady", [](LumoSDK& sdk) { (void)sdk.IsVideoRewardReady(); }, "LumoSDK: IsVideoRewardReady"},
    {"Share", [](LumoSDK& sdk) { sdk.Share(); }, "LumoSDK: Share"},
    {"Like", [](LumoSDK& sdk) { sdk.Like(); }, "LumoSDK: Like"},
};

TEST_F(FacadeWithoutImplementation, EveryOperationOnlyWritesItsLine) {
    Load(false);
    ASSERT_EQ(LumoSDK::instance, services.sdk.get());
    EXPECT_EQ(LumoSDK::instance->lumoObj(), nullptr);
    for (const FacadeCall& c : kFacadeCalls) {
        SCOPED_TRACE(c.what);
        // Counted afresh for each entry, so the lines of earlier calls are not held against this
        // one.
        const std::size_t before = LineCount();
        c.call(*LumoSDK::instance);
        EXPECT_THAT(LinesSince(before), ElementsAre(c.line));
    }
    // The table includes TrackLevelCompleted, which adds an event when an implementation is there,
    // so a count still at one shows that the call stopped at the facade.
    EXPECT_THAT(h.analytics.events, ::testing::SizeIs(1)) << "only the launch hit of the tracker";
    EXPECT_EQ(h.ads.video.shows, 0);
    EXPECT_THAT(h.device.openedUrls, IsEmpty());
}

// Rate writes two lines without an implementation, which is why it has its own test instead of a
// table entry.
TEST_F(FacadeWithoutImplementation, RateAlsoLogsAnError) {
    Load(false);
    const std::size_t before = LineCount();
    LumoSDK::instance->Rate();
    EXPECT_THAT(LinesSince(before), ElementsAre("LumoSDK: Rate", "LumoSDK: Rate Error"));
}

TEST_F(FacadeWithoutImplementation, NeverCallsTheVideoCallbackAndNoVideoIsReady) {
    Load(false);
    // The ad side reports a loaded video first, so the false answer below comes from the absent
    // implementation and not from an absent ad.
    h.ads.video.FireLoaded();
    int answers = 0;
    LumoSDK::instance->ShowVideoReward([&](bool) { ++answers; });
    // Leaves a second for an answer that might come late before the count is checked.
    h.RunFor(1);
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(LumoSDK::instance->IsVideoRewardReady());
}

TEST_F(Facade, StartsOnceAndSurvivesAReloadWhileTheNewcomerRemovesItself) {
    Load();
    LumoSDK* first = LumoSDK::instance;
    ILumoSDK* implementation = first->lumoObj();
    ASSERT_NE(implementation, nullptr);
    Load();
    // The second facade is gone only after a frame has run, so the checks on services.sdk and the
    // counts come after it.
    h.RunFrames(1);
    EXPECT_EQ(LumoSDK::instance, first);
    EXPECT_EQ(LumoSDK::instance->lumoObj(), implementation);
    EXPECT_FALSE(services.sdk) << "the second scene's facade destroyed its own object";
    EXPECT_EQ(CountLines("LumoSDK: Init"), 1);
    EXPECT_EQ(CountLines("LumoSDKV1:Init"), 1);
    EXPECT_EQ(h.games.initializeCalls, 1);

    // Set after both loads: ReportScore looks at the sign-in state when it is called, not at
    // start-up.
    h.games.signedIn = true;
    LumoSDK::instance->ReportScore("HighScore", 7);
    EXPECT_EQ(h.games.scores.size(), 1u) << "the first facade still serves";
}

TEST_F(Facade, ReportsAHighScoreWhileSignedInWithItsLinesInOrder) {
    h.games.signedIn = true;
    Load();
    const std::size_t before = LineCount();
    LumoSDK::instance->ReportScore("HighScore", 500);
    h.games.pendingScores.CompleteOldest(true);
    const std::string id = ServicesSettings::Current().leaderboardId;
    // The first two lines come from the call itself, the third only from the completed submission.
    // The line carries the id from the settings, not the name passed in.
    EXPECT_THAT(LinesSince(before), ElementsAre("LumoSDK: ReportScore", "(Google) ReportScore: " + id + " 500",
                                                "(Google) Leaderboard update success: True"));
    EXPECT_THAT(h.games.scores, ElementsAre(ReportedScore{id, 500, true}));
}

// The name is matched with its case: "highscore" is not "HighScore", so the score is still
// submitted, but under the id "".
TEST_F(Facade, ReportsUnderAnEmptyIdForAnyOtherNameAndLogsAFailedSubmission) {
    h.games.signedIn = true;
    Load();
    LumoSDK::instance->ReportScore("highscore", 20);
    // Counted after the report, so only the line written by the failed completion is compared.
    const std::size_t before = LineCount();
    h.games.pendingScores.CompleteOldest(false);
    EXPECT_THAT(h.games.scores, ElementsAre(ReportedScore{"", 20, true}));
    EXPECT_THAT(LinesSince(before), ElementsAre("(Google) Leaderboard update success: False"));
}

TEST_F(Facade, DropsScoresWhileSignedOut) {
    Load();
    const std::size_t before = LineCount();
    LumoSDK::instance->ReportScore("HighScore", 500);
    EXPECT_THAT(LinesSince(before), ElementsAre("LumoSDK: ReportScore"));
    EXPECT_THAT(h.games.scores, IsEmpty());
}

TEST_F(Facade, CountsAHandAsGameCountWithoutABlank) {
    Load();
    LumoSDK::instance->TrackLevelCompleted(1);
    // The last event is taken because the tracker's launch hit comes before it. Level 1 gives
    // "Game Count:1" with no value.
    EXPECT_EQ(h.analytics.events.back(), (AnalyticsEvent{"Track", "Game Count:1", std::nullopt}));
}

TEST_F(Facade, RatesTheGamesStorePageAndSharesTheSocialPage) {
    ConfiguredServices configured;
    Load();
    LumoSDK::instance->Rate();
    LumoSDK::instance->Share();
    LumoSDK::instance->Like();
    // Share and Like open the same social page, so its address appears twice.
    EXPECT_THAT(h.device.openedUrls, ElementsAre("market://details?id=vn.example.poker", "https://social.example/poker",
                                                 "https://social.example/poker"));
    EXPECT_EQ(h.device.targetFrameRate, 60);
}

TEST_F(Facade, WithoutPagesSetRateShareAndLikeOpenNothingAndWarnOfNothing) {
    // The build's own settings may name pages, so both fields are cleared by hand before Load.
    ConfiguredServices unset(ServicesSettings::Build());
    ServicesSettings::Current().storePackageId.clear();
    ServicesSettings::Current().socialPageUrl.clear();
    Load();
    // Created after Load, so that start-up lines cannot count against the check for warnings.
    CaptureLog log;
    LumoSDK::instance->Rate();
    LumoSDK::instance->Share();
    LumoSDK::instance->Like();
    EXPECT_THAT(h.device.openedUrls, IsEmpty());
    EXPECT_TRUE(log.Contains("LumoSDKV1: no store package id is set"));
    EXPECT_TRUE(log.Contains("LumoSDKV1: no social page is set"));
    EXPECT_THAT(log.LinesAtLeast(LogLevel::Warning), IsEmpty()) << "a build without the pages is not a fault";
}

TEST_F(Leaderboard, SignsInSilentlyAtStartUpEvenAfterThePlayerOpenedIt) {
    // Zero is also what a successful sign-in from ShowLeaderboard leaves in this key; start-up
    // must still ask silently.
    StoreKeys::GPSignInSilence.Set(0);
    Load();
    EXPECT_THAT(h.games.signIns, ElementsAre(true));
    EXPECT_TRUE(h.log.Contains("Start SignIn True"));
    auto* lumo = dynamic_cast<LumoSDKV1*>(LumoSDK::instance->lumoObj());
    ASSERT_NE(lumo, nullptr);
    auto* android = dynamic_cast<AndroidLeaderboard*>(lumo->leaderboard.get());
    ASSERT_NE(android, nullptr);
    EXPECT_TRUE(android->inited);
}

TEST_F(Leaderboard, DoesNotSignInAtStartUpWhenAlreadySignedIn) {
    h.games.signedIn = true;
    Load();
    EXPECT_THAT(h.games.signIns, IsEmpty());
}

TEST_F(Leaderboard, OpeningWhileSignedOutShowsTheDialogThenTheScreenWithoutASecondTap) {
    Load();
    h.games.CompleteSignIn(false); // the silent start-up sign-in
    LumoSDK::instance->ShowLeaderboard();
    // True is the silent request from start-up, false the one ShowLeaderboard made with the
    // dialog.
    EXPECT_THAT(h.games.signIns, ElementsAre(true, false));
    // This answer alone opens the screen; ShowLeaderboard is not called again.
    h.games.CompleteSignIn(true);
    EXPECT_EQ(StoreKeys::GPSignInSilence.Get(), 0);
    EXPECT_TRUE(h.log.Contains("Google Signed in!"));
    EXPECT_EQ(h.games.leaderboardScreens, 1);
    EXPECT_TRUE(h.log.Contains("(Google) ShowLeaderboard"));
}

TEST_F(Leaderboard, AFailedSignInOpensNothingAndTheNextTapStartsOver) {
    Load();
    h.games.CompleteSignIn(false);
    LumoSDK::instance->ShowLeaderboard();
    h.games.CompleteSignIn(false);
    EXPECT_TRUE(h.log.Contains("Google Sign-in failed..."));
    EXPECT_EQ(h.games.leaderboardScreens, 0);
    LumoSDK::instance->ShowLeaderboard();
    // One request from start-up and one for each tap: a failed attempt leaves nothing behind that
    // blocks the next.
    EXPECT_THAT(h.games.signIns, ElementsAre(true, false, false));
}

TEST_F(Leaderboard, SignInWhileSignedInDoesNotCallItsCallback) {
    h.games.signedIn = true;
    Load();
    // A board of its own, beside the one Load made. Callers cannot count on the callback to carry
    // on when the player is already signed in.
    AndroidLeaderboard board;
    int calls = 0;
    board.SignIn([&] { ++calls; }, false);
    EXPECT_EQ(calls, 0);
    EXPECT_THAT(h.games.signIns, IsEmpty());
}

TEST_F(Leaderboard, PointsTheScreenAtTheGamesBoardOnlyOnceAScoreWasReported) {
    h.games.signedIn = true;
    Load();
    LumoSDK::instance->ShowLeaderboard();
    EXPECT_EQ(h.games.defaultLeaderboard, "") << "the client's own default before any report";
    LumoSDK::instance->ReportScore("HighScore", 10);
    LumoSDK::instance->ShowLeaderboard();
    EXPECT_EQ(h.games.defaultLeaderboard, ServicesSettings::Current().leaderboardId);
    // Both calls opened a screen; only the second came after the report had set the default board.
    EXPECT_EQ(h.games.leaderboardScreens, 2);
}

TEST_F(Leaderboard, ASignInAnsweredAfterTheImplementationIsGoneRunsNothing) {
    Load();
    h.games.CompleteSignIn(false);
    LumoSDK::instance->ShowLeaderboard();
    auto* lumo = dynamic_cast<LumoSDKV1*>(LumoSDK::instance->lumoObj());
    ASSERT_NE(lumo, nullptr);
    Destroy(&lumo->gameObject());
    h.RunFrames(1); // its memory, and the leaderboard it owned, are freed after the frame
    const std::size_t before = LineCount();
    // The fake still holds the callback from ShowLeaderboard. Were it to act, it would log the
    // sign-in and open the screen, as it does while the implementation lives.
    h.games.CompleteSignIn(true);
    EXPECT_THAT(LinesSince(before), IsEmpty());
    EXPECT_EQ(h.games.leaderboardScreens, 0);
}

// The iOS backend over the social layer.
TEST_F(Leaderboard, IosBackendAuthenticatesAndReportsOverTheSocialLayer) {
    Load();
    // Held by a shared_ptr so that reset() below can end its life while an authentication is still
    // pending.
    auto board = std::make_shared<IosLeaderboard>();
    int calls = 0;
    board->Init([&] { ++calls; });
    // True before the authentication is answered: it tells that Init has run, not that the player
    // is signed in.
    EXPECT_TRUE(board->IsInited());
    EXPECT_TRUE(h.log.Contains("SignIn : False"));
    h.social.CompleteAuthentication(true);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(h.log.Contains("Authentication successful"));
    EXPECT_TRUE(h.log.Contains("Username: Tester\nUser ID: T:1\nIsUnderage: False"));

    board->ReportScore("board", 42, [&] { ++calls; });
    h.social.pendingScores.CompleteOldest(true);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(h.log.Contains("(IOS) Leaderboard update success: True"));

    board->SignIn({}, true);
    board.reset();
    h.social.CompleteAuthentication(false); // the backend is gone: nothing runs, nothing logs
    EXPECT_FALSE(h.log.Contains("Authentication failed"));
}

} // namespace
