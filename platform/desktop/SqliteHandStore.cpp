#include "platform/desktop/SqliteHandStore.h"

#include <sqlite3.h>

#include "platform/desktop/SqliteWal.h"
#include "platform/util/Log.h"

namespace {

// The number is the row id: without AUTOINCREMENT SQLite gives a new row one more than the
// largest, which is the running count the history shows.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS hands (number INTEGER PRIMARY KEY, record TEXT NOT NULL) STRICT";
constexpr const char* kInsert = "INSERT INTO hands (record) VALUES (?1)";
// As long as the store waits out another program's lock, for the same reasons.
constexpr int kBusyTimeoutMs = 300;

// Runs `sql`, which returns no rows; false after logging why when it fails.
bool Exec(sqlite3* db, const char* sql, const std::filesystem::path& file) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    LogError("Hands: " + file.string() + ": " + (error ? error : "unknown error") + " (" + sql + ")");
    sqlite3_free(error);
    return false;
}

// Makes the table unless it is there, inside one write transaction, so that two copies of the game
// opening a new file together neither fail nor make it twice.
bool CreateTable(sqlite3* db, const std::filesystem::path& file) {
    if (!Exec(db, "BEGIN IMMEDIATE", file)) return false;
    if (Exec(db, kCreateTable, file) && Exec(db, "COMMIT", file)) return true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

} // namespace

SqliteHandStore::SqliteHandStore(const std::filesystem::path& file, Durability durability) : file_(file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        const char* sync = durability == Durability::EveryWrite ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF";
        // Either one refused leaves the hands kept, only more slowly; each says why in the log.
        if (const WalSwitch wal = SwitchToWal(db_, kBusyTimeoutMs); wal.code != SQLITE_OK || wal.mode != "wal")
            LogWarning("Hands: " + file.string() + " could not switch to WAL journaling (" +
                       (wal.code != SQLITE_OK ? std::string(sqlite3_errmsg(db_)) : "stays in " + wal.mode) + ").");
        Exec(db_, sync, file);
        // Prepared once: a hand is kept at the end of every one, and preparing costs more than the
        // insert itself.
        if (CreateTable(db_, file)) {
            if (sqlite3_prepare_v3(db_, kInsert, -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr) == SQLITE_OK) return;
            LogError("Hands: " + file.string() + ": " + sqlite3_errmsg(db_) + " (" + kInsert + ")");
        }
    } else {
        LogError("Hands: cannot open " + file.string() + ": " + sqlite3_errmsg(db_));
    }
    LogError("Hands: the hands of this run are kept in memory only.");
    Close();
}

SqliteHandStore::~SqliteHandStore() { Close(); }

void SqliteHandStore::Close() {
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

int SqliteHandStore::Add(const std::string& record) {
    if (!db_) return memory_.Add(record);
    sqlite3_bind_text64(insert_, 1, record.data(), record.size(), SQLITE_STATIC, SQLITE_UTF8);
    const bool added = sqlite3_step(insert_) == SQLITE_DONE;
    const std::string error = added ? "" : sqlite3_errmsg(db_);
    // Whether it went in or not, so that the next hand's insert runs afresh.
    sqlite3_reset(insert_);
    if (!added) {
        LogError("Hands: could not keep a hand in " + file_.string() + " (" + error + ").");
        return 0;
    }
    return static_cast<int>(sqlite3_last_insert_rowid(db_));
}

std::vector<HandStore::Hand> SqliteHandStore::Newest(std::size_t count) {
    if (!db_) return memory_.Newest(count);
    return Select("SELECT number, record FROM hands ORDER BY number DESC LIMIT ?1", static_cast<sqlite3_int64>(count));
}

std::vector<HandStore::Hand> SqliteHandStore::Since(int number) {
    if (!db_) return memory_.Since(number);
    return Select("SELECT number, record FROM hands WHERE number > ?1 ORDER BY number", number);
}

std::vector<HandStore::Hand> SqliteHandStore::Select(const char* sql, long long value) {
    std::vector<Hand> hands;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db_, sql, -1, &select, nullptr);
    sqlite3_bind_int64(select, 1, value);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        hands.push_back({sqlite3_column_int(select, 0),
                         text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select, 1))) : ""});
    }
    if (code != SQLITE_DONE) LogError("Hands: could not read " + file_.string() + " (" + sqlite3_errmsg(db_) + ").");
    sqlite3_finalize(select);
    return hands;
}

std::unique_ptr<HandStore> OpenHandStore(const std::optional<std::filesystem::path>& dataDir, Durability durability) {
    if (!dataDir) return std::make_unique<MemoryHandStore>();
    return std::make_unique<SqliteHandStore>(*dataDir / "hands.db", durability);
}
