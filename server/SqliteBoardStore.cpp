/*
 * Keeps players, their best scores and the count of players per score bucket in one SQLite file.
 * Writes share a single connection under one lock, and reports arriving together are grouped into
 * one transaction; reads borrow connections from a pool that grows on demand. A kept score and its
 * bucket count change in the same transaction, because ranks are worked out from both. Reading
 * around a player fetches the rank and the neighbours from one snapshot, then leaves the trimming
 * and numbering to AroundWindow.
 */
#include "server/SqliteBoardStore.h"

#include <map>
#include <sqlite3.h>

#include "server/RankWindow.h"
#include "server/ScoreBuckets.h"

namespace {

// A writer waits this long for a reader's checkpoint or another process's lock before it fails.
constexpr int kBusyTimeoutMs = 5000;

// Run at every start, so each statement leaves what exists alone. The players column of
// score_buckets must equal the number of scores rows with the same board, period, key and bucket:
// whatever writes one must write the other in the same transaction, or ranks drift.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    secret_hash TEXT NOT NULL UNIQUE
) STRICT;
CREATE TABLE IF NOT EXISTS scores (
    board TEXT NOT NULL,
    period INTEGER NOT NULL,
    period_key TEXT NOT NULL,
    player_id INTEGER NOT NULL REFERENCES players (id),
    score INTEGER NOT NULL,
    bucket INTEGER NOT NULL,
    PRIMARY KEY (board, period, period_key, player_id)
) STRICT;
CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (board, period, period_key, score DESC, player_id);
CREATE TABLE IF NOT EXISTS score_buckets (
    board TEXT NOT NULL,
    period INTEGER NOT NULL,
    period_key TEXT NOT NULL,
    bucket INTEGER NOT NULL,
    players INTEGER NOT NULL,
    PRIMARY KEY (board, period, period_key, bucket)
) STRICT;
)";

} // namespace

// One connection and the statements prepared on it, each prepared once.
class SqliteBoardStore::Connection {
public:
    explicit Connection(const std::filesystem::path& file) {
        // NOMUTEX turns off SQLite's own locking of the connection, so one thread at a time may
        // use it: the writer under writing_, a reader through its Lease.
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            Fail();
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // WAL lets reads go on while the writer commits, and FULL syncs the log at each commit.
        // Foreign keys are a setting of the connection, not of the file, so each new connection
        // must turn them on.
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON");
    }
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    ~Connection() {
        for (auto& [sql, statement] : statements_)
            sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    void Exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            // SQLite allocated the message, so it is copied and freed before the throw.
            std::string why = error ? error : "unknown error";
            sqlite3_free(error);
            throw StoreUnavailable("sqlite: " + why);
        }
    }

    // Runs `sql` with `bind` binding its parameters, handing each row to `row`.
    template <class Bind, class Row> void Query(const char* sql, Bind bind, Row row) {
        // The statement is shared by every call with the same `sql`, so `row` must not run that
        // query again on this connection.
        sqlite3_stmt* statement = Prepared(sql);
        bind(statement);
        int code;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW)
            row(statement);
        // Reset before the result is checked, so that a failed statement can be used again too;
        // SQLite refuses new bindings on one still in progress.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (code != SQLITE_DONE) Fail();
    }
    template <class Bind> void Query(const char* sql, Bind bind) {
        Query(sql, bind, [](sqlite3_stmt*) {});
    }

    sqlite3* db() const { return db_; }

private:
    // Looks up by pointer, not by text, so `sql` must be a literal or constant that lives as long
    // as the connection; a temporary buffer's address could come back holding other SQL and find
    // the wrong statement.
    sqlite3_stmt* Prepared(const char* sql) {
        auto found = statements_.find(sql);
        if (found != statements_.end()) return found->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) Fail();
        statements_.emplace(sql, statement);
        return statement;
    }
    // The message is that of the latest call on the connection, so call this before using the
    // connection for anything else.
    [[noreturn]] void Fail() const { throw StoreUnavailable(std::string("sqlite: ") + sqlite3_errmsg(db_)); }

    sqlite3* db_ = nullptr;
    std::map<const char*, sqlite3_stmt*> statements_; // by the address of the literal
};

