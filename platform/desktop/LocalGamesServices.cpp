/*
 * Plays the part of an online games service on one computer, with sign-in state and best scores
 * kept in an SQLite database. The constructor opens or creates the database and falls back to one
 * in memory if that fails, so the other methods can go on using db_. Signing in sets signedIn_,
 * without which scores are refused, the leaderboard stays shut and LocalUser is blank. Results go
 * back through callbacks, either posted to the main thread or run by a dialog button; both hold
 * only a weak link to the object, so they do nothing once it is gone.
 */
#include "platform/desktop/LocalGamesServices.h"
#include "platform/desktop/SqliteWal.h"

#include <sqlite3.h>

#include <utility>
#include <variant>

#include "platform/desktop/DesktopScreens.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/util/Log.h"

namespace {
// One row for the player of this computer, and each player's best score on each leaderboard.
// `reported` counts up with every score taken, so the board reported to last is known.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS player (id INTEGER PRIMARY KEY CHECK (id = 1), signed_in INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS best (leaderboard TEXT NOT NULL, player TEXT NOT NULL, name TEXT NOT NULL,
                                 score INTEGER NOT NULL CHECK (score > 0), reported INTEGER NOT NULL,
                                 PRIMARY KEY (leaderboard, player));
)";
// Files from before kept every report in `scores`, zeros and all, every one the local player's.
// What a games service would have kept of them is each leaderboard's best above 0.
constexpr const char* kKeepTheBestOfEveryReport = R"(
INSERT INTO best (leaderboard, player, name, score, reported)
    SELECT leaderboard, 'local:1', 'Người chơi', max(score), max(rowid) FROM scores WHERE score > 0
    GROUP BY leaderboard
    ON CONFLICT DO NOTHING;
DROP TABLE scores;
)";

// How long a statement waits out another program's lock: a second copy of the game making the
// same new file, say.
constexpr int kBusyTimeoutMs = 300;

// The one player of this computer.
const SocialUser kLocalUser{"Người chơi", "local:1", false};

constexpr const char* kAccept = "Đồng ý";
constexpr const char* kRefuse = "Từ chối";
constexpr const char* kClose = "Đóng";

// Runs one statement with its parameters bound in order; false (logged) when it fails.
bool Run(sqlite3* db, const char* sql, const std::vector<std::variant<std::string, std::int64_t>>& params = {}) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        LogError(std::string("Games services: ") + sqlite3_errmsg(db));
        return false;
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers its parameters from 1.
        const int index = static_cast<int>(i) + 1;
        if (const auto* text = std::get_if<std::string>(&params[i]))
            sqlite3_bind_text(statement, index, text->c_str(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_int64(statement, index, std::get<std::int64_t>(params[i]));
    }
    // One step carries out a whole write. A returned row also counts as success, but its contents
    // are not read.
    const int result = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (result != SQLITE_DONE && result != SQLITE_ROW) {
        LogError(std::string("Games services: ") + sqlite3_errmsg(db));
        return false;
    }
    return true;
}
} // namespace

LocalGamesServices::LocalGamesServices(const std::optional<std::filesystem::path>& dataDir, LocalGamesSettings settings)
    : settings_(settings), self_(std::make_shared<LocalGamesServices*>(this)) {
    // Without a data directory the scores live in memory and go when the connection closes.
    const std::string file = dataDir ? (*dataDir / "games.db").string() : ":memory:";
    const bool opened = sqlite3_open(file.c_str(), &db_) == SQLITE_OK;
    if (opened) {
        // Set before the first statement, so that switching the journal and preparing the tables
        // already wait for a lock.
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        SwitchToWal(db_, kBusyTimeoutMs); // only a matter of speed
    }
    std::optional<std::string> problem;
    if (!opened)
        problem = db_ ? sqlite3_errmsg(db_) : "no memory";
    else
        problem = PrepareTables();
    if (problem) {
        LogError("Games services: " + file + " cannot be used (" + *problem + "); scores are kept for this run only");
        sqlite3_close(db_);
        db_ = nullptr;
        sqlite3_open(":memory:", &db_);
        sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    }
}

