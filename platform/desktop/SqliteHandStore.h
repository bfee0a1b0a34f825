#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/desktop/SqliteStore.h"
#include "platform/services/HandStore.h"
#include "platform/services/MemoryHandStore.h"

struct sqlite3;
struct sqlite3_stmt;

// The hands on a desktop (and in the browser, over its IndexedDB files): one SQLite file of their
// own beside the store, as the store's file holds its table and nothing else. Every hand is its own
// transaction, durable as asked. A file that cannot be opened as the hands' database is left as it
// is, logged, and the run keeps its hands in memory.
class SqliteHandStore : public HandStore {
public:
    explicit SqliteHandStore(const std::filesystem::path& file, Durability durability = Durability::EveryWrite);
    ~SqliteHandStore() override;
    SqliteHandStore(const SqliteHandStore&) = delete;
    SqliteHandStore& operator=(const SqliteHandStore&) = delete;

    int Add(const std::string& record) override;
    std::vector<Hand> Newest(std::size_t count) override;
    std::vector<Hand> Since(int number) override;

private:
    // The hands `sql` selects, its one parameter bound to `value`.
    std::vector<Hand> Select(const char* sql, long long value);

    void Close();

    std::filesystem::path file_;
    // Both null while the run keeps its hands in memory.
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    MemoryHandStore memory_;
};

// The hands of a player's run: `hands.db` in the data directory, or in memory without one.
std::unique_ptr<HandStore> OpenHandStore(const std::optional<std::filesystem::path>& dataDir,
                                         Durability durability = Durability::EveryWrite);
