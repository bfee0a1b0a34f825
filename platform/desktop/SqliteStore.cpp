#include "platform/desktop/SqliteStore.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/desktop/SqliteWal.h"
#include "platform/util/Log.h"

namespace {

// The type goes with the value so that a float 1.0 never reads back as the int 1. SQLite has no
// NaN: binding one stores NULL, which is why a float may be NULL and loads as a NaN. The table is
// compared by this exact text when a file is opened, so any change here needs a migration.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value ANY, "
    "CHECK ((type = 'int' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647) "
    "OR (type = 'float' AND typeof(value) IN ('real', 'null')))) STRICT";

// Every save writes the page holding its value into the log, with a checksum over all of it, and a
// store of a handful of numbers fits in a few small pages: SQLite's default of 4096 bytes would
// make each save eight times the bytes. Set only on a file with no table yet; one that has its
// first page keeps its own size, as files of earlier builds do.
constexpr const char* kPageSize = "PRAGMA page_size=512";

constexpr const char* kSave = "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                              "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

// How long a statement waits out another program's lock before it gives up: enough for a backup
// tool or a second copy of the game to finish a write. Writes run on the game's thread, so this is
// also the longest a locked file can stall it.
constexpr int kBusyTimeoutMs = 300;

// Why a file cannot serve as the store, and what the store does about it.
struct Problem {
    enum class Kind {
        Unusable, // left as it is; the run keeps its values in memory only
        NotOurs,  // holds something else: it goes aside and a fresh store takes its place
        ReadOnly, // can be read but not written: its values serve the run, which saves nothing
    };
    Kind kind;
    std::string reason;
};

Problem Failure(sqlite3* db, int code) {
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return {Problem::Kind::NotOurs, sqlite3_errmsg(db)};
    case SQLITE_READONLY: return {Problem::Kind::ReadOnly, sqlite3_errmsg(db)};
    default: return {Problem::Kind::Unusable, sqlite3_errmsg(db)};
    }
}

std::string Text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
}

// Runs one statement to its end, handing every row to `onRow` when given.
std::optional<Problem> Run(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& onRow = {}) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW && onRow) onRow(statement);
    }
    std::optional<Problem> problem;
    if (code != SQLITE_DONE) problem = Failure(db, code);
    sqlite3_finalize(statement);
    return problem;
}

void Load(sqlite3_stmt* row, const std::filesystem::path& file, MemoryStore& values) {
    std::string key = Text(row, 0);
    if (Text(row, 1) == "int") {
        values.SetInt(key, sqlite3_column_int(row, 2));
        return;
    }
    if (sqlite3_column_type(row, 2) == SQLITE_NULL) {
        values.SetFloat(key, std::numeric_limits<float>::quiet_NaN());
        return;
    }
    double value = sqlite3_column_double(row, 2);
    // Every float the store writes comes back exactly, infinities included. A finite real past a
    // float's range was put there by something else, and converting it would be undefined.
    if (std::isfinite(value) && std::abs(value) > std::numeric_limits<float>::max()) {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", value);
        LogWarning("Store: \"" + key + "\" in " + file.string() + " holds " + shown +
                   ", too large for a float; it reads as its default.");
        return;
    }
    values.SetFloat(key, static_cast<float>(value));
}

// Checks that `db` is the store's database. `hasTable` tells whether its table is there yet: an
// empty file is a store that has never been written.
std::optional<Problem> CheckSchema(sqlite3* db, bool& hasTable) {
    std::string check;
    if (auto problem = Run(db, "PRAGMA quick_check",
                           [&](sqlite3_stmt* row) { check += (check.empty() ? "" : "; ") + Text(row, 0); }))
        return problem;
    if (check != "ok") return Problem{Problem::Kind::NotOurs, "damaged: " + check};

    int objects = 0;
    bool ours = false;
    auto schema = Run(db, R"(SELECT sql FROM sqlite_schema WHERE name NOT LIKE 'sqlite\_autoindex\_%' ESCAPE '\')",
                      [&](sqlite3_stmt* row) {
                          ++objects;
                          ours = Text(row, 0) == kCreateTable;
                      });
    if (schema) return schema;
    if (objects > 1 || (objects == 1 && !ours))
        return Problem{Problem::Kind::NotOurs, "its tables are not the store's"};
    hasTable = ours;
    return std::nullopt;
}