// Creates the tables and converts an old file in one transaction, so a failure partway leaves the
// file as it was. Returns the reason for a failure, or nullopt.
std::optional<std::string> LocalGamesServices::PrepareTables() {
    // IMMEDIATE takes the write lock at the start, so two copies of the game cannot both find the
    // old table and convert it.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite3_errmsg(db_);
    bool done = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    bool everyReport = false;
    if (done && sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE name = 'scores'", -1, &statement, nullptr) ==
                    SQLITE_OK)
        everyReport = sqlite3_step(statement) == SQLITE_ROW;
    // The query has to be finished before the conversion, as SQLite refuses to drop a table while
    // a SELECT is still open. Finalizing a null statement does nothing.
    sqlite3_finalize(statement);
    if (done && everyReport)
        done = sqlite3_exec(db_, kKeepTheBestOfEveryReport, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (done) done = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (done) return std::nullopt;
    // Read before the rollback, which would replace the connection's error message.
    std::string why = sqlite3_errmsg(db_);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return why;
}

LocalGamesServices::~LocalGamesServices() {
    // Callbacks still in the queue find their weak pointer empty from here on and leave the object
    // alone.
    self_.reset();
    sqlite3_close(db_);
}

void LocalGamesServices::Initialize() { Log("Games services: the local client is ready"); }

bool LocalGamesServices::SignedInBefore() const {
    sqlite3_stmt* statement = nullptr;
    bool before = false;
    // No row means nobody has signed in yet, and a failed query counts the same.
    if (sqlite3_prepare_v2(db_, "SELECT signed_in FROM player WHERE id = 1", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        before = sqlite3_column_int(statement, 0) != 0;
    sqlite3_finalize(statement);
    return before;
}

// The result is posted even when it is known at once, so `done` never runs inside the call that
// asked for it.
void LocalGamesServices::Answer(std::function<void(bool)> done, bool success) {
    PostToMainThread([weak = std::weak_ptr(self_), done = std::move(done), success] {
        if (weak.lock() && done) done(success);
    });
}

void LocalGamesServices::Accept(std::function<void(bool)> done, bool accepted) {
    // Cleared before `done` runs, so that the callback may ask to sign in again.
    dialogOpen_ = false;
    // A refusal writes nothing: a sign-in stored by an earlier run still lets a later silent one
    // succeed.
    if (accepted) {
        signedIn_ = true;
        Run(db_, "INSERT INTO player (id, signed_in) VALUES (1, 1) ON CONFLICT (id) DO UPDATE SET signed_in = 1");
    }
    Log(std::string("Games services: the player ") + (accepted ? "signed in" : "refused to sign in"));
    if (done) done(accepted);
}

void LocalGamesServices::SignIn(bool silent, std::function<void(bool success)> done) {
    if (silent) {
        // The outcome is settled now, but signedIn_ changes only when the posted callback runs; a
        // score reported in between is still refused.
        const bool success = signedIn_ || SignedInBefore();
        PostToMainThread([weak = std::weak_ptr(self_), done = std::move(done), success] {
            auto self = weak.lock();
            if (!self) return;
            if (success) (*self)->signedIn_ = true;
            if (done) done(success);
        });
        return;
    }
    // Only one dialog can be open: a second request fails and does not wait for the first one's
    // answer.
    if (dialogOpen_ || !Engine::Exists()) {
        Answer(std::move(done), false);
        return;
    }
    dialogOpen_ = true;
    // A preset answer takes the place of the dialog, and still counts as an open one until the
    // posted Accept runs.
    if (settings_.dialogAnswer) {
        PostToMainThread([weak = std::weak_ptr(self_), done = std::move(done), answer = *settings_.dialogAnswer] {
            if (auto self = weak.lock()) (*self)->Accept(done, answer);
        });
        return;
    }
    // Called once for each button, so `done` is copied into both handlers; moving it would leave
    // the second one empty.
    auto choose = [weak = std::weak_ptr(self_), done = std::move(done)](bool accepted) {
        return [weak, done, accepted] {
            auto self = weak.lock();
            if (!self) return;
            // Closing goes by the selected control, so it comes before Accept, whose callback may
            // open another screen.
            CloseSelectedScreen();
            (*self)->Accept(done, accepted);
        };
    };
    OpenDesktopScreen("SignInDialog", "Đăng nhập", {"Đăng nhập dịch vụ trò chơi để lưu điểm", "và xem bảng xếp hạng?"},
                      {{kAccept, choose(true)}, {kRefuse, choose(false)}});
}

void LocalGamesServices::ReportScore(const std::string& leaderboardId, std::int64_t score,
                                     std::function<void(bool success)> done) {
    // The checks run left to right, so a signed-out player or a score of 0 or less never reaches
    // the database. After a best of 500, a report of 300 keeps 500 but still moves `reported` on,
    // say from 7 to 8, and counts as taken.
    const bool taken = signedIn_ && score > 0 &&
                       Run(db_,
                           "INSERT INTO best (leaderboard, player, name, score, reported) "
                           "VALUES (?1, ?2, ?3, ?4, (SELECT coalesce(max(reported), 0) + 1 FROM best)) "
                           "ON CONFLICT (leaderboard, player) DO UPDATE SET name = excluded.name, "
                           "score = max(score, excluded.score), reported = excluded.reported",
                           {leaderboardId, kLocalUser.id, kLocalUser.userName, score});
    Answer(std::move(done), taken);
}

// Gives at most kListedScores rows, highest first; an unknown leaderboard or a failed query gives
// an empty list.
std::vector<BoardRow> LocalGamesServices::BestScores(const std::string& leaderboardId) const {
    std::vector<BoardRow> best;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name, score FROM best WHERE leaderboard = ?1 ORDER BY score DESC LIMIT ?2", -1,
                           &statement, nullptr) != SQLITE_OK)
        return best;
    sqlite3_bind_text(statement, 1, leaderboardId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(statement, 2, kListedScores);
    while (sqlite3_step(statement) == SQLITE_ROW)
        best.push_back(
            {reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), sqlite3_column_int64(statement, 1)});
    sqlite3_finalize(statement);
    return best;
}

void LocalGamesServices::ShowLeaderboard() {
    if (!signedIn_ || !Engine::Exists()) return;
    // With no default chosen yet, the client opens on the board reported to last.
    std::string board = defaultLeaderboard_;
    if (board.empty()) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT leaderboard FROM best ORDER BY reported DESC LIMIT 1", -1, &statement,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            board = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The name is already copied into `board`; SQLite frees the column's text with the
        // statement.
        sqlite3_finalize(statement);
    }
    std::vector<std::string> lines;
    const std::vector<BoardRow> best = BestScores(board);
    // Ranks count from 1 in the order of the query, so equal scores still get different numbers.
    for (std::size_t i = 0; i < best.size(); ++i)
        lines.push_back(std::to_string(i + 1) + ".  " + best[i].name + "  " +
                        (settings_.scoreText ? settings_.scoreText(best[i].score) : std::to_string(best[i].score)));
    if (lines.empty()) lines.push_back("Chưa có điểm nào");
    OpenDesktopScreen("LeaderboardScreen", "Bảng xếp hạng", lines, {{kClose, [] { CloseSelectedScreen(); }}});
}

// A signed-out player is a default-made SocialUser, not the local one with a flag.
SocialUser LocalGamesServices::LocalUser() const { return signedIn_ ? kLocalUser : SocialUser{}; }