// Lends a connection to one reader and puts it back in the pool when destroyed, also when a query
// throws. The store must outlive it.
struct SqliteBoardStore::Lease {
    SqliteBoardStore& store;
    std::unique_ptr<Connection> connection;
    ~Lease() {
        if (!connection) return;
        std::lock_guard lock(store.idleLock_);
        store.idle_.push_back(std::move(connection));
    }
    Connection* operator->() const { return connection.get(); }
};

namespace {

// SQLITE_TRANSIENT makes SQLite copy the text, so the string need not last until the statement
// runs. Parameters count from 1, while columns count from 0.
void BindText(sqlite3_stmt* s, int i, const std::string& text) {
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}
std::string ColumnText(sqlite3_stmt* s, int i) {
    // The text is asked for before its length, so the byte count is that of the UTF-8 form. The
    // pointer lasts only until the next step, hence the copy; NULL becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return text ? std::string(text, sqlite3_column_bytes(s, i)) : std::string();
}
// A row of `player_id, name, score`.
Entry EntryOf(sqlite3_stmt* s) { return {0, sqlite3_column_int64(s, 0), ColumnText(s, 1), sqlite3_column_int64(s, 2)}; }

// Binds board, period and key as parameters 1..3, and what `more` binds after them.
auto BoardParameters(const std::string& board, Period period, const std::string& key) {
    // Holds `board` and `key` by reference, so the binder must not outlive the caller's strings.
    return [&board, period, &key](sqlite3_stmt* s) {
        BindText(s, 1, board);
        sqlite3_bind_int(s, 2, static_cast<int>(period));
        BindText(s, 3, key);
    };
}

// The order is that of the scores_by_rank index, so SQLite can stop after ?4 rows instead of
// sorting the board.
constexpr const char* kTop = "SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
                             "WHERE s.board = ?1 AND s.period = ?2 AND s.period_key = ?3 "
                             "ORDER BY s.score DESC, s.player_id LIMIT ?4";
constexpr const char* kOwn = "SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
                             "WHERE s.board = ?1 AND s.period = ?2 AND s.period_key = ?3 AND s.player_id = ?4";
// Those ranked above a score of ?4 held by player ?5: the buckets above its bucket ?6, the better
// scores within it (below ?7, where the next bucket starts), and equal scores of earlier players.
constexpr const char* kCountAbove =
    "SELECT (SELECT IFNULL(SUM(players), 0) FROM score_buckets WHERE board = ?1 AND period = ?2 "
    "AND period_key = ?3 AND bucket > ?6) + "
    "(SELECT COUNT(*) FROM scores WHERE board = ?1 AND period = ?2 AND period_key = ?3 AND score > ?4 "
    "AND score < ?7) + "
    "(SELECT COUNT(*) FROM scores WHERE board = ?1 AND period = ?2 AND period_key = ?3 AND score = ?4 "
    "AND player_id < ?5)";
// Equal scores of earlier players and better scores are fetched apart, so each half can walk the
// index backwards from the player and stop at ?6 rows. Each half sits in its own subquery because
// SQLite allows ORDER BY and LIMIT only at the end of a compound SELECT.
constexpr const char* kJustAbove =
    "SELECT * FROM ("
    "SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
    "WHERE s.board = ?1 AND s.period = ?2 AND s.period_key = ?3 AND s.score = ?4 AND s.player_id < ?5 "
    "ORDER BY s.player_id DESC LIMIT ?6) UNION ALL SELECT * FROM ("
    "SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
    "WHERE s.board = ?1 AND s.period = ?2 AND s.period_key = ?3 AND s.score > ?4 "
    "ORDER BY s.score, s.player_id DESC LIMIT ?6)";
// The mirror of kJustAbove: equal scores of later players, then lower scores. Together the halves
// may return twice ?6 rows.
constexpr const char* kJustBelow =
    "SELECT * FROM ("
    "SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
    "WHERE s.board = ?1 AND s.period = ?2 AND s.period_key = ?3 AND s.score = ?4 AND s.player_id > ?5 "
    "ORDER BY s.player_id LIMIT ?6) UNION ALL SELECT * FROM ("
    "SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
    "WHERE s.board = ?1 AND s.period = ?2 AND s.period_key = ?3 AND s.score < ?4 "
    "ORDER BY s.score DESC, s.player_id LIMIT ?6)";
constexpr const char* kHeld =
    "SELECT score, bucket FROM scores WHERE board = ?1 AND period = ?2 AND period_key = ?3 AND player_id = ?4";
// Overwrites whatever score is there, even a better one; KeepBest compares before running it.
constexpr const char* kKeep = "INSERT INTO scores (board, period, period_key, player_id, score, bucket) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (board, period, period_key, player_id) "
                              "DO UPDATE SET score = excluded.score, bucket = excluded.bucket";
// ?5 is a change, not a total: 1 for a player entering the bucket, -1 for one leaving. A bucket
// that empties keeps its row at 0, which adds nothing to a sum.
constexpr const char* kCountInBucket =
    "INSERT INTO score_buckets (board, period, period_key, bucket, players) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (board, period, period_key, bucket) DO UPDATE SET players = players + excluded.players";

} // namespace

