#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/BoardStore.h"

namespace pqxx {
class connection_base;
}

// The boards in PostgreSQL, for when one machine is not enough: every write and every secret goes
// to the primary; the boards are read from the read replicas when there are any (round robin),
// else from the primary too. A connection that fails is dropped and the call throws
// StoreUnavailable; the next call connects again, so the service comes back by itself when the
// database does. The tables are made on the first call that reaches the primary.
class PostgresBoardStore : public BoardStore {
public:
    // Connects to nothing yet: `primary` and each of `replicas` is a libpq connection string or
    // postgresql:// URL.
    PostgresBoardStore(std::string primary, std::vector<std::string> replicas);
    ~PostgresBoardStore() override;

    std::int64_t AddPlayer(const std::string& name, const std::string& secretHash) override;
    std::optional<std::int64_t> PlayerOf(const std::string& secretHash) override;
    void Rename(std::int64_t player, const std::string& name) override;
    Bests Report(const std::string& board, std::int64_t player, std::int64_t score, const PeriodKeys& keys) override;
    std::vector<Entry> Top(const std::string& board, Period period, const std::string& key, int limit) override;
    std::vector<Entry> Around(const std::string& board, Period period, const std::string& key, std::int64_t player,
                              int limit) override;

private:
    struct Pool;
    class Lease;
    template <class Work> auto Run(Pool& pool, Work work);
    Pool& Reading();

    std::unique_ptr<Pool> primary_;
    std::vector<std::unique_ptr<Pool>> replicas_;
    std::atomic<std::size_t> nextReplica_{0};
    std::mutex schemaLock_;
    bool schemaMade_ = false;
};