// Reads every value of a checked store into `values`, which keeps what it had on failure.
std::optional<Problem> LoadValues(sqlite3* db, const std::filesystem::path& file, MemoryStore& values) {
    MemoryStore loaded;
    if (auto problem =
            Run(db, "SELECT key, type, value FROM prefs", [&](sqlite3_stmt* row) { Load(row, file, loaded); }))
        return problem;
    values = std::move(loaded);
    return std::nullopt;
}

// Makes the store's table unless another copy of the game, opening the same new file at the same
// moment, has made it since this one looked: the second look and the making hold the write lock
// together, waiting out the other's for the busy timeout. `created` tells whether this one made it.
std::optional<Problem> CreateTable(sqlite3* db, bool& created) {
    if (auto problem = Run(db, "BEGIN IMMEDIATE")) return problem;
    bool exists = false;
    auto problem = Run(db, "SELECT 1 FROM sqlite_schema WHERE name = 'prefs'", [&](sqlite3_stmt*) { exists = true; });
    if (!problem && !exists) problem = Run(db, kCreateTable);
    if (!problem) problem = Run(db, "COMMIT");
    if (problem) {
        Run(db, "ROLLBACK");
        return problem;
    }
    created = !exists;
    return std::nullopt;
}

// Opens `file` as the store's database and reads its values; `created` tells whether the file had
// no table yet and this call made it. On failure `db` may still be open; the caller closes it.
std::optional<Problem> OpenDatabase(const std::filesystem::path& file, Durability durability, sqlite3*& db,
                                    sqlite3_stmt*& save, MemoryStore& values, bool& created) {
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) return Failure(db, code);
    // SQLite quietly opens a write-protected file for reading only. Asked before the first read,
    // which would leave a shared-memory file beside it that nobody removes.
    if (sqlite3_db_readonly(db, "main") == 1) return Problem{Problem::Kind::ReadOnly, "the file is read-only"};
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    bool hasTable = false;
    if (auto problem = CheckSchema(db, hasTable)) return problem;

    // Without WAL (a file system with no shared memory) writes stay durable, only slower. In a
    // read-only directory this is the first write, so it goes before the values are read: the
    // read-only reading would otherwise log a bad value a second time.
    if (!hasTable)
        if (auto problem = Run(db, kPageSize)) return problem;
    const WalSwitch wal = SwitchToWal(db, kBusyTimeoutMs);
    std::optional<Problem> journal;
    if (wal.code != SQLITE_OK) journal = Failure(db, wal.code);
    if (journal && journal->kind == Problem::Kind::ReadOnly) return journal;
    if (journal || wal.mode != "wal")
        LogWarning("Store: " + file.string() + " could not switch to WAL journaling (" +
                   (journal ? journal->reason : "stays in " + wal.mode) + ").");
    // Relaxed writes still survive the program being killed; only a crash of the machine itself
    // may take back the last ones.
    const char* sync = durability == Durability::EveryWrite ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF";
    if (auto synchronous = Run(db, sync))
        LogWarning("Store: " + file.string() + " could not make writes synchronous (" + synchronous->reason + ").");

    if (!hasTable)
        if (auto problem = CreateTable(db, created)) return problem;
    MemoryStore loaded;
    if (auto problem = LoadValues(db, file, loaded)) return problem;
    code = sqlite3_prepare_v3(db, kSave, -1, SQLITE_PREPARE_PERSISTENT, &save, nullptr);
    if (code != SQLITE_OK) return Failure(db, code);
    values = std::move(loaded);
    return std::nullopt;
}

// `file` as an SQLite URI with one query parameter, every byte outside a safe few escaped.
std::string Uri(const std::filesystem::path& file, const char* parameter) {
    std::string uri = file.is_absolute() ? "file://" : "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?" + parameter;
}