SqliteBoardStore::SqliteBoardStore(const std::filesystem::path& file) : file_(file) {
    writer_ = std::make_unique<Connection>(file);
    // Takes the write lock up front, so processes starting together on one file make the tables
    // one after the other.
    writer_->Exec("BEGIN IMMEDIATE");
    try {
        writer_->Exec(kSchema);
        writer_->Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(writer_->db(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Defined here, where Connection is complete, as destroying the unique_ptrs that own connections
// requires.
SqliteBoardStore::~SqliteBoardStore() = default;

// Takes an idle connection or opens a new one, outside the lock so that opening a file holds up no
// other reader. The pool thus grows to the largest number of reads that ever ran at once.
SqliteBoardStore::Lease SqliteBoardStore::Read() {
    std::unique_ptr<Connection> connection;
    {
        std::lock_guard lock(idleLock_);
        if (!idle_.empty()) {
            connection = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    if (!connection) connection = std::make_unique<Connection>(file_);
    return Lease{*this, std::move(connection)};
}

std::int64_t SqliteBoardStore::AddPlayer(const std::string& name, const std::string& secretHash) {
    std::lock_guard lock(writing_);
    writer_->Query("INSERT INTO players (name, secret_hash) VALUES (?1, ?2)", [&](sqlite3_stmt* s) {
        BindText(s, 1, name);
        BindText(s, 2, secretHash);
    });
    // The last row id belongs to the connection, so it is read while writing_ still keeps other
    // inserts off it. A secret hash already present breaks the UNIQUE rule and throws before this.
    return sqlite3_last_insert_rowid(writer_->db());
}

std::optional<std::int64_t> SqliteBoardStore::PlayerOf(const std::string& secretHash) {
    std::optional<std::int64_t> player;
    // The temporary Lease lives to the end of this statement, so the connection goes back only
    // after the row is read.
    Read()->Query(
        "SELECT id FROM players WHERE secret_hash = ?1", [&](sqlite3_stmt* s) { BindText(s, 1, secretHash); },
        [&](sqlite3_stmt* s) { player = sqlite3_column_int64(s, 0); });
    return player;
}

void SqliteBoardStore::Rename(std::int64_t player, const std::string& name) {
    std::lock_guard lock(writing_);
    // The boards join the name in from players, so one update shows on all of them. An unknown id
    // changes nothing and raises no error.
    writer_->Query("UPDATE players SET name = ?1 WHERE id = ?2", [&](sqlite3_stmt* s) {
        BindText(s, 1, name);
        sqlite3_bind_int64(s, 2, player);
    });
}

// A report waiting for the transaction that keeps it.
struct SqliteBoardStore::Pending {
    // References to the arguments of the waiting Report call, valid because that call does not
    // return before `done` is set.
    const std::string& board;
    std::int64_t player, score;
    const PeriodKeys& keys;
    Bests bests;
    std::exception_ptr failure;
    bool done = false;
};

Bests SqliteBoardStore::Report(const std::string& board, std::int64_t player, std::int64_t score,
                               const PeriodKeys& keys) {
    Pending mine{board, player, score, keys, {}, {}};
    std::unique_lock lock(queueLock_);
    queue_.push_back(&mine);
    // The first report to find no batch running keeps every report waiting by then in one
    // transaction: one sync of the disk for the lot, where one each would cap the service at
    // what the disk syncs in a second.
    while (!mine.done) {
        // A batch already running may have started without this report, so waking up is not
        // enough: the loop looks at `done` again, and a report still waiting may lead the next
        // batch.
        if (batching_) {
            batchDone_.wait(lock);
            continue;
        }
        batching_ = true;
        std::vector<Pending*> batch = std::move(queue_);
        queue_.clear();
        // Unlocked during the disk work so that others can queue up. If B and C arrive while A's
        // batch runs, whichever wakes first keeps both, and the other finds itself done.
        lock.unlock();
        KeepAll(batch);
        lock.lock();
        // Set under the lock, so no waiter misses the notification. Once the lock is released a
        // waiter may return and its Pending is gone, so the batch must not be touched after that.
        for (Pending* pending : batch)
            pending->done = true;
        batching_ = false;
        batchDone_.notify_all();
    }
    if (mine.failure) std::rethrow_exception(mine.failure);
    return mine.bests;
}

void SqliteBoardStore::KeepAll(const std::vector<Pending*>& batch) {
    // AddPlayer and Rename use the same connection; without this lock their statements could fall
    // inside the batch's transaction and be rolled back with it.
    std::lock_guard lock(writing_);
    try {
        writer_->Exec("BEGIN IMMEDIATE");
        for (Pending* pending : batch)
            for (auto [period, best] : {std::pair{Period::All, &pending->bests.all},
                                        {Period::Week, &pending->bests.week},
                                        {Period::Day, &pending->bests.day}})
                *best = KeepBest(pending->board, period, KeyOf(period, pending->keys), pending->player, pending->score);
        writer_->Exec("COMMIT");
    } catch (...) {
        // Called directly because Exec could throw here and hide the first error; the result is
        // ignored, as there may be no transaction to undo when BEGIN itself failed.
        sqlite3_exec(writer_->db(), "ROLLBACK", nullptr, nullptr, nullptr);
        // The rollback undid the whole batch, so each report in it fails, including those whose
        // bests were already filled in.
        for (Pending* pending : batch)
            pending->failure = std::current_exception();
    }
}

// Returns the player's best after this report, whether old or new. Needs an open transaction on
// the writer, and a score of 1 or more for BucketOf.
std::int64_t SqliteBoardStore::KeepBest(const std::string& board, Period period, const std::string& key,
                                        std::int64_t player, std::int64_t score) {
    const auto parameters = BoardParameters(board, period, key);
    std::optional<std::pair<std::int64_t, int>> held; // the best so far, and its bucket
    writer_->Query(
        kHeld,
        [&](sqlite3_stmt* s) {
            parameters(s);
            sqlite3_bind_int64(s, 4, player);
        },
        [&](sqlite3_stmt* s) { held.emplace(sqlite3_column_int64(s, 0), sqlite3_column_int(s, 1)); });
    // An equal score is no improvement, so nothing is written.
    if (held && held->first >= score) return held->first;
    const int bucket = BucketOf(score);
    writer_->Query(kKeep, [&](sqlite3_stmt* s) {
        parameters(s);
        sqlite3_bind_int64(s, 4, player);
        sqlite3_bind_int64(s, 5, score);
        sqlite3_bind_int(s, 6, bucket);
    });
    const auto count = [&](int into, int players) {
        writer_->Query(kCountInBucket, [&](sqlite3_stmt* s) {
            parameters(s);
            sqlite3_bind_int(s, 4, into);
            sqlite3_bind_int(s, 5, players);
        });
    };
    // A first score adds a player to its bucket; a better one moves the player only if the bucket
    // changes. From 1000 to 1001 both fall in bucket 2548 and the counts stay; from 1000 to 1002,
    // bucket 2548 loses one and 2549 gains one.
    if (!held) {
        count(bucket, 1);
    } else if (held->second != bucket) {
        count(held->second, -1);
        count(bucket, 1);
    }
    return score;
}

std::vector<Entry> SqliteBoardStore::Top(const std::string& board, Period period, const std::string& key, int limit) {
    std::vector<Entry> entries;
    const auto parameters = BoardParameters(board, period, key);
    Read()->Query(
        kTop,
        [&](sqlite3_stmt* s) {
            parameters(s);
            sqlite3_bind_int(s, 4, limit);
        },
        [&](sqlite3_stmt* s) {
            entries.push_back(EntryOf(s));
            // Rows arrive best first, so the number read so far is the rank, starting at 1.
            entries.back().rank = static_cast<std::int64_t>(entries.size());
        });
    return entries;
}

std::vector<Entry> SqliteBoardStore::Around(const std::string& board, Period period, const std::string& key,
                                            std::int64_t player, int limit) {
    Lease reader = Read();
    // One read transaction, so the rank and the neighbours come from the same moment.
    reader->Exec("BEGIN");
    // Declared after `reader`, so destroyed before it: the transaction ends before the connection
    // returns to the pool, on the early return and on a throw too. Otherwise the next reader would
    // inherit an open transaction.
    struct End {
        Connection* c;
        ~End() { sqlite3_exec(c->db(), "COMMIT", nullptr, nullptr, nullptr); }
    } end{reader.connection.get()};
    const auto parameters = BoardParameters(board, period, key);
    std::optional<Entry> own;
    // BEGIN alone fixes no snapshot; this first SELECT does, and the queries below read from it.
    reader->Query(
        kOwn,
        [&](sqlite3_stmt* s) {
            parameters(s);
            sqlite3_bind_int64(s, 4, player);
        },
        [&](sqlite3_stmt* s) { own = EntryOf(s); });
    // A player without a score on this board has no surroundings to show.
    if (!own) return {};
    const auto around = [&](sqlite3_stmt* s) {
        parameters(s);
        sqlite3_bind_int64(s, 4, own->score);
        sqlite3_bind_int64(s, 5, player);
        sqlite3_bind_int(s, 6, limit);
    };
    const int bucket = BucketOf(own->score);
    // For a score of 1000, in bucket 2548, the next bucket starts at 1002: the sum covers buckets
    // from 2549 up, the range count finds the scores of 1001, and ties with lower ids come last.
    // The rank is one more than that total.
    reader->Query(
        kCountAbove,
        [&](sqlite3_stmt* s) {
            parameters(s);
            sqlite3_bind_int64(s, 4, own->score);
            sqlite3_bind_int64(s, 5, player);
            sqlite3_bind_int(s, 6, bucket);
            sqlite3_bind_int64(s, 7, NextBucketStart(bucket));
        },
        [&](sqlite3_stmt* s) { own->rank = sqlite3_column_int64(s, 0) + 1; });
    std::vector<Entry> above, below;
    reader->Query(kJustAbove, around, [&](sqlite3_stmt* s) { above.push_back(EntryOf(s)); });
    reader->Query(kJustBelow, around, [&](sqlite3_stmt* s) { below.push_back(EntryOf(s)); });
    // Each side was fetched up to the full limit because one may have to fill in for the other:
    // with a limit of 5 and a single entry above, three come from below.
    return AroundWindow(std::move(above), std::move(*own), std::move(below), limit);
}
