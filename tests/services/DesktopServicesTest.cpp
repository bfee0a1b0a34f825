/*
 * Drives the desktop ad network, player sign-in, leaderboards, analytics log and store links,
 * mostly through LumoSDK::instance as the game does, and checks what reaches the screen, the log
 * and the disk. A test puts its service on Platform() before calling Load(), then runs frames,
 * because answers arrive on a later frame and not inside the call that asked. Services are handed
 * over as bare pointers, so the scene or the platform has to let go of one before it is destroyed.
 * The address and flag tables at the end need no scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "money_view/InGameScreen.h"
#include "platform/desktop/DesktopScreens.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/ui/Input.h"
#include "services/AdsManager.h"
#include "services/ServicesSettings.h"
#include "tests/desktop/TempDir.h"
#include "tests/services/ServicesFixture.h"
#include "tests/support/CaseName.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The root object of that name, the way a player sees a screen on top of the game.
GameObject* Screen(Harness& h, const std::string& name) {
    // Nested objects are not searched and an inactive root is passed over, so nullptr covers both
    // a screen that was never made and one that is hidden. Tests use that to assert that a screen
    // has closed.
    for (GameObject* root : h.engine().Roots())
        if (root->name == name && root->activeInHierarchy()) return root;
    return nullptr;
}

// A null screen gives a null button, so the result of Screen() can be passed straight in. A screen
// that is not null must carry a DesktopScreen, as the component is dereferenced without a check.
Ref<Button> ButtonOn(GameObject* screen, const std::string& caption) {
    return screen ? ScreenButtonWithCaption(*screen->GetComponent<DesktopScreen>(), caption) : nullptr;
}

// A file that cannot be opened yields an empty list, so callers check the size before they index.
// A line that is not complete JSON makes parse throw, which fails the test.
std::vector<nlohmann::json> JsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// The services' scene on the ad simulator, loads answering after one real second.
class SimulatedAds : public ServicesTest {
protected:
    // Called by each test and not from SetUp, so that the test picks its own delays and rates. The
    // simulator has to be on the platform before Load, or the scene would start with the harness's
    // ads.
    void Start(AdSimulatorSettings settings) {
        simulator = std::make_unique<AdSimulator>(settings);
        Platform().ads = simulator.get();
        Load();
    }
    // The network outlives the scene that uses it, as a backend keeps it.
    void TearDown() override {
        // gtest runs TearDown before it destroys the fixture's members, so the empty scene
        // replaces the old one while the simulator still exists.
        h.engine().LoadScene([] {});
    }

    // The platform gets only the bare pointer; this member keeps the simulator alive for the whole
    // test.
    std::unique_ptr<AdSimulator> simulator;
    // What the ShowVideoReward callback was given, in order. A list tells "not answered yet"
    // (empty) from "answered false", and would also show a second answer to the same request.
    std::vector<bool> answers;
};

TEST_F(SimulatedAds, LoadsAnswerAfterTheDelayOnALaterFrame) {
    Start({.loadDelaySeconds = 1.0f, .seed = 1});
    // The two runs straddle the one-second delay: nothing at 0.9 s, everything by 1.1 s.
    h.RunFor(0.9f);
    EXPECT_FALSE(h.log.Contains("HandleOnInterstitialLoaded event received"));
    h.RunFor(0.2f);
    EXPECT_TRUE(h.log.Contains("HandleOnInterstitialLoaded event received"));
    EXPECT_TRUE(h.log.Contains("HandleRewardBasedVideoLoaded event received"));
    EXPECT_TRUE(h.log.Contains("HandleBannerLoaded event received"));
    GameObject* banner = Screen(h, "BannerAd");
    ASSERT_NE(banner, nullptr) << "the banner shows on its own once loaded";
    EXPECT_LT(banner->worldPosition().y, -4) << "at the bottom of the screen";
}

TEST_F(SimulatedAds, WithNoFillEveryLoadFailsAndTheVideoKeepsTrying) {
    Start({.loadDelaySeconds = 0.5f, .fillRate = 0, .seed = 1});
    // With half a second per attempt, tries end at about 0.5, 1.0, 1.5 and 2.0 s, so 2.1 s leaves
    // room for four failures. The count below is a lower bound, so an extra retry does not fail
    // the test.
    h.RunFor(2.1f);
    EXPECT_TRUE(h.log.Contains("HandleOnInterstitialFailedToLoad event received with message: No fill"));
    EXPECT_GE(CountLines("HandleRewardBasedVideoFailedToLoad event received with message: No fill"), 4);
    EXPECT_EQ(Screen(h, "BannerAd"), nullptr);
}

TEST_F(SimulatedAds, AFailureRateOfOneFailsAsTheNetworkWould) {
    Start({.loadDelaySeconds = 0, .failureRate = 1, .seed = 1});
    // Even with no delay the answer is not given inside the load call, so frames must run before
    // the log is read. The message is what tells this failure from an unfilled request, which says
    // "No fill".
    h.RunFrames(2);
    EXPECT_TRUE(h.log.Contains("HandleOnInterstitialFailedToLoad event received with message: Network error"));
}

TEST_F(SimulatedAds, AFullScreenAdPausesTheGameUntilThePlayerClosesIt) {
    Start({.loadDelaySeconds = 0, .seed = 1});
    h.RunFrames(2);
    // Real time is moved on by the manager's own pause constant first, so the request does not
    // fall within that span of the start.
    h.AdvanceRealTime(AdsManager::kInterstitialPause);
    LumoSDK::instance->ShowFullScreen();
    GameObject* ad = Screen(h, "InterstitialAd");
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(h.engine().IsPaused());
    // Taken once the ad is up. The comparison after 30 frames is exact on purpose: paused time
    // must not move at all, so no tolerance is wanted.
    const float gameTime = Time::time();
    h.RunFrames(30);
    EXPECT_EQ(Time::time(), gameTime) << "game time stands while the ad covers the game";
    EXPECT_TRUE(h.log.Contains("HandleOnInterstitialOpened event received"));
    h.Click(ButtonOn(ad, "Đóng"));
    EXPECT_FALSE(h.engine().IsPaused());
    EXPECT_EQ(Screen(h, "InterstitialAd"), nullptr);
    EXPECT_TRUE(h.log.Contains("HandleOnInterstitialClosed event received"));
    // Still one right after the click: closing asks for the next ad, but its answer needs further
    // frames. Two frames later the count is 2.
    EXPECT_EQ(CountLines("HandleOnInterstitialLoaded event received"), 1);
    h.RunFrames(2);
    EXPECT_EQ(CountLines("HandleOnInterstitialLoaded event received"), 2) << "the next one loads";
}

TEST_F(SimulatedAds, AVideoWatchedToTheEndPaysOnClose) {
    Start({.loadDelaySeconds = 0, .videoSeconds = 3, .seed = 1});
    h.RunFrames(2);
    LumoSDK::instance->ShowVideoReward([this](bool rewarded) { answers.push_back(rewarded); });
    GameObject* video = Screen(h, "RewardedVideoAd");
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(h.engine().IsPaused());
    // At sixty frames to a second, two frames use up about 0.03 s of the three, so roughly 2.97 s
    // remain and the countdown must still read 3.
    h.RunFrames(2);
    EXPECT_EQ(ScreenLine(*video->GetComponent<DesktopScreen>(), 0)->text, "Phần thưởng sau 3 giây");
    // With the two frames above this makes 182, just past the three seconds. The video has to run
    // on while the game is paused, or the reward would never be earned.
    h.RunFrames(3 * 60);
    EXPECT_TRUE(h.log.Contains("HandleRewardBasedVideoRewarded event received for 10 coins"));
    EXPECT_THAT(answers, IsEmpty()) << "the answer waits for the close";
    h.Click(ButtonOn(video, "Đóng"));
    EXPECT_THAT(answers, ElementsAre(true));
    EXPECT_FALSE(h.engine().IsPaused());
}

TEST_F(SimulatedAds, AVideoClosedBeforeItsEndForfeitsTheReward) {
    Start({.loadDelaySeconds = 0, .videoSeconds = 3, .seed = 1});
    h.RunFrames(2);
    LumoSDK::instance->ShowVideoReward([this](bool rewarded) { answers.push_back(rewarded); });
    // Two of the three seconds, so the close comes while the reward is still unearned.
    h.RunFrames(2 * 60);
    h.Click(ButtonOn(Screen(h, "RewardedVideoAd"), "Đóng"));
    // Runs well past the moment the video would have ended. A countdown that outlived the close
    // would show up here as a reward in the log or a second entry in answers.
    h.RunFrames(3 * 60);
    EXPECT_THAT(answers, ElementsAre(false));
    EXPECT_FALSE(h.log.Contains("HandleRewardBasedVideoRewarded"));
}

TEST_F(SimulatedAds, AutoCloseLetsARunWithoutAPlayerGoOn) {
    // The video takes two seconds and the automatic close one more, so it is over at about three;
    // the four seconds run below leave a second to spare. The answer is true, which means the
    // close waits for the end of the video: one second counted from the start would have forfeited
    // the reward.
    Start({.loadDelaySeconds = 0, .videoSeconds = 2, .autoCloseSeconds = 1, .seed = 1});
    h.RunFrames(2);
    LumoSDK::instance->ShowVideoReward([this](bool rewarded) { answers.push_back(rewarded); });
    h.RunFrames(4 * 60);
    EXPECT_THAT(answers, ElementsAre(true));
    EXPECT_EQ(Screen(h, "RewardedVideoAd"), nullptr);
    EXPECT_FALSE(h.engine().IsPaused());
}

TEST_F(SimulatedAds, AnAdsManagerGoneBeforeTheLoadAnswersHearsNothing) {
    Start({.loadDelaySeconds = 1, .seed = 1});
    // Destroyed while its loads are still under way, with the simulator left alive to answer them
    // at one second. The text searched for below is common to the interstitial, video and banner
    // messages, so one check covers all three.
    Destroy(&services.ads->gameObject());
    h.RunFor(2);
    EXPECT_FALSE(h.log.Contains("Loaded event received"));
    EXPECT_EQ(Screen(h, "BannerAd"), nullptr);
}

class LocalGames : public ServicesTest {
protected:
    // One directory per test, shared by the clients made in it: a second LocalGamesServices on the
    // same path sees what the first one stored, which is how these tests play a later run.
    TempDir dir;
};

TEST_F(LocalGames, SignsInWithTheDialogThenSilentlyOnTheNextRun) {
    {
        // The inner scope is the first run. Its client is destroyed before the second is made, so
        // whatever the second knows must have come from the directory.
        LocalGamesServices games(dir.Path());
        Platform().games = &games;
        Load();
        h.RunFrames(1);
        EXPECT_TRUE(h.log.Contains("Google Sign-in failed...")) << "a first run has no silent sign-in";
        LumoSDK::instance->ShowLeaderboard();
        GameObject* dialog = Screen(h, "SignInDialog");
        ASSERT_NE(dialog, nullptr);
        // Accepting does two things: it signs the player in and carries out the request that
        // raised the dialog, so the board opens without a second ShowLeaderboard call.
        h.Click(ButtonOn(dialog, "Đồng ý"));
        EXPECT_EQ(Screen(h, "SignInDialog"), nullptr);
        ASSERT_TRUE(games.IsSignedIn());
        EXPECT_NE(Screen(h, "LeaderboardScreen"), nullptr) << "the board opens after the sign-in";
        h.Click(ButtonOn(Screen(h, "LeaderboardScreen"), "Đóng"));
        LumoSDK::instance->ReportScore("HighScore", 900);
        LumoSDK::instance->ReportScore("HighScore", 1500);
        h.RunFrames(1);
        EXPECT_EQ(CountLines("(Google) Leaderboard update success: True"), 2);
        // The client dies at the end of this scope, so the platform must be pointed back at the
        // harness's games first or it would keep a dangling pointer.
        Platform().games = &h.games;
    }
    LocalGamesServices again(dir.Path());
    bool signedIn = false;
    // True asks for a silent sign-in, which shows no dialog. It succeeds here only because the
    // first run's acceptance was stored.
    again.SignIn(true, [&](bool success) { signedIn = success; });
    h.RunFrames(1);
    EXPECT_TRUE(signedIn);
    // Scores reported through the SDK as "HighScore" are found under the leaderboard id from the
    // settings, so the lookup uses that id and not the name.
    const std::string id = ServicesSettings::Current().leaderboardId;
    EXPECT_THAT(again.BestScores(id), ElementsAre(BoardRow{"Người chơi", 1500})) << "one row per player, their best";
    again.SetDefaultLeaderboard(id);
    again.ShowLeaderboard();
    GameObject* board = Screen(h, "LeaderboardScreen");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(ScreenLine(*board->GetComponent<DesktopScreen>(), 0)->text, "1.  Người chơi  1500");
    // No second line: 900 and 1500 came from the same player and share one row.
    EXPECT_EQ(ScreenLine(*board->GetComponent<DesktopScreen>(), 1), nullptr);
}

TEST_F(LocalGames, ThePlayersBestIsTheirOneRowAndNothingAtOrBelowZeroIsAScore) {
    // With dialogAnswer set, the sign-in is answered without a click, so this test can use the
    // client directly and needs no Load.
    LocalGamesServices games(dir.Path(), {.dialogAnswer = true});
    games.SignIn(false, [](bool) {});
    h.RunFrames(1);
    ASSERT_TRUE(games.IsSignedIn());
    std::vector<bool> taken;
    // The answers follow the order of the reports: 900 is taken, 0 refused, 1500 taken as the new
    // best, 1200 taken though the row stays at 1500, and -5 refused.
    for (std::int64_t score : {900, 0, 1500, 1200, -5})
        games.ReportScore("board", score, [&](bool success) { taken.push_back(success); });
    h.RunFrames(1);
    EXPECT_THAT(taken, ElementsAre(true, false, true, true, false)) << "a lower score is taken, not kept";
    EXPECT_THAT(games.BestScores("board"), ElementsAre(BoardRow{"Người chơi", 1500}));
    games.ReportScore("board", 0, [](bool) {});
    h.RunFrames(1);
    // Read through a second client on the same directory, so the check covers what was stored and
    // not just what the first client remembers. The late report of 0 has not replaced the 1500.
    EXPECT_THAT(LocalGamesServices(dir.Path()).BestScores("board"), ElementsAre(BoardRow{"Người chơi", 1500}));
}

TEST_F(LocalGames, ABoardKeptOneRowPerReportBecomesEachBoardsBestWithoutItsZeros) {
    {
        // Builds a database by hand whose scores table has no key, so one board may hold many
        // rows. For "board" the rows are 0, 700, 0, 2500 and 1800, which must come down to 2500;
        // "other" holds a lone 0 and must end up with no row.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.Path() / "games.db").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(
            sqlite3_exec(db,
                         "CREATE TABLE player (id INTEGER PRIMARY KEY CHECK (id = 1), signed_in INTEGER NOT NULL);"
                         "INSERT INTO player VALUES (1, 1);"
                         "CREATE TABLE scores (leaderboard TEXT NOT NULL, score INTEGER NOT NULL, reported TEXT "
                         "NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')));"
                         "INSERT INTO scores (leaderboard, score) VALUES ('board', 0), ('board', 700), "
                         "('board', 0), ('board', 2500), ('board', 1800), ('other', 0);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        // Closed before the client below opens the same file.
        sqlite3_close(db);
    }
    LocalGamesServices games(dir.Path());
    EXPECT_THAT(games.BestScores("board"), ElementsAre(BoardRow{"Người chơi", 2500}));
    EXPECT_THAT(games.BestScores("other"), IsEmpty());
    bool signedIn = false;
    // A silent sign-in works only for a player already stored as signed in, so success shows that
    // the row with signed_in = 1 came through the conversion.
    games.SignIn(true, [&](bool success) { signedIn = success; });
    h.RunFrames(1);
    EXPECT_TRUE(signedIn) << "the player row is kept";
}

TEST_F(LocalGames, TheBoardWritesEachScoreAsTheGameWritesMoney) {
    // Without a directory the client still keeps scores for as long as it lives. The callback
    // supplies the text of a score, and the expected line shows the scale: 20000 is written as
    // 20,000,000, so one point stands for a thousand.
    LocalGamesServices games(std::nullopt, {.dialogAnswer = true, .scoreText = [](std::int64_t score) {
                                                return "$ " + InGameScreen::ShortCutMoney(score, false);
                                            }});
    games.SignIn(false, [](bool) {});
    h.RunFrames(1);
    ASSERT_TRUE(games.IsSignedIn());
    games.ReportScore("board", 20000, [](bool) {});
    h.RunFrames(1);
    games.SetDefaultLeaderboard("board");
    games.ShowLeaderboard();
    GameObject* board = Screen(h, "LeaderboardScreen");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(ScreenLine(*board->GetComponent<DesktopScreen>(), 0)->text, "1.  Người chơi  $ 20,000,000");
}

TEST_F(LocalGames, ARefusedDialogLeavesThePlayerSignedOutAndScoresUnsaved) {
    LocalGamesServices games(dir.Path());
    Platform().games = &games;
    Load();
    h.RunFrames(1);
    LumoSDK::instance->ShowLeaderboard();
    h.Click(ButtonOn(Screen(h, "SignInDialog"), "Từ chối"));
    EXPECT_FALSE(games.IsSignedIn());
    EXPECT_EQ(Screen(h, "LeaderboardScreen"), nullptr);
    // Starts as true so that a callback that never ran would fail the check below as surely as a
    // wrong answer.
    bool accepted = true;
    games.ReportScore("board", 5, [&](bool success) { accepted = success; });
    h.RunFrames(1);
    EXPECT_FALSE(accepted);
    EXPECT_THAT(games.BestScores("board"), IsEmpty());
    // games is a local and is gone before the fixture is torn down, so the platform must not be
    // left pointing at it.
    Platform().games = &h.games;
}

// Whether the game saw a Back press, as the shell's Back handling would.
class BackProbe : public Behaviour {
public:
    bool seen = false;
    // Once set, seen stays set, so a test can run several frames and still learn of a press that
    // lasted for one of them.
    void Update() override { seen = seen || Input::GetBackKeyDown(); }
};

TEST_F(LocalGames, BackLeavesAScreenByItsLastButtonAndNeverReachesTheGame) {
    LocalGamesServices games(dir.Path());
    Platform().games = &games;
    Load();
    BackProbe& probe = NewGameObject("BackProbe").AddComponent<BackProbe>();
    h.RunFrames(1);
    LumoSDK::instance->ShowLeaderboard();
    ASSERT_NE(Screen(h, "SignInDialog"), nullptr);
    // Pressed while the dialog is up. The dialog must use the press up: it closes as if refused,
    // and the probe sees nothing in either frame.
    Input::PressBack();
    h.RunFrames(2);
    EXPECT_EQ(Screen(h, "SignInDialog"), nullptr);
    EXPECT_FALSE(games.IsSignedIn()) << "Back refuses, as the dialog's last button does";
    EXPECT_FALSE(probe.seen);
    // The counterpart to the first press. It proves that the probe can see Back at all, so the
    // false above means the dialog took the press.
    Input::PressBack();
    h.RunFrames(2);
    EXPECT_TRUE(probe.seen) << "with no screen over it, the game gets Back";
    Platform().games = &h.games;
}

TEST_F(LocalGames, AnAnswerAfterTheClientIsGoneIsDropped) {
    bool called = false;
    {
        // The client is destroyed before a single frame has run, with its answer still waiting.
        // The frames after the scope are the answer's chance to arrive, and it must not.
        LocalGamesServices games(std::nullopt, {.dialogAnswer = true});
        games.SignIn(false, [&](bool) { called = true; });
    }
    h.RunFrames(2);
    EXPECT_FALSE(called);
}

TEST(AnalyticsFile, AppendsOneJsonLinePerHitWithAValueOnlyWhenItHasOne) {
    TempDir dir;
    const auto file = dir.Path() / "analytics.jsonl";
    {
        AnalyticsFile analytics(file);
        analytics.LogEvent({"Track", "firstOpen", std::nullopt});
        // The lone \xff is not valid UTF-8, and nlohmann's dump throws on such text by default.
        // The line must still be written, with the bad byte replaced by U+FFFD, which is EF BF BD
        // in the check below.
        analytics.LogEvent({"Game", "Ván \xff", 30});
    }
    // A second writer on the same path has to append: had it truncated the file, one line would be
    // left and not three.
    AnalyticsFile(file).LogEvent({"Ads", "video", std::nullopt});
    const auto lines = JsonLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["category"], "Track");
    EXPECT_EQ(lines[0]["action"], "firstOpen");
    EXPECT_FALSE(lines[0].contains("value"));
    EXPECT_TRUE(lines[0]["time"].get<std::string>().ends_with("Z"));
    EXPECT_EQ(lines[1]["value"], 30);
    EXPECT_EQ(lines[1]["action"], "Ván \xEF\xBF\xBD") << "bytes that are not UTF-8 become a replacement character";
    EXPECT_EQ(lines[2]["action"], "video");
}

TEST_F(ServicesTest, AFreshDataDirectoryRecordsTheFirstLaunchInItsAnalyticsFile) {
    TempDir dir;
    {
        // Installed before Load so that the first launch is recorded by these services. The inner
        // scope then destroys them, which must put the harness's services back on the platform.
        DesktopServices desktop({.dataDir = dir.Path()});
        desktop.Install();
        Load();
        h.RunFrames(1);
        LumoSDK::instance->TrackLevelCompleted(1);
        h.engine().LoadScene([] {}); // the scene ends before the services it used
    }
    const auto lines = JsonLines(dir.Path() / "analytics.jsonl");
    // Exactly two lines, the first launch and the finished level, so nothing else was recorded
    // along the way.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["action"], "firstOpen");
    EXPECT_EQ(lines[1]["action"], "Game Count:1");
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "games.db"));
    EXPECT_EQ(Platform().ads, &h.ads) << "the harness's services are back";
}

// A player's run: no ad network is configured, so nothing of an ad ever appears and a video
// request is answered at once with no reward, which sends the broke player on to the donation.
TEST_F(ServicesTest, WithoutTheSimulatorAskedForNoAdIsEverShown) {
    DesktopServices desktop({});
    desktop.Install();
    EXPECT_EQ(Platform().ads, nullptr);
    Load();
    // Both waits are gone through first, the loading time and the interstitial pause, so neither
    // can be the reason why no ad appears.
    h.RunFor(2);
    h.AdvanceRealTime(AdsManager::kInterstitialPause);
    LumoSDK::instance->ShowFullScreen();
    std::vector<bool> answers;
    LumoSDK::instance->ShowVideoReward([&](bool rewarded) { answers.push_back(rewarded); });
    h.RunFrames(2);
    EXPECT_THAT(answers, ElementsAre(false));
    EXPECT_FALSE(LumoSDK::instance->IsVideoRewardReady());
    // These are the root names that the simulator tests find when an ad is up, so finding none of
    // them here means something.
    for (const char* screen : {"BannerAd", "InterstitialAd", "RewardedVideoAd"})
        EXPECT_EQ(Screen(h, screen), nullptr) << screen;
    EXPECT_THAT(h.log.LinesAtLeast(LogLevel::Warning), IsEmpty()) << "no ads is how a player's run is, not a fault";
    // desktop is a local, so the scene that uses it is ended before it goes.
    h.engine().LoadScene([] {});
}

TEST(DesktopServicesAds, TheSimulatorIsTheNetworkOnlyWhenAskedFor) {
    DesktopServicesSettings settings;
    const std::vector<const char*> args{"--ad-simulator"};
    std::string refusal;
    // The result is the number of arguments used up: 1 for a flag that stands alone.
    ASSERT_EQ(ParseDesktopServicesFlag(args, 0, settings, refusal), 1);
    DesktopServices desktop(settings);
    desktop.Install();
    // Checked first, as two null pointers would pass the comparison that follows.
    ASSERT_NE(desktop.ads(), nullptr);
    EXPECT_EQ(Platform().ads, desktop.ads());
}

struct AddressCase {
    // Becomes the test's name through NamedAfterWhat.
    const char* what;
    std::string url;
    std::string opened;
};

class DesktopAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(DesktopAddress, StoreLinksBecomeTheStoresWebPage) {
    EXPECT_EQ(DesktopAddressFor(GetParam().url), GetParam().opened);
}

// Only a details link with an id is rewritten. A web page and a market search come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Links, DesktopAddress,
    ::testing::Values(AddressCase{"StoreLink", "market://details?id=vn.example.poker",
                                  "https://play.google.com/store/apps/details?id=vn.example.poker"},
                      AddressCase{"WebPage", "https://example.org/page", "https://example.org/page"},
                      AddressCase{"OtherMarketLink", "market://search?q=poker", "market://search?q=poker"}),
    NamedAfterWhat{});

TEST(StoreLinkDevice, OpensTheWebPageThroughTheDeviceItWraps) {
    FakeDevice inner;
    // Holds on to inner, which is declared first and so outlives it.
    StoreLinkDevice device(inner);
    device.OpenUrl("market://details?id=vn.example.poker");
    EXPECT_THAT(inner.openedUrls, ElementsAre("https://play.google.com/store/apps/details?id=vn.example.poker"));
}

// A flag line and what it leaves in the settings.
struct FlagCase {
    const char* what;
    std::vector<const char*> args;
    // How many arguments the parser used: 2 for a flag and its value, 0 for a flag it does not
    // know, -1 for one it refuses, in which case refusal holds the line to print.
    int taken;
    std::string refusal = ""; // the line a refused flag gives
};

class ServicesFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(ServicesFlags, TakeTheirValueOrRefuseItSayingWhichAndWhy) {
    DesktopServicesSettings desktop;
    ServicesSettings run = ServicesSettings::Build();
    const auto& args = GetParam().args;
    std::string refusal;
    const int desktopTaken = ParseDesktopServicesFlag(args, 0, desktop, refusal);
    // The second parser is tried only when the first returned 0. A refusal, -1, counts as an
    // answer, so the second cannot overwrite its message.
    const int runTaken = desktopTaken != 0 ? 0 : ParseServicesFlag(args, 0, run, refusal);
    EXPECT_EQ(desktopTaken != 0 ? desktopTaken : runTaken, GetParam().taken);
    EXPECT_EQ(refusal, GetParam().refusal);
}

// The edges worth keeping: 1e39 lies above the largest float, about 3.4e38, and 1e-45 below the
// smallest, about 1.4e-45, so both are plain decimals that still cannot be stored. The seed's
// upper limit is 2^64 - 1. An empty value is quoted in the message so that it can be seen. The
// last case must return 0 with no message, which leaves the flag free for another parser.
INSTANTIATE_TEST_SUITE_P(
    Flags, ServicesFlags,
    ::testing::Values(
        FlagCase{"LoadDelay", {"--ad-load-delay", "2.5"}, 2},
        FlagCase{"NegativeDelay",
                 {"--ad-load-delay", "-1"},
                 -1,
                 "--ad-load-delay -1: a number of seconds cannot be negative"},
        FlagCase{"FillRate", {"--ad-fill-rate", "0.8"}, 2},
        FlagCase{"FillRateAboveOne", {"--ad-fill-rate", "1.5"}, -1, "--ad-fill-rate 1.5: a share lies from 0 to 1"},
        FlagCase{
            "FillRateBelowAFloat", {"--ad-fill-rate", "1e-45"}, -1, "--ad-fill-rate 1e-45: too close to 0 for a float"},
        FlagCase{"DelayBeyondAFloat", {"--ad-load-delay", "1e39"}, -1, "--ad-load-delay 1e39: too large for a float"},
        FlagCase{"FailureRateNotANumber",
                 {"--ad-failure-rate", "often"},
                 -1,
                 "--ad-failure-rate often: not a plain decimal number"},
        FlagCase{"AutoCloseEmpty", {"--ad-auto-close", ""}, -1, "--ad-auto-close \"\": not a plain decimal number"},
        FlagCase{"MissingValue", {"--ad-video-seconds"}, -1, "--ad-video-seconds needs a value"},
        FlagCase{
            "SeedNegative", {"--ad-seed", "-3"}, -1, "--ad-seed -3: not a whole number from 0 to 18446744073709551615"},
        FlagCase{"SignIn", {"--sign-in", "refuse"}, 2},
        FlagCase{"SignInOther", {"--sign-in", "maybe"}, -1, "--sign-in maybe: not one of accept, refuse"},
        FlagCase{"Server", {"--more-apps-server", "http://127.0.0.1:8080"}, 2},
        FlagCase{"ServerNotWeb",
                 {"--more-apps-server", "file:///tmp"},
                 -1,
                 "--more-apps-server file:///tmp: not an http or https address"},
        FlagCase{"PackageId", {"--store-package-id", "vn.example.poker"}, 2},
        FlagCase{"HostilePackageId",
                 {"--store-package-id", "vn.x&id=y"},
                 -1,
                 "--store-package-id vn.x&id=y: not an id of letters, digits, '_' and '.'"},
        FlagCase{"LeaderboardMissing", {"--leaderboard-id"}, -1, "--leaderboard-id needs a value"},
        FlagCase{"NotOurs", {"--seed", "4"}, 0}),
    NamedAfterWhat{});

} // namespace
