#pragma once

#include <condition_variable>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "server/BoardStore.h"

struct sqlite3;

// The boards in one SQLite file, the service's default: nothing to install or run beside it.
// Writes go through one connection in durable transactions (WAL, synchronous=FULL), the reports
// that arrive together in one; reads each take a connection of their own, so they never wait for a
// write.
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
    struct Pending;
    // Keeps every report of `batch` in one transaction; on failure each of them fails.
    void KeepAll(const std::vector<Pending*>& batch);
    // Keeps `score` on one board if it beats the player's best there; returns the best.
    std::int64_t KeepBest(const std::string& board, Period period, const std::string& key, std::int64_t player,
                          std::int64_t score);
    // A reading connection, given back when the handle goes.
    struct Lease;
    Lease Read();

    std::filesystem::path file_;
    std::mutex writing_;
    std::unique_ptr<Connection> writer_;
    std::mutex idleLock_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::mutex queueLock_;
    std::condition_variable batchDone_;
    std::vector<Pending*> queue_;
    bool batching_ = false;
};
