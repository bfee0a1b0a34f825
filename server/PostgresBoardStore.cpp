/*
 * Keeps players and scores in PostgreSQL. The public methods hand their work to Run, which leases
 * a connection from a pool, runs the schema on the primary if this object has not done so yet, and
 * turns database failures into StoreUnavailable. Writes and the lookup of a secret go to the
 * primary; Top and Around read from the replicas in turn, or from the primary when there are none.
 * Beside the scores, the database counts the players in each bucket of scores, which lets Around
 * work out a rank without counting every better row.
 */
#include "server/PostgresBoardStore.h"

#include <pqxx/pqxx>

#include "server/RankWindow.h"
#include "server/ScoreBuckets.h"

namespace {

// The advisory lock lasts until the transaction ends, so services that start together run these
// statements one after another. IF NOT EXISTS leaves an existing table as it is: a column added
// here does not reach a database already made, while the function is replaced each time. For each
// board, period and key, `players` must equal the number of score rows in that bucket, so scores
// should change through keep_score only. The bucket numbers are stored, so a change to BucketOf
// would disagree with the rows already there.
constexpr const char* kSchema = R"(
SELECT pg_advisory_xact_lock(81);
CREATE TABLE IF NOT EXISTS players (
    id BIGSERIAL PRIMARY KEY,
    name TEXT NOT NULL,
    secret_hash TEXT NOT NULL UNIQUE
);
CREATE TABLE IF NOT EXISTS scores (
    board TEXT NOT NULL,
    period SMALLINT NOT NULL,
    period_key TEXT NOT NULL,
    player_id BIGINT NOT NULL REFERENCES players (id),
    score BIGINT NOT NULL,
    bucket INTEGER NOT NULL,
    PRIMARY KEY (board, period, period_key, player_id)
);
CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (board, period, period_key, score DESC, player_id);
CREATE TABLE IF NOT EXISTS score_buckets (
    board TEXT NOT NULL,
    period SMALLINT NOT NULL,
    period_key TEXT NOT NULL,
    bucket INTEGER NOT NULL,
    players BIGINT NOT NULL,
    PRIMARY KEY (board, period, period_key, bucket)
);
-- Keeps score s (in bucket sb) on the player's three boards where it beats the best, counting the
-- boards' buckets as it goes, and returns the bests. The bucket rows are taken in one order, board
-- by board and bucket by bucket, so two reports never wait on each other in a circle.
CREATE OR REPLACE FUNCTION keep_score(b TEXT, week TEXT, day TEXT, who BIGINT, s BIGINT, sb INTEGER)
RETURNS TABLE (period SMALLINT, best BIGINT) LANGUAGE plpgsql AS $$
DECLARE
    p SMALLINT;
    k TEXT;
    held BIGINT;
    held_bucket INTEGER;
BEGIN
    FOREACH p IN ARRAY ARRAY[0, 1, 2]::SMALLINT[] LOOP
        k := CASE p WHEN 1 THEN week WHEN 2 THEN day ELSE '' END;
        LOOP
            SELECT sc.score, sc.bucket INTO held, held_bucket FROM scores sc
                WHERE sc.board = b AND sc.period = p AND sc.period_key = k AND sc.player_id = who FOR UPDATE;
            EXIT WHEN FOUND;
            INSERT INTO scores VALUES (b, p, k, who, s, sb) ON CONFLICT DO NOTHING;
            IF FOUND THEN
                INSERT INTO score_buckets VALUES (b, p, k, sb, 1)
                    ON CONFLICT ON CONSTRAINT score_buckets_pkey DO UPDATE SET players = score_buckets.players + 1;
                held := s;
                held_bucket := sb;
                EXIT;
            END IF;
            -- Another report of this player made the row first: take it as held.
        END LOOP;
        IF held < s THEN
            UPDATE scores sc SET score = s, bucket = sb
                WHERE sc.board = b AND sc.period = p AND sc.period_key = k AND sc.player_id = who;
            IF held_bucket <> sb THEN
                UPDATE score_buckets sb_ SET players = sb_.players - 1
                    WHERE sb_.board = b AND sb_.period = p AND sb_.period_key = k AND sb_.bucket = held_bucket;
                INSERT INTO score_buckets VALUES (b, p, k, sb, 1)
                    ON CONFLICT ON CONSTRAINT score_buckets_pkey DO UPDATE SET players = score_buckets.players + 1;
            END IF;
            held := s;
        END IF;
        period := p;
        best := held;
        RETURN NEXT;
    END LOOP;
END $$;
)";