// Opens `file` for reading only, with `parameter` in its URI, reads its values and closes it.
std::optional<Problem> ReadOnce(const std::filesystem::path& file, const char* parameter, MemoryStore& values) {
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(Uri(file, parameter).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::optional<Problem> problem;
    bool hasTable = false;
    if (code != SQLITE_OK) {
        problem = Failure(db, code);
    } else {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        problem = CheckSchema(db, hasTable);
        if (!problem && hasTable) problem = LoadValues(db, file, values);
    }
    sqlite3_close(db);
    return problem;
}

// Reads the values of a file the run may not write. Read as immutable, the file needs no
// shared-memory file beside it, which a read-only directory cannot take and a read-only file would
// keep. An immutable read skips the write-ahead log, though, and the log a run left when it died
// holds that run's last writes, so when there is one it is read the ordinary way first.
std::optional<Problem> ReadOnly(const std::filesystem::path& file, MemoryStore& values) {
    std::error_code error;
    if (std::filesystem::exists(file.string() + "-wal", error)) {
        auto problem = ReadOnce(file, "mode=ro", values);
        if (!problem || problem->kind == Problem::Kind::NotOurs) return problem;
    }
    return ReadOnce(file, "immutable=1", values);
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
#else
    // The browser's files have no renameat2, and no other program to take the name between the
    // look and the move.
    std::error_code error;
    if (std::filesystem::exists(to, error)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// Makes a new store at `file`, where there is none, already holding its table: made under a name
// of its own and moved in, so that no other copy of the game ever opens it at zero bytes, which is
// how a store emptied by a crash looks. Does nothing when another copy moves its own in first, or
// when the directory takes no new file (opening `file` then says why).
void MakeInPlace(const std::filesystem::path& file, Durability durability) {
    std::string temporary = file.string() + ".new-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return;
    ::close(fd);
    sqlite3* db = nullptr;
    sqlite3_stmt* save = nullptr;
    MemoryStore values;
    bool created = false;
    const bool made = !OpenDatabase(temporary, durability, db, save, values, created);
    sqlite3_finalize(save);
    // The last connection to close writes its log back into the file and removes it.
    sqlite3_close(db);
    std::error_code error;
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        std::filesystem::remove(temporary + suffix, error);
    if (!made || !RenameNoReplace(temporary, file)) std::filesystem::remove(temporary, error);
}

// Renames `file`, and the journals SQLite keeps beside it, to a name no file has yet. A journal
// left behind would be taken for the fresh database's own, replayed into it or deleted with it.
// Returns the new name of `file`, or nullopt after logging why not.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path aside = base;
    for (int attempt = 2; !RenameNoReplace(file, aside); ++attempt) {
        if (errno != EEXIST) {
            LogError("Store: cannot move " + file.string() + " to " + aside.string() + ": " + std::strerror(errno));
            return std::nullopt;
        }
        aside = base + "-" + std::to_string(attempt);
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::filesystem::path journal = file.string() + suffix;
        std::error_code error;
        if (!std::filesystem::exists(journal, error)) continue;
        std::filesystem::path journalAside = aside.string() + suffix;
        if (!RenameNoReplace(journal, journalAside)) {
            LogError("Store: moved " + file.string() + " to " + aside.string() + " but cannot move " +
                     journal.string() + " beside it: " + std::strerror(errno));
            return std::nullopt;
        }
    }
    return aside;
}

} // namespace

SqliteStore::SqliteStore(std::filesystem::path file, Durability durability)
    : file_(std::move(file)), durability_(durability) {
    std::error_code error;
    if (std::filesystem::symlink_status(file_, error).type() == std::filesystem::file_type::not_found)
        MakeInPlace(file_, durability_);
    // SQLite takes a file of no bytes for a new database, and some file systems leave a store so
    // after a crash: that the values are gone is worth a line.
    const bool wasEmpty =
        std::filesystem::is_regular_file(file_, error) && std::filesystem::file_size(file_, error) == 0;
    bool created = false;
    auto problem = OpenDatabase(file_, durability_, db_, save_, values_, created);
    if (!problem && wasEmpty && created)
        LogWarning("Store: " + file_.string() + " was empty (0 bytes); the game starts from the defaults.");
    if (problem && problem->kind == Problem::Kind::ReadOnly) {
        Close();
        std::string why = problem->reason;
        problem = ReadOnly(file_, values_);
        if (!problem) {
            LogError("Store: " + file_.string() + " can be read but not written (" + why +
                     "); playing on with its values, but nothing will be saved this run.");
            return;
        }
    }
    if (problem && problem->kind == Problem::Kind::NotOurs) {
        Close();
        if (auto aside = MoveAside(file_)) {
            LogError("Store: " + file_.string() + " is not the game's store (" + problem->reason + "); moved it to " +
                     aside->string() + " and starting with empty values.");
            problem = OpenDatabase(file_, durability_, db_, save_, values_, created);
        }
    }
    if (problem) {
        Close();
        LogError("Store: cannot use " + file_.string() + " (" + problem->reason +
                 "); values are kept in memory for this run only.");
    }
}

SqliteStore::~SqliteStore() { Close(); }

void SqliteStore::Close() {
    sqlite3_finalize(save_);
    save_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

int SqliteStore::GetInt(const std::string& key, int defaultValue) { return values_.GetInt(key, defaultValue); }

float SqliteStore::GetFloat(const std::string& key, float defaultValue) { return values_.GetFloat(key, defaultValue); }

bool SqliteStore::HasKey(const std::string& key) { return values_.HasKey(key); }

// The balance is saved after every bet, and often comes out as it was: that write is not made again.
void SqliteStore::SetInt(const std::string& key, int value) {
    if (Holds(key, value)) return;
    values_.SetInt(key, value);
    Save(key, value);
}

void SqliteStore::SetFloat(const std::string& key, float value) {
    if (Holds(key, value)) return;
    values_.SetFloat(key, value);
    Save(key, value);
}

bool SqliteStore::Holds(const std::string& key, std::variant<int, float> value) const {
    // Bit for bit: -0 and 0 are stored apart. Copied out, as the browser build's libc++ 13 has no
    // std::bit_cast.
    const auto bits = [](auto number) {
        std::uint32_t out = 0;
        std::memcpy(&out, &number, sizeof out);
        return out;
    };
    const std::variant<int, float>* held = values_.Find(key);
    return held && held->index() == value.index() && std::visit(bits, *held) == std::visit(bits, value) &&
           !unsaved_.contains(key);
}

void SqliteStore::Save(const std::string& key, std::variant<int, float> value) {
    if (!save_) return;
    sqlite3_bind_text64(save_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const int* number = std::get_if<int>(&value)) {
        sqlite3_bind_text(save_, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int(save_, 3, *number);
    } else {
        sqlite3_bind_text(save_, 2, "float", -1, SQLITE_STATIC);
        sqlite3_bind_double(save_, 3, std::get<float>(value));
    }
    // Autocommit: the step is the whole transaction, durable once it returns.
    bool saved = sqlite3_step(save_) == SQLITE_DONE;
    std::string error = saved ? "" : sqlite3_errmsg(db_);
    sqlite3_reset(save_);
    sqlite3_clear_bindings(save_);
    if (saved) {
        if (!unsaved_.empty()) unsaved_.erase(key);
        return;
    }
    unsaved_.insert(key);
    LogError("Store: could not save \"" + key + "\" to " + file_.string() + " (" + error +
             "); the value holds for this run only.");
}

std::unique_ptr<KeyValueStore> OpenDeviceStore(const std::optional<std::filesystem::path>& dataDir,
                                               Durability durability) {
    if (!dataDir) {
        LogError("Store: no data directory; values are kept in memory for this run only.");
        return std::make_unique<MemoryStore>();
    }
    return std::make_unique<SqliteStore>(*dataDir / "store.db", durability);
}
