#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>

#include "platform/services/KeyValueStore.h"
#include "platform/services/MemoryStore.h"

struct sqlite3;
struct sqlite3_stmt;

// How far a write is on its way to the disk when SetInt or SetFloat returns.
enum class Durability {
    EveryWrite, // on the disk itself: the game's own balance
    Relaxed,    // handed to the system: a simulation that writes thousands of hands a second
};

// The device store on a desktop: one SQLite file, every write its own transaction, durable as
// asked; a write of what the file already holds (same type, same bits) is not made again.
// Values are read once at opening and served from memory, so a write the disk refuses (full,
// read-only, locked for longer than a short wait) is logged and still holds for the rest of the run.
class SqliteStore : public KeyValueStore {
public:
    // Opens `file`, creating it when absent (made whole beside it and moved in, so two copies of
    // the game starting together share one store). A file of no bytes, what a crash can leave, is
    // logged and the store starts empty. A file that is not this store's database (not
    // SQLite, damaged, or holding other tables) is renamed to `<file>.corrupt-<UTC time>`, never
    // replacing an earlier one, and the store starts empty; both are logged. A file that can be read
    // but not written (itself or its directory read-only) gives this run its values and saves
    // nothing, with one log line and none for each write. A file that cannot be used at all
    // (unreadable, locked by another copy of the game) is left as it is, and this run keeps its
    // values in memory only. A stored float beyond a float's range is logged and reads as absent.
    explicit SqliteStore(std::filesystem::path file, Durability durability = Durability::EveryWrite);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int GetInt(const std::string& key, int defaultValue) override;
    float GetFloat(const std::string& key, float defaultValue) override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    bool HasKey(const std::string& key) override;

private:
    void Close();
    // Whether the file holds `value` under `key` already: of its type, bit for bit.
    bool Holds(const std::string& key, std::variant<int, float> value) const;
    void Save(const std::string& key, std::variant<int, float> value);

    std::filesystem::path file_;
    Durability durability_;
    // Both null while the run keeps its values in memory only.
    sqlite3* db_ = nullptr;
    sqlite3_stmt* save_ = nullptr;
    MemoryStore values_;
    // Of values_, the keys whose last write the file refused: it holds something else.
    std::unordered_set<std::string> unsaved_;
};

// The store of a player's run: `store.db` in the data directory, or, with no usable data
// directory, a store in memory for this run (logged).
std::unique_ptr<KeyValueStore> OpenDeviceStore(const std::optional<std::filesystem::path>& dataDir,
                                               Durability durability = Durability::EveryWrite);
