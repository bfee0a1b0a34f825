#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The ranking service's data, behind one interface: SQLite on one machine, PostgreSQL beyond it.
// Every method is safe to call from the server's worker threads at once. A database that cannot be
// reached throws StoreUnavailable; nothing else is thrown for a well-formed call.

// The boards start again at each period: all time never, a week on Monday, a day at midnight, in
// the service's time zone.
enum class Period { All = 0, Week = 1, Day = 2 };

// The period each board of a report belongs to: "2027-W01", "2027-01-03" (the all-time key is "").
struct PeriodKeys {
    std::string week;
    std::string day;
};

struct Entry {
    std::int64_t rank = 0; // 1 for the best; equal scores are ranked by who registered first
    std::int64_t player = 0;
    std::string name;
    std::int64_t score = 0;
};

// A player's best on each board after a report.
struct Bests {
    std::int64_t all = 0;
    std::int64_t week = 0;
    std::int64_t day = 0;
};

struct StoreUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class BoardStore {
public:
    virtual ~BoardStore() = default;

    // A new player named `name`, known from now on by the hash of its secret; returns its id.
    virtual std::int64_t AddPlayer(const std::string& name, const std::string& secretHash) = 0;
    // The player whose secret hashes to `secretHash`, if any.
    virtual std::optional<std::int64_t> PlayerOf(const std::string& secretHash) = 0;
    virtual void Rename(std::int64_t player, const std::string& name) = 0;
    // Keeps `score` on each of the three boards where it beats the player's best, in one durable
    // transaction, and returns the bests after it.
    virtual Bests Report(const std::string& board, std::int64_t player, std::int64_t score, const PeriodKeys& keys) = 0;
    // The best `limit` of a board's period, best first.
    virtual std::vector<Entry> Top(const std::string& board, Period period, const std::string& key, int limit) = 0;
    // About `limit` entries with `player` in the middle (fewer at the ends of the board); empty when
    // the player has no score there.
    virtual std::vector<Entry> Around(const std::string& board, Period period, const std::string& key,
                                      std::int64_t player, int limit) = 0;
};

// The key a period's board is kept under.
inline const std::string& KeyOf(Period period, const PeriodKeys& keys) {
    static const std::string allTime;
    return period == Period::Week ? keys.week : period == Period::Day ? keys.day : allTime;
}
