#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "server/BoardStore.h"

struct sqlite3;

// The boards in one SQLite file, the service's default: nothing to install or run beside it.
// Writes go through one connection, one durable transaction each (WAL, synchronous=FULL); reads
// each take a connection of their own, so they never wait for a write.
class SqliteBoardStore : public BoardStore {
public:
    // Opens (or creates) `file`; throws StoreUnavailable when it cannot.
    explicit SqliteBoardStore(const std::filesystem::path& file);
    ~SqliteBoardStore() override;

    std::int64_t AddPlayer(const std::string& name, const std::string& secretHash) override;
    std::optional<std::int64_t> PlayerOf(const std::string& secretHash) override;
    void Rename(std::int64_t player, const std::string& name) override;
    Bests Report(const std::string& board, std::int64_t player, std::int64_t score, const PeriodKeys& keys) override;
    std::vector<Entry> Top(const std::string& board, Period period, const std::string& key, int limit) override;
    std::vector<Entry> Around(const std::string& board, Period period, const std::string& key, std::int64_t player,
                              int limit) override;

private:
    class Connection;
    // A reading connection, given back when the handle goes.
    struct Lease;
    Lease Read();

    std::filesystem::path file_;
    std::mutex writing_;
    std::unique_ptr<Connection> writer_;
    std::mutex idleLock_;
    std::vector<std::unique_ptr<Connection>> idle_;
};
