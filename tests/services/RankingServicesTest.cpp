/*
 * Tests RankingGamesServices against scripted HTTP answers, from a reported score through the
 * requests to the lines on the leaderboard screen. A report is queued; the client registers the
 * player if it holds no registration, then posts the score with the secret as bearer. Success or a
 * 400 clears the queued score, while a lost connection keeps it for a retry. Start() plays one run
 * of the game, and the directory and the request history outlast it, so a test can restart the
 * client and see what it kept. Answers have to be scripted before the frames that send the
 * requests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/desktop/DesktopScreens.h"
#include "platform/desktop/RankingGamesServices.h"
#include "tests/desktop/TempDir.h"
#include "tests/support/Harness.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

constexpr const char* kServer = "http://ranking.test";
// The tests expect these exact addresses, and the fake's answers are registered under them, so a
// change to a path or query in the client has to be made here too.
constexpr const char* kPlayers = "http://ranking.test/v1/players";
constexpr const char* kScores = "http://ranking.test/v1/boards/HighScore/scores";
constexpr const char* kTop = "http://ranking.test/v1/boards/HighScore?period=all&limit=10";
// The 7 in the path is the player id that ServeTheService hands out; limit=3 asks for the player
// and their neighbours, such as ranks 56, 57 and 58.
constexpr const char* kAround = "http://ranking.test/v1/boards/HighScore/around/7?period=all&limit=3";
constexpr const char* kSecret = "5ec2e7";

// Builds the body of a board answer from rows of rank, id, name and score. Starting from
// json::array() makes an empty list come out as {"entries":[]}, where a default json value would
// give null.
std::string Entries(const std::vector<std::tuple<int, int, std::string, int>>& rows) {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& [rank, id, name, score] : rows)
        entries.push_back({{"rank", rank}, {"id", id}, {"name", name}, {"score", score}});
    return nlohmann::json{{"entries", entries}}.dump();
}

// The ranking service's client over a local board whose player has signed in, the service's
// answers scripted on the harness's HTTP fake.
class RankingServices : public ::testing::Test {
protected:
    Harness h{[] {}};
    TempDir dir;
    // Declared before ranking, which is built on it, so that it is destroyed after ranking; dir
    // outlives both.
    std::unique_ptr<LocalGamesServices> local;
    std::unique_ptr<RankingGamesServices> ranking;

    void SetUp() override { Start(); }

    // A run of the game on `dir`: what an earlier one left there is found again.
    void Start() {
        // The old client goes first, because the next line destroys the local services it was
        // built on.
        ranking.reset();
        local = std::make_unique<LocalGamesServices>(dir.Path(), LocalGamesSettings{.dialogAnswer = true});
        ranking = std::make_unique<RankingGamesServices>(
            RankingSettings{.server = kServer, .board = "HighScore", .dataDir = dir.Path()}, *local);
        ranking->Initialize();
        ranking->SignIn(false, [](bool) {});
        h.RunFrames(1);
        // When this fails in SetUp the test body does not run; when a test calls Start again, a
        // failure only leaves Start.
        ASSERT_TRUE(ranking->IsSignedIn());
    }

    // Scripts a working service: registering gives id 7 and the secret, and scores are accepted.
    // Calling it again after a failure or an error answer puts the working answers back.
    void ServeTheService() {
        h.http.Serve(HttpMethod::Post, kPlayers, R"({"id":7,"secret":")" + std::string(kSecret) + R"("})", 201);
        h.http.Serve(HttpMethod::Post, kScores, R"({"all":1,"week":1,"day":1})");
    }

    // The calls that reached the service so far, as "METHOD url body".
    std::vector<std::string> Calls() const {
        // Covers the requests since the harness was made, so those from before a second Start are
        // still counted. A request without a body ends at its address.
        std::vector<std::string> calls;
        for (const HttpRequest& request : h.http.Requests())
            calls.push_back(std::string(HttpMethodName(request.method)) + " " + request.url +
                            (request.body.empty() ? "" : " " + request.body));
        return calls;
    }

    // One frame is enough for a registered player's score to be sent and answered. A first report
    // must register as well, so tests run two more frames after it.
    void Report(std::int64_t score) {
        ranking->ReportScore("HighScore", score, [](bool) {});
        h.RunFrames(1);
    }

    // The lines of the leaderboard screen now over the game; empty when none is.
    std::vector<std::string> BoardLines() {
        // ScreenLine gives null past the last line, which ends the inner loop.
        std::vector<std::string> lines;
        for (GameObject* root : h.engine().Roots())
            if (root->name == "LeaderboardScreen" && root->activeSelf())
                if (DesktopScreen* screen = root->GetComponent<DesktopScreen>())
                    for (int i = 0; Text* line = ScreenLine(*screen, i); ++i)
                        lines.push_back(line->text);
        return lines;
    }
};

TEST_F(RankingServices, RegistersOnceAndSendsEveryReportWithTheBearerAlone) {
    ServeTheService();
    Report(500);
    h.RunFrames(2);
    Report(800);
    h.RunFrames(2);
    EXPECT_THAT(Calls(), ElementsAre(std::string("POST ") + kPlayers + R"( {"name":"Người chơi"})",
                                     std::string("POST ") + kScores + R"( {"score":500})",
                                     std::string("POST ") + kScores + R"( {"score":800})"));
    EXPECT_EQ(h.http.Requests()[0].bearer, "") << "registering needs no secret";
    EXPECT_EQ(h.http.Requests()[1].bearer, kSecret);
    EXPECT_EQ(ranking->PendingScore("HighScore"), std::nullopt);
    for (const std::string& line : h.LogLines())
        EXPECT_EQ(line.find(kSecret), std::string::npos) << "the secret is never logged: " << line;
}

TEST_F(RankingServices, NoScoreOfZeroOrLessIsQueued) {
    ServeTheService();
    Report(0);
    Report(-40);
    // Not even a registration goes out, since nothing was queued that would need one.
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_EQ(ranking->PendingScore("HighScore"), std::nullopt);
}

TEST_F(RankingServices, AServiceAwayIsTriedAgainLaterAndLaterKeepingOnlyTheBestScore) {
    h.http.Fail(kPlayers, "could not connect");
    Report(900);
    ASSERT_EQ(Calls().size(), 1u);
    // Write F for kFirstRetrySeconds. This stops at about F - 0.1 after the failure, just before
    // the retry; the 0.2 further down passes F and brings the second call.
    h.RunFor(RankingGamesServices::kFirstRetrySeconds - 0.1f);
    Report(300);
    EXPECT_EQ(Calls().size(), 1u) << "a new report waits for the retry";
    EXPECT_EQ(ranking->PendingScore("HighScore"), 900) << "a lower score does not replace the best";
    h.RunFor(0.2f);
    EXPECT_EQ(Calls().size(), 2u) << "tried again after the first wait";
    // Reaches about 3F - 0.1. The second wait is 2F, so the third call is due near F + 2F = 3F and
    // must not have come yet.
    h.RunFor(2 * RankingGamesServices::kFirstRetrySeconds - 0.2f);
    EXPECT_EQ(Calls().size(), 2u) << "the second wait is twice as long";
    // Replaces 900 in the queue but does not bring the retry forward; the third call comes when
    // the wait runs out.
    Report(1200);
    h.RunFor(0.4f);
    EXPECT_EQ(Calls().size(), 3u);
    EXPECT_EQ(ranking->PendingScore("HighScore"), 1200);

    ServeTheService();
    // The third wait has doubled again to 4F.
    h.RunFor(4 * RankingGamesServices::kFirstRetrySeconds + 0.2f);
    const std::vector<std::string> calls = Calls();
    // The calls before these two are the failed registrations. A single score of 1200 shows that
    // 900 and 300 were never sent.
    EXPECT_THAT(std::vector(calls.end() - 2, calls.end()),
                ElementsAre(std::string("POST ") + kPlayers + R"( {"name":"Người chơi"})",
                            std::string("POST ") + kScores + R"( {"score":1200})"))
        << "back, the service gets the best score alone";
    EXPECT_EQ(ranking->PendingScore("HighScore"), std::nullopt);
}

TEST_F(RankingServices, TheWaitsStopGrowingAtTheLongest) {
    h.http.Fail(kPlayers, "could not connect");
    Report(900);
    // Two hours of failures let the doubling reach its limit. A window one second longer than the
    // longest wait must then hold exactly one attempt.
    h.RunFor(2 * 60 * 60);
    const std::size_t calls = Calls().size();
    h.RunFor(RankingGamesServices::kLastRetrySeconds + 1);
    EXPECT_EQ(Calls().size(), calls + 1);
}

TEST_F(RankingServices, ARestartSendsWhatTheLastRunQueuedWithItsRegistration) {
    ServeTheService();
    Report(500);
    h.RunFrames(2);
    // Only the score address fails here. The player is already registered, so 2500 is what stays
    // queued for the next run.
    h.http.Fail(kScores, "could not connect");
    Report(2500);
    ASSERT_EQ(ranking->PendingScore("HighScore"), 2500);

    ServeTheService();
    Start();
    // The new client has sent nothing to register with; it knows the player from the file in dir.
    EXPECT_TRUE(ranking->Registered());
    h.RunFrames(2);
    EXPECT_EQ(Calls().back(), std::string("POST ") + kScores + R"( {"score":2500})");
    EXPECT_EQ(h.http.Requests().back().bearer, kSecret);
    const std::vector<std::string> calls = Calls();
    // The count spans both runs, because the harness and its requests outlive Start.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("POST ") + kPlayers + R"( {"name":"Người chơi"})"), 1)
        << "registered once, in the first run";
    EXPECT_EQ(ranking->PendingScore("HighScore"), std::nullopt);
}

TEST_F(RankingServices, AnUnusableStateFileMeansRegisteringAgainNotACrash) {
    ServeTheService();
    Report(500);
    h.RunFrames(2);
    // In turn: an empty file, an array where an object belongs, an object with values of the wrong
    // types, and JSON that breaks off.
    for (const char* text : {"", "[1,2]", R"({"id":"seven","secret":5,"pending":{"HighScore":"x"}})", "{\"id\":"}) {
        SCOPED_TRACE(text);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Start reads it.
        std::ofstream(dir.Path() / "ranking.json", std::ios::trunc) << text;
        Start();
        EXPECT_FALSE(ranking->Registered());
        EXPECT_EQ(ranking->PendingScore("HighScore"), std::nullopt);
    }
}

TEST_F(RankingServices, APlayerTheServiceForgotRegistersAgain) {
    ServeTheService();
    Report(500);
    h.RunFrames(2);
    // A 401 drops the registration but not the score: 700 stays queued and is sent once the player
    // has registered again.
    h.http.Serve(HttpMethod::Post, kScores, R"({"error":"unknown secret"})", 401);
    Report(700);
    EXPECT_FALSE(ranking->Registered());
    ServeTheService();
    h.RunFor(RankingGamesServices::kFirstRetrySeconds + 0.2f);
    EXPECT_EQ(Calls().back(), std::string("POST ") + kScores + R"( {"score":700})");
    EXPECT_EQ(ranking->PendingScore("HighScore"), std::nullopt);
}

TEST_F(RankingServices, ARefusedScoreIsDroppedNotSentForever) {
    ServeTheService();
    Report(500);
    h.RunFrames(2);
    // Unlike a 401 or a lost connection, a 400 removes the score from the queue, as sending it
    // again would be refused again.
    h.http.Serve(HttpMethod::Post, kScores, R"({"error":"score out of range"})", 400);
    Report(900);
    EXPECT_EQ(ranking->PendingScore("HighScore"), std::nullopt);
    h.RunFor(60);
    // One registration and the scores 500 and 900; a minute later there is still no fourth call.
    EXPECT_EQ(Calls().size(), 3u);
}

TEST_F(RankingServices, TheBoardShowsTheTopWithThePlayerMarked) {
    ServeTheService();
    Report(500);
    h.RunFrames(2);
    // Both answers hold the same two rows. The player, id 7, is already within the top, so no row
    // is shown twice.
    h.http.Serve(kTop, Entries({{1, 3, "Lan", 9000}, {2, 7, "Người chơi", 500}}));
    h.http.Serve(kAround, Entries({{1, 3, "Lan", 9000}, {2, 7, "Người chơi", 500}}));
    ranking->ShowLeaderboard();
    // Read before any frame has run, so the answers cannot be in yet.
    EXPECT_THAT(BoardLines(), ElementsAre("Đang tải…"));
    h.RunFrames(2);
    EXPECT_THAT(BoardLines(), ElementsAre("1.  Lan  9000", "2.  Người chơi  500  (bạn)"));
}

TEST_F(RankingServices, ANameTooLongForAPhonesScreenIsCutWithAnEllipsis) {
    ServeTheService();
    h.http.Serve(kTop, Entries({{1, 3, "Nguyễn Thị Phương Thảo Vy", 9000},
                                {2, 4, "Trần Thị Phương", 800},
                                {3, 5, "Lê Thị Phươ", 700}}));
    ranking->ShowLeaderboard();
    h.RunFrames(2);
    // The two cut names keep 11 characters before the ellipsis, while "Lê Thị Phươ" has exactly 11
    // and stays whole. Characters are counted, not UTF-8 bytes: that uncut name takes more bytes
    // than the kept part of the second one.
    EXPECT_THAT(BoardLines(), ElementsAre("1.  Nguyễn Thị …  9000", "2.  Trần Thị Ph…  800", "3.  Lê Thị Phươ  700"));
}

TEST_F(RankingServices, APlayerBelowTheTopSeesTheTopThenTheirOwnRankAndNeighbours) {
    ServeTheService();
    Report(500);
    h.RunFrames(2);
    // Ten rows with ids 101 to 110, none of them the player's 7, and scores from 9999 down to
    // 9990.
    std::vector<std::tuple<int, int, std::string, int>> top;
    for (int rank = 1; rank <= 10; ++rank)
        top.emplace_back(rank, 100 + rank, "P" + std::to_string(rank), 10000 - rank);
    h.http.Serve(kTop, Entries(top));
    h.http.Serve(kAround, Entries({{56, 40, "Hoa", 600}, {57, 7, "Người chơi", 500}, {58, 41, "Minh", 400}}));
    ranking->ShowLeaderboard();
    h.RunFrames(2);
    // Only six of the ten top rows are kept, so that with the gap line and the three neighbours
    // the screen holds 6 + 1 + 3 = 10 lines.
    EXPECT_THAT(BoardLines(), ElementsAreArray({"1.  P1  9999", "2.  P2  9998", "3.  P3  9997", "4.  P4  9996",
                                                "5.  P5  9995", "6.  P6  9994", "…", "56.  Hoa  600",
                                                "57.  Người chơi  500  (bạn)", "58.  Minh  400"}));
}

TEST_F(RankingServices, ABoardThatCannotBeReadShowsWhySoAndTheLocalBoard) {
    ServeTheService();
    Report(500);
    Report(800);
    h.RunFrames(2);
    h.http.Fail(kTop, "could not connect");
    h.http.Fail(kAround, "could not connect");
    ranking->ShowLeaderboard();
    h.RunFrames(2);
    // Reports also reach the local board, which keeps one row for the player with the better
    // score, 800 rather than 500.
    EXPECT_THAT(BoardLines(), ElementsAre(RankingGamesServices::kUnreachable, "1.  Người chơi  800"));
}

TEST_F(RankingServices, ABoardClosedWhileLoadingStaysClosed) {
    ServeTheService();
    h.http.Serve(kTop, Entries({}));
    ranking->ShowLeaderboard();
    // The screen is destroyed while its request is still open; the answer arriving in the next
    // frames must not bring it back.
    for (GameObject* root : h.engine().Roots())
        if (root->name == "LeaderboardScreen") Destroy(root);
    h.RunFrames(3);
    EXPECT_THAT(BoardLines(), IsEmpty());
}

} // namespace