// Every statement a connection runs, prepared once when it connects.
constexpr std::pair<const char*, const char*> kStatements[] = {
    {"add", "INSERT INTO players (name, secret_hash) VALUES ($1, $2) RETURNING id"},
    {"player_of", "SELECT id FROM players WHERE secret_hash = $1"},
    {"rename", "UPDATE players SET name = $1 WHERE id = $2"},
    // One call, one round trip and one commit: the score kept where it beats the player's bests.
    {"report", "SELECT period, best FROM keep_score($1, $2, $3, $4, $5, $6)"},
    {"top", "SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
            "WHERE s.board = $1 AND s.period = $2 AND s.period_key = $3 ORDER BY s.score DESC, s.player_id LIMIT $4"},
    {"own", "SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
            "WHERE s.board = $1 AND s.period = $2 AND s.period_key = $3 AND s.player_id = $4"},
    // Those ranked above a score of $4 held by player $5: the buckets above its bucket $6, the better
    // scores within it (below $7, where the next bucket starts), and equal scores of earlier players.
    {"count_above", "SELECT (SELECT COALESCE(SUM(players), 0) FROM score_buckets WHERE board = $1 AND period = $2 "
                    "AND period_key = $3 AND bucket > $6)::BIGINT + "
                    "(SELECT COUNT(*) FROM scores WHERE board = $1 AND period = $2 AND period_key = $3 "
                    "AND score > $4 AND score < $7) + "
                    "(SELECT COUNT(*) FROM scores WHERE board = $1 AND period = $2 AND period_key = $3 "
                    "AND score = $4 AND player_id < $5)"},
    {"just_above", "(SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
                   "WHERE s.board = $1 AND s.period = $2 AND s.period_key = $3 AND s.score = $4 AND s.player_id < $5 "
                   "ORDER BY s.player_id DESC LIMIT $6) UNION ALL "
                   "(SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
                   "WHERE s.board = $1 AND s.period = $2 AND s.period_key = $3 AND s.score > $4 "
                   "ORDER BY s.score, s.player_id DESC LIMIT $6)"},
    {"just_below", "(SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
                   "WHERE s.board = $1 AND s.period = $2 AND s.period_key = $3 AND s.score = $4 AND s.player_id > $5 "
                   "ORDER BY s.player_id LIMIT $6) UNION ALL "
                   "(SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
                   "WHERE s.board = $1 AND s.period = $2 AND s.period_key = $3 AND s.score < $4 "
                   "ORDER BY s.score DESC, s.player_id LIMIT $6)"},
};

// Reads columns by position: the player, the name, the score. The statements that list entries
// select them in that order and have to keep it. The rank stays 0 until a caller sets it.
Entry EntryOf(const pqxx::row& row) {
    return {0, row[0].as<std::int64_t>(), row[1].as<std::string>(), row[2].as<std::int64_t>()};
}

std::vector<Entry> EntriesOf(const pqxx::result& result) {
    std::vector<Entry> entries;
    for (const auto& row : result)
        entries.push_back(EntryOf(row));
    return entries;
}

} // namespace

// The idle connections to one server.
struct PostgresBoardStore::Pool {
    std::string address;
    // Guards `idle` only; a connection taken out of it belongs to one lease and needs no lock.
    std::mutex lock;
    // Used as a stack, so the connection returned last is taken first.
    std::vector<std::unique_ptr<pqxx::connection>> idle;
};

