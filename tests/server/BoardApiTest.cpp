/*
 * Tests the board service end to end: each case starts a BoardService on its own store and a free
 * port, with its listener in a second thread, and talks to it through an HTTP client. Send turns
 * each answer into a status and parsed JSON, and Register, Report and Board build on it, so the
 * cases read as players, scores and rows. The service takes its time from a clock the fixture
 * holds, which stands still until a case moves it with At. Days, weeks and the per-minute limits
 * are therefore tested without waiting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include <pqxx/pqxx>

#include "server/BoardService.h"
#include "server/PostgresBoardStore.h"
#include "server/SqliteBoardStore.h"
#include "tests/desktop/TempDir.h"

// The service's API, spoken over HTTP on loopback as the game and curl speak it, against each
// database: the same cases on SQLite and on a real PostgreSQL (tests/server/postgres.sh).
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// 2027-01-04 is a Monday: the first day of a week.
constexpr auto kMonday = std::chrono::sys_days{std::chrono::year{2027} / 1 / 4};

enum class Database { Sqlite, Postgres };

// The server's URL is the first line of the file the variable names, and stays empty when there is
// no such file. SetUp then skips the PostgreSQL cases instead of failing them.
std::string PostgresUrl() {
    const char* file = std::getenv("POKER_TEST_POSTGRES_URL_FILE");
    std::ifstream in(file ? file : "");
    std::string url;
    std::getline(in, url);
    return url;
}

class BoardApi : public testing::TestWithParam<Database> {
protected:
    void SetUp() override {
        // kMonday is midnight in UTC, so any local time worked out in this process has to be UTC
        // as well for the days and weeks to turn where the cases expect.
        setenv("TZ", "UTC", 1);
        tzset();
        if (GetParam() == Database::Sqlite) {
            store_ = std::make_unique<SqliteBoardStore>(dir_.Path() / "boards.db");
        } else {
            const std::string server = PostgresUrl();
            // The skip returns from SetUp before service_ is made, yet GoogleTest still calls
            // TearDown, which is why that checks for null.
            if (server.empty()) GTEST_SKIP() << "no PostgreSQL for the tests (tests/server/postgres.sh found none)";
            store_ = std::make_unique<PostgresBoardStore>(NewDatabase(server), std::vector<std::string>{});
        }
        ServiceSettings settings;
        settings.allowedOrigin = "http://127.0.0.1:8080";
        // Low enough for a case to reach in a few requests. The limit per address is ten times
        // higher, since all the players of a case share the loopback address and must meet their
        // own limit first.
        settings.playerReportsPerMinute = 5;
        settings.addressReportsPerMinute = 50;
        settings.now = [this] { return now_.load(); };
        service_ = std::make_unique<BoardService>(*store_, settings);
        // Port 0 lets the system pick a free one, so cases running at once don't collide. Binding
        // comes before the thread starts, so the port is known by the time the client is made.
        port_ = service_->Bind("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        serving_ = std::thread([this] { service_->Listen(); });
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        // Waits for the listener, for 200 tries with 5 ms between them. Any answer ends the wait,
        // an error status included, because only a failed connection makes the result false.
        for (int i = 0; i < 200 && !client_->Get("/v1/boards/x"); ++i)
            std::this_thread::sleep_for(5ms);
    }
    void TearDown() override {
        if (!service_) return;
        // Listen has to return before the thread can be joined, so the stop comes first.
        service_->Stop();
        serving_.join();
    }

    // A database of this case's own on the tests' server, since the cases run at once.
    std::string NewDatabase(const std::string& server) {
        // The process id keeps cases in separate processes apart. An id can come round again, so a
        // database left under the same name is dropped first.
        database_ = "boards_" + std::to_string(::getpid());
        pqxx::connection connection(server);
        // PostgreSQL refuses to create or drop a database inside a transaction block, hence
        // nontransaction. Each one is a temporary that ends with its statement, which frees the
        // connection for the next.
        pqxx::nontransaction(connection).exec("DROP DATABASE IF EXISTS " + database_);
        pqxx::nontransaction(connection).exec("CREATE DATABASE " + database_);
        // Swaps the database in the URL and keeps its parameters: "/postgres?a=b" becomes
        // "/boards_123?a=b". The URL has to contain "/postgres?" for this to work.
        const auto slash = server.find("/postgres?");
        return server.substr(0, slash) + "/" + database_ + server.substr(slash + std::string("/postgres").size());
    }

    // A status of 0 means that no HTTP answer came at all.
    struct Reply {
        int status = 0;
        json body;
    };
    // Sends one request, with the headers for the secret and the origin only when these aren't
    // empty. A method other than GET or PUT goes out as a POST.
    Reply Send(const std::string& method, const std::string& path, const std::string& body = "",
               const std::string& secret = "", const std::string& origin = "") {
        httplib::Headers headers;
        if (!secret.empty()) headers.emplace("Authorization", "Bearer " + secret);
        if (!origin.empty()) headers.emplace("Origin", origin);
        httplib::Result result = method == "GET"   ? client_->Get(path.c_str(), headers)
                                 : method == "PUT" ? client_->Put(path.c_str(), headers, body, "application/json")
                                                   : client_->Post(path.c_str(), headers, body, "application/json");
        if (!result) return {};
        // Parsing doesn't throw here: a body that isn't JSON becomes a discarded value, and the
        // status can still be checked.
        return {result->status, json::parse(result->body, nullptr, false)};
    }

    struct Player {
        std::int64_t id;
        std::string secret;
    };
    Player Register(const std::string& name) {
        const Reply reply = Send("POST", "/v1/players", json{{"name", name}}.dump());
        EXPECT_EQ(reply.status, 201) << reply.body;
        return {reply.body.value("id", std::int64_t{0}), reply.body.value("secret", std::string())};
    }
    Reply Report(const Player& player, std::int64_t score, const std::string& board = "HighScore") {
        return Send("POST", "/v1/boards/" + board + "/scores", json{{"score", score}}.dump(), player.secret);
    }
    // "name score" for each entry of a board read, best first.
    std::vector<std::string> Board(const std::string& path) {
        const Reply reply = Send("GET", path);
        EXPECT_EQ(reply.status, 200) << path << " " << reply.body;
        // A row starts with the rank the service gave, as in "1 Minh 7000", so the expected lists
        // check the ranks along with the order.
        std::vector<std::string> rows;
        for (const json& entry : reply.body.value("entries", json::array()))
            rows.push_back(std::to_string(entry.value("rank", 0)) + " " + entry.value("name", std::string()) + " " +
                           std::to_string(entry.value("score", std::int64_t{0})));
        return rows;
    }

    void At(std::chrono::system_clock::time_point when) { now_ = when; }

    // Members are destroyed in reverse order: service_ goes before the clock and the store it was
    // given, and dir_, which holds the SQLite file, goes after both.
    TempDir dir_;
    std::string database_;
    std::unique_ptr<BoardStore> store_;
    // Atomic because the service's threads read the clock while a case moves it. It starts at noon
    // on the Monday.
    std::atomic<std::chrono::system_clock::time_point> now_{kMonday + 12h};
    std::unique_ptr<BoardService> service_;
    std::thread serving_;
    int port_ = 0;
    std::unique_ptr<httplib::Client> client_;
};

} // namespace

TEST_P(BoardApi, KeepsOnlyEachPlayersBestAndListsTheBestFirst) {
    const Player lan = Register("Lan"), minh = Register("Minh"), an = Register("An");
    EXPECT_EQ(Report(lan, 5000).body, (json{{"all", 5000}, {"week", 5000}, {"day", 5000}}));
    // The answer gives the player's bests after the report and not the score just sent, so 300
    // after 5000 changes nothing.
    EXPECT_EQ(Report(lan, 300).body, (json{{"all", 5000}, {"week", 5000}, {"day", 5000}}));
    Report(minh, 7000);
    Report(an, 5000); // a tie with Lan, who was there first
    EXPECT_EQ(Board("/v1/boards/HighScore"), (std::vector<std::string>{"1 Minh 7000", "2 Lan 5000", "3 An 5000"}));
    EXPECT_EQ(Board("/v1/boards/HighScore?limit=2"), (std::vector<std::string>{"1 Minh 7000", "2 Lan 5000"}));
    // A board that nobody has reported to reads as an empty list with status 200, which Board
    // checks, and not as an error.
    EXPECT_TRUE(Board("/v1/boards/OtherBoard").empty());
}

TEST_P(BoardApi, DayAndWeekBoardsStartAgainAtTheirPeriod) {
    const Player lan = Register("Lan"), minh = Register("Minh");
    Report(lan, 5000);
    // The last minute of Monday, so the next step crosses midnight by the clock alone.
    At(kMonday + 23h + 59min);
    Report(minh, 900);
    At(kMonday + 24h); // Tuesday: a new day, the same week
    EXPECT_TRUE(Board("/v1/boards/HighScore?period=day").empty());
    // Each period keeps its own best: 300 is the first score of Tuesday and counts there, though
    // it is far below the 5000 of the week.
    EXPECT_EQ(Report(lan, 300).body, (json{{"all", 5000}, {"week", 5000}, {"day", 300}}));
    EXPECT_EQ(Board("/v1/boards/HighScore?period=day"), (std::vector<std::string>{"1 Lan 300"}));
    EXPECT_EQ(Board("/v1/boards/HighScore?period=week"), (std::vector<std::string>{"1 Lan 5000", "2 Minh 900"}));
    At(kMonday + 7 * 24h - 1s); // Sunday night: still the week
    EXPECT_EQ(Board("/v1/boards/HighScore?period=week").size(), 2u);
    At(kMonday + 7 * 24h); // the next Monday
    EXPECT_TRUE(Board("/v1/boards/HighScore?period=week").empty());
    // In the new week 100 is Minh's best for the week and the day, while the best of all time
    // stays 900.
    EXPECT_EQ(Report(minh, 100).body, (json{{"all", 900}, {"week", 100}, {"day", 100}}));
    EXPECT_EQ(Board("/v1/boards/HighScore?period=all"), (std::vector<std::string>{"1 Lan 5000", "2 Minh 900"}));
}

TEST_P(BoardApi, AroundAPlayerKeepsThePlayerInTheMiddleButAtTheEnds) {
    std::vector<Player> players;
    for (int i = 1; i <= 9; ++i) {
        players.push_back(Register("P" + std::to_string(i)));
        Report(players.back(), 1000 - 100 * i); // P1 900 ... P9 100
    }
    // Players are numbered from 1 as in their names, hence the index one lower.
    const auto around = [&](int who, int limit) {
        return Board("/v1/boards/HighScore/around/" + std::to_string(players[who - 1].id) +
                     "?limit=" + std::to_string(limit));
    };
    // With a limit of 3 there is one neighbour on each side. With 4 the odd one goes below, giving
    // ranks 4 to 7. At either end the window shifts to stay full, so rank 1 gets 1 to 3 and rank 9
    // gets 7 to 9.
    EXPECT_EQ(around(5, 3), (std::vector<std::string>{"4 P4 600", "5 P5 500", "6 P6 400"}));
    EXPECT_EQ(around(5, 4), (std::vector<std::string>{"4 P4 600", "5 P5 500", "6 P6 400", "7 P7 300"}));
    EXPECT_EQ(around(1, 3), (std::vector<std::string>{"1 P1 900", "2 P2 800", "3 P3 700"}));
    EXPECT_EQ(around(9, 3), (std::vector<std::string>{"7 P7 300", "8 P8 200", "9 P9 100"}));
    EXPECT_EQ(around(2, 20).size(), 9u);
    // A tie is ranked by who registered first, around a player as on the top list.
    const Player late = Register("Late");
    // Late ties with P5 at 500 and lands behind it at rank 6, which pushes P6 from 6 to 7.
    Report(late, 500);
    EXPECT_EQ(Board("/v1/boards/HighScore/around/" + std::to_string(late.id) + "?limit=3"),
              (std::vector<std::string>{"5 P5 500", "6 Late 500", "7 P6 400"}));
    // A player who climbs past others moves every rank between, counted by the buckets of scores.
    Report(players[8], 850); // P9, from the bottom to second
    // 850 falls between P1's 900 and P2's 800. The seven players from P2 to P8 and Late all move
    // down by one, so P8, the last, is now tenth.
    EXPECT_EQ(around(1, 3), (std::vector<std::string>{"1 P1 900", "2 P9 850", "3 P2 800"}));
    EXPECT_EQ(around(8, 2), (std::vector<std::string>{"9 P7 300", "10 P8 200"}));
    // A player who exists but has no score gets an empty list with status 200.
    const Player idle = Register("Idle");
    EXPECT_TRUE(Board("/v1/boards/HighScore/around/" + std::to_string(idle.id)).empty());
}

TEST_P(BoardApi, NamesAreNormalisedAndRenamedByTheirPlayerOnly) {
    const Player lan = Register("  La\xCC\x81n  "); // "Lán" sent decomposed, with spaces round it
    Report(lan, 100);
    // The spaces are gone and the letter with its combining accent has become one character, two
    // bytes in UTF-8.
    EXPECT_EQ(Board("/v1/boards/HighScore"), (std::vector<std::string>{"1 L\xC3\xA1n 100"}));
    const Player minh = Register("Minh");
    EXPECT_EQ(Send("PUT", "/v1/players/" + std::to_string(lan.id) + "/name", R"({"name":"Hùng"})", lan.secret).status,
              200);
    // The secret is valid but belongs to another player, so the answer is 403 and not the 401 that
    // a missing or unknown secret gets.
    EXPECT_EQ(Send("PUT", "/v1/players/" + std::to_string(lan.id) + "/name", R"({"name":"X"})", minh.secret).status,
              403);
    // The row already on the board shows the new name and keeps its score, and the refused "X"
    // left no trace.
    EXPECT_EQ(Board("/v1/boards/HighScore"), (std::vector<std::string>{"1 Hùng 100"}));
}

// One request that must be refused. withSecret sends it with Lan's secret, otherwise it carries
// none.
struct Refusal {
    const char* what;
    std::string method, path, body;
    bool withSecret;
    int status;
};

TEST_P(BoardApi, RefusesWhatItCannotTakeWithAStatusAndAReason) {
    const Player lan = Register("Lan");
    const std::string scores = "/v1/boards/HighScore/scores";
    const std::string rename = "/v1/players/" + std::to_string(lan.id) + "/name";
    // A few rows are close calls. 1e3 is a whole number, but JSON parsing makes it a float, so it
    // is refused. The largest 64-bit score parses as an integer and is still refused. The
    // 5000-letter name is also too long as a name, yet must get 413, so the size of the body is
    // judged before its content.
    const Refusal refusals[] = {
        {"no secret", "POST", scores, R"({"score":10})", false, 401},
        {"a score of 0", "POST", scores, R"({"score":0})", true, 400},
        {"a negative score", "POST", scores, R"({"score":-5})", true, 400},
        {"a fraction", "POST", scores, R"({"score":1.5})", true, 400},
        {"a whole number written as a float", "POST", scores, R"({"score":1e3})", true, 400},
        {"a score as text", "POST", scores, R"({"score":"10"})", true, 400},
        {"a score beyond any balance", "POST", scores, R"({"score":9223372036854775807})", true, 400},
        {"no score", "POST", scores, R"({})", true, 400},
        {"a body that is not JSON", "POST", scores, "score=10", true, 400},
        {"a board name that is a path", "POST", "/v1/boards/..%2Fx/scores", R"({"score":10})", true, 404},
        {"an empty name", "POST", "/v1/players", R"({"name":"   "})", false, 400},
        {"a name too long", "POST", "/v1/players", json{{"name", std::string(25, 'a')}}.dump(), false, 400},
        {"a control character", "POST", "/v1/players", R"({"name":"a\u0007b"})", false, 400},
        {"a direction override", "POST", "/v1/players", R"({"name":"a\u202Eb"})", false, 400},
        {"a name that is not UTF-8", "POST", "/v1/players", "{\"name\":\"a\xFF\"}", false, 400},
        {"a name that is a number", "PUT", rename, R"({"name":5})", true, 400},
        {"a body over the limit", "POST", "/v1/players", json{{"name", std::string(5000, 'a')}}.dump(), false, 413},
        {"an unknown period", "GET", "/v1/boards/HighScore?period=year", "", false, 400},
        {"a limit of 0", "GET", "/v1/boards/HighScore?limit=0", "", false, 400},
        {"a limit too high", "GET", "/v1/boards/HighScore?limit=1000", "", false, 400},
    };
    for (const Refusal& refusal : refusals) {
        const Reply reply = Send(refusal.method, refusal.path, refusal.body, refusal.withSecret ? lan.secret : "");
        EXPECT_EQ(reply.status, refusal.status) << refusal.what;
        // Clients can rely on a JSON object with an "error" member, whatever the status.
        EXPECT_TRUE(reply.body.is_object() && reply.body.contains("error")) << refusal.what;
    }
    EXPECT_EQ(Send("POST", scores, R"({"score":10})", std::string(64, 'a')).status, 401) << "a made-up secret";
    // Eight of the refused reports carried Lan's secret, more than the 5 a minute allowed, and the
    // clock hasn't moved. This one is accepted only because refused reports don't use up the
    // allowance.
    EXPECT_EQ(Report(lan, 10).body.value("all", 0), 10) << "a refused report leaves the board as it was";
}

TEST_P(BoardApi, RefusesMoreThanAFewReportsAMinuteFromOnePlayer) {
    const Player lan = Register("Lan"), minh = Register("Minh");
    // The clock stands still, so all these reports fall within one minute.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(Report(lan, i).status, 200) << i;
    EXPECT_EQ(Report(lan, 6).status, 429);
    EXPECT_EQ(Report(minh, 6).status, 200) << "another player is not held back";
    // Lan stays at 5: the report answered with 429 was not stored, though 6 would have been a new
    // best.
    EXPECT_EQ(Board("/v1/boards/HighScore"), (std::vector<std::string>{"1 Minh 6", "2 Lan 5"}));
}

TEST_P(BoardApi, AnswersBrowsersFromTheGamesPageOnly) {
    // A browser asks with such an OPTIONS request before it posts JSON to another origin, and
    // sends the post only if the answer allows it.
    httplib::Headers preflight{{"Origin", "http://127.0.0.1:8080"}, {"Access-Control-Request-Method", "POST"}};
    auto allowed = client_->Options("/v1/players", preflight);
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->status, 204);
    EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8080");
    EXPECT_EQ(Send("GET", "/v1/boards/HighScore", "", "", "http://127.0.0.1:8080").status, 200);
    // A foreign origin is refused on the request itself too, and not just left without the header
    // that lets a page read the answer. Requests with no Origin at all, as in the other cases, are
    // served.
    EXPECT_EQ(Send("POST", "/v1/players", R"({"name":"X"})", "", "http://127.0.0.1:9999").status, 403);
    auto refused = client_->Options("/v1/players", {{"Origin", "http://127.0.0.1:9999"}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    EXPECT_FALSE(refused->has_header("Access-Control-Allow-Origin"));
}

INSTANTIATE_TEST_SUITE_P(OnEachDatabase, BoardApi, testing::Values(Database::Sqlite, Database::Postgres),
                         [](const testing::TestParamInfo<Database>& info) {
                             return info.param == Database::Sqlite ? "Sqlite" : "Postgres";
                         });