// A connection of a pool for one call: given back when the call went well, dropped when it failed.
class PostgresBoardStore::Lease {
public:
    explicit Lease(Pool& pool) : pool_(pool) {
        {
            // Held just long enough to take a connection. Connecting happens after the block, so a
            // slow connect does not hold up calls that give a connection back.
            std::lock_guard lock(pool.lock);
            if (!pool.idle.empty()) {
                connection_ = std::move(pool.idle.back());
                pool.idle.pop_back();
            }
        }
        if (connection_) return;
        // When this throws, the lease was never built, its destructor does not run and nothing
        // reaches the pool.
        connection_ = std::make_unique<pqxx::connection>(pool.address);
        // Prepared statements belong to a connection's session, so one taken from the pool has
        // them already.
        for (const auto& [name, sql] : kStatements)
            connection_->prepare(name, sql);
    }
    // A connection marked by Failed is not put back; it closes when connection_ is destroyed, and
    // a later call opens a new one.
    ~Lease() {
        if (!connection_ || !healthy_) return;
        std::lock_guard lock(pool_.lock);
        pool_.idle.push_back(std::move(connection_));
    }
    void Failed() { healthy_ = false; }
    pqxx::connection& operator*() const { return *connection_; }

private:
    Pool& pool_;
    std::unique_ptr<pqxx::connection> connection_;
    bool healthy_ = true;
};

// Only notes the addresses. Connections are opened by the first calls, so the object can be built
// while the database is down. The pools live behind pointers because a mutex cannot be moved and
// because Run recognises the primary by its address.
PostgresBoardStore::PostgresBoardStore(std::string primary, std::vector<std::string> replicas)
    : primary_(std::make_unique<Pool>()) {
    primary_->address = std::move(primary);
    for (std::string& address : replicas) {
        replicas_.push_back(std::make_unique<Pool>());
        replicas_.back()->address = std::move(address);
    }
}

// Defined here, where Pool is a complete type and can be deleted.
PostgresBoardStore::~PostgresBoardStore() = default;

// Runs `work(statements)` on a connection of `pool`; any failure of the database
// drops the connection and becomes StoreUnavailable.
template <class Work> auto PostgresBoardStore::Run(Pool& pool, Work work) {
    // Declared outside the try so that the handler can still mark it. A Lease can be neither
    // copied nor moved, so emplace builds it in place.
    std::optional<Lease> lease;
    try {
        lease.emplace(pool);
        // Only the primary gets the schema; replicas take no writes and receive it by replication.
        if (&pool == primary_.get()) {
            // Held while the schema is made, so other calls on the primary wait for it instead of
            // running ahead.
            std::lock_guard lock(schemaLock_);
            if (!schemaMade_) {
                pqxx::work schema(**lease);
                schema.exec(kSchema);
                schema.commit();
                // Set after the commit: if the schema fails, the flag stays false and the next
                // call on the primary tries again.
                schemaMade_ = true;
            }
        }
        // Every call but Around is one statement, committed on its own: no BEGIN and COMMIT to wait for.
        pqxx::nontransaction statements(**lease);
        // `statements` ends before `lease` does, so a connection goes back to the pool with no
        // transaction object open on it.
        return work(statements);
    } catch (const pqxx::failure& failure) {
        // Empty when connecting itself failed; then there is no connection to drop.
        if (lease) lease->Failed();
        throw StoreUnavailable(std::string("postgresql: ") + failure.what());
    }
}

PostgresBoardStore::Pool& PostgresBoardStore::Reading() {
    if (replicas_.empty()) return *primary_;
    // Takes the replicas in turn: with two, the calls go to 0, 1, 0, 1. A replica may trail the
    // primary, so a score reported just now can be missing from the next read.
    return *replicas_[nextReplica_++ % replicas_.size()];
}

std::int64_t PostgresBoardStore::AddPlayer(const std::string& name, const std::string& secretHash) {
    return Run(*primary_, [&](pqxx::nontransaction& w) {
        // exec_prepared1 insists on exactly one row, which RETURNING id provides.
        return w.exec_prepared1("add", name, secretHash)[0].as<std::int64_t>();
    });
}

std::optional<std::int64_t> PostgresBoardStore::PlayerOf(const std::string& secretHash) {
    // From the primary: a replica may not have a player who registered a moment ago.
    return Run(*primary_, [&](pqxx::nontransaction& w) -> std::optional<std::int64_t> {
        const pqxx::result found = w.exec_prepared("player_of", secretHash);
        if (found.empty()) return std::nullopt;
        return found[0][0].as<std::int64_t>();
    });
}

void PostgresBoardStore::Rename(std::int64_t player, const std::string& name) {
    // exec_prepared0 expects no rows back. An id that no player has changes nothing and raises no
    // error.
    Run(*primary_, [&](pqxx::nontransaction& w) { return w.exec_prepared0("rename", name, player).affected_rows(); });
}

// keep_score returns one row for each period with the best after the report. A player with 900 of
// all time, 400 this week and nothing today who reports 600 gets 900, 600 and 600 back: the first
// is kept, the second raised, the third inserted.
Bests PostgresBoardStore::Report(const std::string& board, std::int64_t player, std::int64_t score,
                                 const PeriodKeys& keys) {
    return Run(*primary_, [&](pqxx::nontransaction& w) {
        Bests bests;
        // The arguments follow keep_score's parameters by position. The bucket is worked out here,
        // because SQL has no copy of BucketOf.
        for (const auto& row : w.exec_prepared("report", board, keys.week, keys.day, player, score, BucketOf(score))) {
            const auto best = row[1].as<std::int64_t>();
            // The numbers of Period are what the period column stores, so renumbering the enum
            // would mix up boards already kept.
            switch (static_cast<Period>(row[0].as<int>())) {
            case Period::All: bests.all = best; break;
            case Period::Week: bests.week = best; break;
            case Period::Day: bests.day = best; break;
            }
        }
        return bests;
    });
}

std::vector<Entry> PostgresBoardStore::Top(const std::string& board, Period period, const std::string& key, int limit) {
    return Run(Reading(), [&](pqxx::nontransaction& w) {
        std::vector<Entry> entries = EntriesOf(w.exec_prepared("top", board, static_cast<int>(period), key, limit));
        // The rows start at the top of the board in rank order, so the position gives the rank:
        // index 0 is rank 1. Equal scores get different ranks, the smaller player id first.
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i].rank = static_cast<std::int64_t>(i) + 1;
        return entries;
    });
}

std::vector<Entry> PostgresBoardStore::Around(const std::string& board, Period period, const std::string& key,
                                              std::int64_t player, int limit) {
    const int p = static_cast<int>(period);
    return Run(Reading(), [&](pqxx::nontransaction& w) -> std::vector<Entry> {
        const pqxx::result own = w.exec_prepared("own", board, p, key, player);
        // Without a score of its own the player has no place on the board, and the other
        // statements are not run.
        if (own.empty()) return {};
        Entry entry = EntryOf(own[0]);
        const int bucket = BucketOf(entry.score);
        // The rank is one more than the number of players above. With 40 players in higher
        // buckets, 3 better scores in the player's own bucket and 1 equal score with a smaller id,
        // 44 stand above and the rank is 45. NextBucketStart ends the count of better scores at
        // the edge of the bucket; without it, the players in higher buckets would be counted
        // twice.
        entry.rank =
            w.exec_prepared1("count_above", board, p, key, entry.score, player, bucket, NextBucketStart(bucket))[0]
                .as<std::int64_t>() +
            1;
        // Each side is asked for the full limit, since a player at the top or bottom of the board
        // has neighbours on one side only. The statement applies the limit to equal and to better
        // scores separately, so a limit of 10 can bring 20 rows.
        std::vector<Entry> above = EntriesOf(w.exec_prepared("just_above", board, p, key, entry.score, player, limit));
        std::vector<Entry> below = EntriesOf(w.exec_prepared("just_below", board, p, key, entry.score, player, limit));
        // Only the player's own entry carries a rank at this point; the neighbours still have 0.
        return AroundWindow(std::move(above), std::move(entry), std::move(below), limit);
    });
}
