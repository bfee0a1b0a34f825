/*
 * Exercises a key-value store kept in an SQLite file: values and their types across reopening,
 * foreign or damaged files, files that cannot be written, locks held by others, and writers killed
 * or racing. A typical test prepares the file with plain bytes, raw SQL or an earlier store, lets
 * a store open it, then compares the values, the directory and the captured log lines. Stores live
 * in inner scopes or as temporaries where the test needs them closed, or needs a value read from
 * the file instead of from another store's memory. Two tests start a separate writer program,
 * whose path comes from STORE_WRITER_PATH.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <linux/capability.h>
#include <poll.h>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/desktop/SqliteStore.h"
#include "tests/desktop/TempDir.h"
#include "tests/support/CaptureLog.h"

namespace {

// A file that cannot be opened reads as an empty string, so a caller that must tell a missing file
// from an empty one has to check for it separately.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed by the
// end of the statement and the bytes can be read back at once.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs several statements separated by semicolons over a connection of its own. The ASSERT leaves
// just this helper when opening fails; the calling test goes on.
void RunSql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Gives 0 when a step fails. Opening read-only keeps the check from creating a missing file, and
// the statement is finalized before the close because SQLite refuses to close a connection with
// statements outstanding. Finalizing a null statement does nothing, so the failure paths need no
// branch of their own.
int PageSize(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    int size = 0;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        size = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return size;
}

// The files moved aside in `dir`, without the journals that went with them, sorted.
std::vector<std::filesystem::path> MovedAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // Journals take the full name of their database plus a suffix, so they pass the prefix
        // test below as well and have to be told apart by their ending.
        bool journal = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        if (name.starts_with("store.db.corrupt-") && !journal) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Every name in `dir` with a hash of its bytes, to show a run left the directory as it found it.
std::vector<std::pair<std::string, std::size_t>> Contents(const std::filesystem::path& dir) {
    std::vector<std::pair<std::string, std::size_t>> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        found.emplace_back(entry.path().filename().string(), std::hash<std::string>{}(ReadFile(entry.path())));
    // Directory iteration has no fixed order; without the sort two snapshots of an unchanged
    // directory could compare unequal.
    std::sort(found.begin(), found.end());
    return found;
}

// Permission bits stop root only without CAP_DAC_OVERRIDE. Capabilities belong to a thread, and
// the store works on its caller's, so giving it up here for a while makes a read-only file
// read-only to the store even when the tests run as root.
class ObeyPermissionBits {
public:
    // When either system call fails, `dropped_` stays false and the thread keeps its rights. The
    // constructor does not report that, so callers probe with CanWrite and CanAddTo before relying
    // on it.
    ObeyPermissionBits() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        // Version 3 of the interface spreads the capabilities over two 32-bit words, and
        // CAP_DAC_OVERRIDE sits in the first. Clearing the effective bit alone leaves the
        // permitted one set, which is what lets the destructor raise it again.
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    // Has to run on the thread that built the object, as the call changes the capabilities of the
    // calling thread.
    ~ObeyPermissionBits() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    ObeyPermissionBits(const ObeyPermissionBits&) = delete;
    ObeyPermissionBits& operator=(const ObeyPermissionBits&) = delete;

private:
    // The 0 is the thread id and means the calling thread.
    __user_cap_header_struct header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool dropped_ = false;
};

// Whether this thread may write `file`, or make a file in `dir`, as the store would.
bool CanWrite(const std::filesystem::path& file) {
    // Without O_CREAT and O_TRUNC the open neither makes a file nor changes one, so it can probe a
    // file whose bytes are compared later.
    int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}
bool CanAddTo(const std::filesystem::path& dir) {
    auto probe = dir / "probe";
    // O_EXCL makes the open fail if the name is already taken, so the removal below deletes
    // nothing but the file made here.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    std::filesystem::remove(probe);
    return true;
}

// Hands SQLite's first sleep to the test. The busy handler waits through the VFS, so with this VFS
// as the default, the first wait of a connection opened meanwhile runs `onFirstSleep` instead: the
// test lets a lock go exactly while the store waits for it, with no clock involved.
class FirstSleepHook {
public:
    explicit FirstSleepHook(std::function<void()> onFirstSleep) {
        // A null name asks for the current default VFS, which is kept both to pass later sleeps on
        // to and to be made the default again.
        real_ = sqlite3_vfs_find(nullptr);
        onFirstSleep_ = std::move(onFirstSleep);
        // A copy of the real VFS still opens, locks and syncs as the real one does; the name and
        // the sleep are all that change.
        hooked_ = *real_;
        hooked_.zName = "first-sleep-hook";
        // SQLite takes a plain function pointer here, so the lambda cannot capture and its state
        // is static. For that reason two hooks must not exist at the same time.
        hooked_.xSleep = [](sqlite3_vfs*, int microseconds) {
            // The exchange empties the function before it is called, so the hook runs once and
            // later sleeps go to the real VFS, as does a sleep made while the hook is still
            // running.
            if (auto hook = std::exchange(onFirstSleep_, nullptr)) {
                hook();
                // Reports the whole requested time as slept, though no clock was involved.
                return microseconds;
            }
            return real_->xSleep(real_, microseconds);
        };
        // The 1 makes it the default for connections opened from now on; those already open keep
        // the VFS they started with.
        sqlite3_vfs_register(&hooked_, 1);
    }
    // Connections opened through the hook point into `hooked_`, so they have to be closed before
    // this runs. Declaring the hook ahead of the store gives that order.
    ~FirstSleepHook() {
        sqlite3_vfs_register(real_, 1);
        sqlite3_vfs_unregister(&hooked_);
        onFirstSleep_ = nullptr;
    }
    FirstSleepHook(const FirstSleepHook&) = delete;
    FirstSleepHook& operator=(const FirstSleepHook&) = delete;

private:
    static inline sqlite3_vfs* real_ = nullptr;
    static inline std::function<void()> onFirstSleep_;
    sqlite3_vfs hooked_{};
};

class SqliteStoreTest : public ::testing::Test {
protected:
    // Gives an empty path unless exactly one file was moved aside, so a test that finds it
    // non-empty has also ruled out a second one.
    std::filesystem::path Aside() const {
        auto found = MovedAside(temp.Path());
        return found.size() == 1 ? found.front() : std::filesystem::path();
    }

    // Declared before `file`, whose initialiser reads it.
    TempDir temp;
    std::filesystem::path file = temp.Path() / "store.db";
    CaptureLog log;
};

} // namespace

TEST_F(SqliteStoreTest, ValuesSurviveReopeningBitForBitWithTheirTypes) {
    // The keys include non-ASCII text, a quote with SQL behind it and the empty string, so a key
    // that was pasted into a statement or taken for missing would show. No value equals -1, the
    // default used when reading back.
    const std::vector<std::pair<std::string, int>> ints = {
        {"NumberPlayer", 6},
        {"zero", 0},
        {"negative", -3},
        {"smallest", std::numeric_limits<int>::min()},
        {"largest", std::numeric_limits<int>::max()},
        {"Tiền của tôi ♠", 1000},
        {"'); DROP TABLE prefs; --", 7},
        {"", 42},
    };
    // The values sit where a conversion would lose something: 16777218 is 2^24 + 2, where floats
    // are 2 apart, tenth has no exact binary form, and minusZero equals 0 under == while differing
    // in its sign bit.
    const std::vector<std::pair<std::string, float>> floats = {
        {"MoneyPlayer", 10000.0f},
        {"one", 1.0f},
        {"minusZero", -0.0f},
        {"tenth", 0.1f},
        {"above2^24", 16777218.0f},
        {"largestFloat", std::numeric_limits<float>::max()},
        {"tiniest", std::numeric_limits<float>::denorm_min()},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"minusInfinity", -std::numeric_limits<float>::infinity()},
    };
    {
        SqliteStore store(file);
        for (const auto& [key, value] : ints)
            store.SetInt(key, value);
        for (const auto& [key, value] : floats)
            store.SetFloat(key, value);
        // Kept out of the list because NaN is not asked to keep its bits, only to read back as
        // some NaN.
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        // These two keys are written under both types, in opposite orders. The later write decides
        // the type, and a read under the earlier one gets the default.
        store.SetFloat("becomesInt", 2.5f);
        store.SetInt("becomesInt", 3);
        store.SetInt("becomesFloat", 3);
        store.SetFloat("becomesFloat", 3.0f);
    }
    SqliteStore store(file);
    for (const auto& [key, value] : ints) {
        EXPECT_EQ(store.GetInt(key, -1), value) << key;
        EXPECT_EQ(store.GetFloat(key, -1.0f), -1.0f) << key << " is an int, not a float";
    }
    for (const auto& [key, value] : floats) {
        // Compares bit patterns because == would accept 0.0 for the stored -0.0.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat(key, -1.0f)), std::bit_cast<std::uint32_t>(value)) << key;
        EXPECT_EQ(store.GetInt(key, -1), -1) << key << " is a float, not an int";
    }
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 0.0f)));
    EXPECT_EQ(store.GetInt("becomesInt", -1), 3);
    EXPECT_EQ(store.GetFloat("becomesInt", -1.0f), -1.0f);
    EXPECT_EQ(store.GetFloat("becomesFloat", -1.0f), 3.0f);
    EXPECT_EQ(store.GetInt("becomesFloat", -1), -1);
    EXPECT_FALSE(store.HasKey("never written"));
    EXPECT_EQ(store.GetInt("never written", 9), 9);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{}) << "a healthy file opens without a word";
}

TEST_F(SqliteStoreTest, ANewStoreTakesSmallPagesAndOneWithAnEarlierBuildsLargerPagesReadsAndSavesAsBefore) {
    {
        SqliteStore store(file);
        store.SetFloat("MoneyPlayer", 51000.0f);
        store.SetInt("NumberPlayer", 4);
    }
    EXPECT_EQ(PageSize(file), 512);
    // Earlier builds made their stores with SQLite's own default page.
    RunSql(file, "PRAGMA journal_mode=DELETE; PRAGMA page_size=4096; VACUUM; PRAGMA journal_mode=WAL;");
    ASSERT_EQ(PageSize(file), 4096);
    {
        SqliteStore store(file);
        EXPECT_EQ(store.GetFloat("MoneyPlayer", 0.0f), 51000.0f);
        EXPECT_EQ(store.GetInt("NumberPlayer", 0), 4);
        store.SetFloat("MoneyPlayer", 52000.0f);
    }
    EXPECT_EQ(SqliteStore(file).GetFloat("MoneyPlayer", 0.0f), 52000.0f);
    // Opening and saving did not rebuild the file with small pages.
    EXPECT_EQ(PageSize(file), 4096);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});
}

TEST_F(SqliteStoreTest, AFileThatIsNotTheStoreIsMovedAsideUntouchedAndTheStoreStartsEmpty) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    const std::vector<Case> cases = {
        {"text", [](const auto& path) { WriteFile(path, "MoneyPlayer=10000\n"); }},
        {"binary garbage", [](const auto& path) { WriteFile(path, std::string(8192, '\xA5')); }},
        {"another program's database",
         [](const auto& path) { RunSql(path, "CREATE TABLE scores (name TEXT, points INTEGER);"); }},
        {"a table of our name in another shape",
         [](const auto& path) { RunSql(path, "CREATE TABLE prefs (key TEXT, value);"); }},
        {"our table next to another one",
         [](const auto& path) {
             { SqliteStore(path).SetInt("NumberPlayer", 3); }
             // The store is closed by now and its own table is in order, so the additional table
             // is the one thing that sets this file apart.
             RunSql(path, "CREATE TABLE extra (x);");
         }},
        {"a damaged page",
         [](const auto& path) {
             {
                 SqliteStore store(path);
                 for (int i = 0; i < 100; ++i)
                     store.SetInt("key" + std::to_string(i), i);
             }
             std::string bytes = ReadFile(path);
             const std::size_t page = PageSize(path);
             // The fill below needs a second page. With 512-byte pages it covers bytes 512 to 1023
             // and leaves the first page, which holds the database header, as it was: the damage
             // lies behind a valid start.
             ASSERT_GE(bytes.size(), 2 * page);
             std::fill(bytes.begin() + page, bytes.begin() + 2 * page, '\xFF'); // the table's root page
             WriteFile(path, bytes);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A directory for each case keeps the files moved aside by earlier cases out of the count
        // below.
        TempDir dir;
        auto path = dir.Path() / "store.db";
        c.make(path);
        // Taken before the store sees the file, as the reference for the bytes found under the new
        // name.
        const std::string original = ReadFile(path);
        // Some cases build their file with a store of their own, whose log lines must not count
        // towards the single one expected below.
        log.Clear();

        {
            SqliteStore store(path);
            // The two keys come from the cases that held real values, NumberPlayer beside the
            // extra table and key1 on the damaged page. Neither may be carried over into the fresh
            // store.
            EXPECT_FALSE(store.HasKey("NumberPlayer"));
            EXPECT_FALSE(store.HasKey("key1"));
            store.SetInt("NumberPlayer", 5);
        }

        auto aside = MovedAside(dir.Path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside.front()), original);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines().front().find(path.string() + " is not the game's store"), std::string::npos)
            << log.Lines().front();
        EXPECT_NE(log.Lines().front().find("moved it to " + aside.front().string()), std::string::npos)
            << log.Lines().front();
        // The default 6 differs both from the new 5 and from the 3 one of the old files held, so a
        // pass means the new value was read.
        EXPECT_EQ(SqliteStore(path).GetInt("NumberPlayer", 6), 5) << "the fresh file keeps what is written";
    }
}

TEST_F(SqliteStoreTest, AStoreEmptiedToZeroLengthSaysSoOnceAndStartsFromTheDefaults) {
    { SqliteStore(file).SetFloat("MoneyPlayer", 54321.0f); }
    std::filesystem::resize_file(file, 0); // what a crash on some file systems leaves
    {
        // SQLite itself takes a zero-length file for a new, empty database and reports no error,
        // so the log line checked below is the one sign that values were lost.
        SqliteStore store(file);
        EXPECT_FALSE(store.HasKey("MoneyPlayer"));
        store.SetFloat("MoneyPlayer", 10000.0f);
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines().front().find(file.string() + " was empty"), std::string::npos) << log.Lines().front();
    EXPECT_NE(log.Lines().front().find("the game starts from the defaults"), std::string::npos) << log.Lines().front();
    log.Clear();
    EXPECT_EQ(SqliteStore(file).GetFloat("MoneyPlayer", 0.0f), 10000.0f);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{}) << "the store it became opens without a word";
}

TEST_F(SqliteStoreTest, ASecondBadFileNeverReplacesTheFirstOneMovedAside) {
    WriteFile(file, "first bad file");
    { SqliteStore store(file); }
    WriteFile(file, "second bad file");
    { SqliteStore store(file); }

    auto aside = MovedAside(temp.Path());
    ASSERT_EQ(aside.size(), 2u);
    // Sorted by content, since the names of the moved files need not follow the order in which
    // they were moved.
    std::vector<std::string> contents = {ReadFile(aside[0]), ReadFile(aside[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
}

TEST_F(SqliteStoreTest, ABadFilesWriteAheadLogGoesAsideWithItAndKeepsItsLastWrites) {
    // Another program keeps its database open with writes not yet checkpointed, so its
    // write-ahead log outlives the store's look at the file.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // With automatic checkpoints off, the table and its row stay in the write-ahead log, and the
    // main file alone would not give them back.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                           "CREATE TABLE scores (name TEXT); INSERT INTO scores VALUES ('lan');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        SqliteStore store(file);
        EXPECT_FALSE(store.HasKey("sound"));
        store.SetInt("sound", 1);
    }
    auto aside = Aside();
    ASSERT_FALSE(aside.empty());
    // SQLite looks for the log under the database's name plus "-wal", so it has to carry the new
    // name to be found. This is checked before `other` closes, because closing the last connection
    // normally folds the log into the database and deletes it.
    EXPECT_TRUE(std::filesystem::exists(aside.string() + "-wal"));
    sqlite3_close(other);

    log.Clear();
    // No log from the old database may be left at the original path either, where it would be
    // taken for the fresh file's.
    EXPECT_EQ(SqliteStore(file).GetInt("sound", 0), 1);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{}) << "the fresh file opens as a healthy store";

    sqlite3* moved = nullptr;
    ASSERT_EQ(sqlite3_open(aside.c_str(), &moved), SQLITE_OK);
    std::string name;
    // If the query fails or finds no row, `name` stays empty and the comparison below reports it,
    // so the result code needs no check.
    sqlite3_exec(
        moved, "SELECT name FROM scores",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &name, nullptr);
    sqlite3_close(moved);
    EXPECT_EQ(name, "lan") << "the other program's data is whole under its new name";
}

TEST_F(SqliteStoreTest, APathThatCannotBeOpenedIsLeftAloneAndTheRunKeepsItsValuesInMemory) {
    // A directory in the file's place cannot be opened as a database by anybody, root included, so
    // this test needs no permission bits.
    std::filesystem::create_directory(file);
    WriteFile(file / "keep.txt", "the player's own");
    {
        SqliteStore store(file);
        store.SetFloat("MoneyPlayer", 250.0f);
        EXPECT_EQ(store.GetFloat("MoneyPlayer", 0.0f), 250.0f);
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines().front().find("cannot use " + file.string()), std::string::npos) << log.Lines().front();
    EXPECT_NE(log.Lines().front().find("kept in memory for this run only"), std::string::npos);
    EXPECT_TRUE(MovedAside(temp.Path()).empty());
    EXPECT_EQ(ReadFile(file / "keep.txt"), "the player's own");
}

TEST_F(SqliteStoreTest, AWriteTheFileRefusesIsLoggedAndStillHoldsForTheRun) {
    SqliteStore store(file);
    store.SetInt("gameStartCount", 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without changing anything. The test runs on one
    // thread, so the lock cannot be released until the store's next write has given up.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("gameStartCount", 2);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The run sees 2 while the file still holds 1; the temporary store below, with no memory of
    // the write, tells the two apart.
    EXPECT_EQ(store.GetInt("gameStartCount", 0), 2);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines().front().find("could not save \"gameStartCount\""), std::string::npos) << log.Lines().front();
    EXPECT_EQ(SqliteStore(file).GetInt("gameStartCount", 0), 1) << "the refused write is not on disk";

    store.SetInt("gameStartCount", 3);
    EXPECT_EQ(SqliteStore(file).GetInt("gameStartCount", 0), 3) << "writes reach the file again once it is free";
}

TEST_F(SqliteStoreTest, AValueWrittenAgainReachesTheFileWhenTheFileDoesNotHoldItBitForBit) {
    SqliteStore store(file);
    store.SetInt("gameStartCount", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("gameStartCount", 2);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The same value again: memory already holds 2 but the file holds 1, so skipping a write
    // because it matches memory would leave the file behind.
    store.SetInt("gameStartCount", 2);
    EXPECT_EQ(SqliteStore(file).GetInt("gameStartCount", 0), 2) << "the refused write is made again";

    store.SetFloat("MoneyPlayer", 0.0f);
    // 0.0 == -0.0 is true, so a store comparing with == would skip this write. The default of 1.0
    // below has no sign bit, so a missing value fails the check too.
    store.SetFloat("MoneyPlayer", -0.0f);
    EXPECT_TRUE(std::signbit(SqliteStore(file).GetFloat("MoneyPlayer", 1.0f))) << "-0 is not the 0 the file held";
}

TEST_F(SqliteStoreTest, AWriteWaitsOutALockAnotherConnectionSoonLetsGo) {
    // Needs no atomic: the hook runs inside the store's call on the test's own thread, which is
    // also where the flag is read.
    bool waited = false;
    // The promises fix the order: the other thread takes the lock (`held`), the store's write
    // meets it and sleeps (`storeWaits`), the other thread commits and closes (`released`), then
    // the sleep returns and the store tries again.
    std::promise<void> held, storeWaits, released;
    FirstSleepHook hook([&] {
        waited = true;
        storeWaits.set_value();
        released.get_future().wait();
    });
    // Opened after the hook is in place, so that its connection uses the hooked VFS, and before
    // the other thread starts, so that opening does not meet the lock.
    SqliteStore store(file);
    store.SetInt("gameStartCount", 1);

    std::thread other([&] {
        sqlite3* db = nullptr;
        // Names the ordinary VFS, because the default is now the hook and a wait on this
        // connection must not set it off.
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, "unix");
        EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        held.set_value();
        storeWaits.get_future().wait();
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        released.set_value();
    });
    held.get_future().wait();
    store.SetInt("gameStartCount", 2);
    // A promise can be fulfilled only once and a second set_value throws, hence the condition: if
    // the store waited, the hook has done it already.
    if (!waited) storeWaits.set_value(); // a store that gave up at once must not leave the thread waiting
    other.join();

    EXPECT_TRUE(waited) << "the write met the lock and waited for it";
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});
    EXPECT_EQ(SqliteStore(file).GetInt("gameStartCount", 0), 2);
}

TEST_F(SqliteStoreTest, AFileThatCanBeReadButNotWrittenGivesItsValuesAndSavesNothing) {
    struct Case {
        const char* what;
        bool readOnlyFile;
        bool readOnlyDirectory;
        std::function<void(const std::filesystem::path& file)> before = [](const auto&) {};
        int stored = 4; // what the file holds for "NumberPlayer" when the run opens it
    };
    const std::vector<Case> cases = {
        {"a read-only file", true, false},
        {"a file in a read-only directory", false, true},
        {"a read-only file in a read-only directory", true, true},
        {"a read-only directory and files holding the write-ahead log of a run that died", true, true,
         [](const auto& path) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
             // Closing the last connection would otherwise move the update into the main file.
             // With this set, 6 stays in the write-ahead log and the main file keeps 4, so reading
             // 6 proves that the log was used.
             sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
             EXPECT_EQ(
                 sqlite3_exec(db, "UPDATE prefs SET value = 6 WHERE key = 'NumberPlayer'", nullptr, nullptr, nullptr),
                 SQLITE_OK);
             sqlite3_close(db);
             ASSERT_TRUE(std::filesystem::exists(path.string() + "-wal"));
         },
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto path = dir.Path() / "store.db";
        {
            SqliteStore store(path);
            store.SetInt("NumberPlayer", 4);
            store.SetFloat("MoneyPlayer", 2500.0f);
        }
        c.before(path);
        if (c.readOnlyFile) {
            for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
                std::filesystem::permissions(entry.path(), std::filesystem::perms(0444));
        }
        if (c.readOnlyDirectory) std::filesystem::permissions(dir.Path(), std::filesystem::perms(0555));
        // Taken after the preparation and the permission changes, so any difference found later
        // comes from the store.
        const auto before = Contents(dir.Path());
        log.Clear();
        {
            // Built before the store and so destroyed after it: opening, writing and closing all
            // happen without the capability.
            ObeyPermissionBits obey;
            // Tests the permissions by trying them. If a write still succeeds, the case would
            // prove nothing and is skipped.
            if ((c.readOnlyFile && CanWrite(path)) || (c.readOnlyDirectory && CanAddTo(dir.Path()))) {
                std::filesystem::permissions(dir.Path(), std::filesystem::perms(0700));
                GTEST_SKIP() << "running as root, and this thread cannot give up CAP_DAC_OVERRIDE, so permission "
                                "bits cannot make the store read-only";
            }
            SqliteStore store(path);
            EXPECT_EQ(store.GetInt("NumberPlayer", 0), c.stored);
            EXPECT_EQ(store.GetFloat("MoneyPlayer", 0.0f), 2500.0f);
            store.SetInt("NumberPlayer", 5);
            store.SetFloat("MoneyPlayer", 100.0f);
            EXPECT_EQ(store.GetInt("NumberPlayer", 0), 5) << "a write holds for the run";
            EXPECT_EQ(store.GetFloat("MoneyPlayer", 0.0f), 100.0f);
        }
        EXPECT_EQ(Contents(dir.Path()), before) << "nothing is written or left beside the file";
        // Write permission has to come back before the file is opened again below, and before an
        // ordinary user could delete anything from the directory.
        std::filesystem::permissions(dir.Path(), std::filesystem::perms(0700));
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            std::filesystem::permissions(entry.path(), std::filesystem::perms(0600));
        ASSERT_EQ(log.Lines().size(), 1u) << "one line at opening, none for the writes";
        EXPECT_NE(log.Lines().front().find(path.string() + " can be read but not written"), std::string::npos)
            << log.Lines().front();
        EXPECT_NE(log.Lines().front().find("nothing will be saved"), std::string::npos) << log.Lines().front();
        EXPECT_EQ(SqliteStore(path).GetInt("NumberPlayer", 0), c.stored) << "the file kept what it held";
    }
}

TEST_F(SqliteStoreTest, AStoredRealBeyondAFloatsRangeReadsAsItsDefaultWithALogLine) {
    {
        SqliteStore store(file);
        store.SetFloat("MoneyPlayer", 2500.0f);
        // Creates the rows as floats through the store, so the SQL below has to replace nothing
        // but the value.
        for (const char* key : {"huge", "hugeBelowZero", "justPastTheLargestFloat"})
            store.SetFloat(key, 1.0f);
    }
    // The last value lies just above the largest float, about 3.4028235e38, and far enough that
    // rounding to the nearest float gives infinity instead of that maximum.
    RunSql(file, "UPDATE prefs SET value = 1e300 WHERE key = 'huge';"
                 "UPDATE prefs SET value = -1e300 WHERE key = 'hugeBelowZero';"
                 "UPDATE prefs SET value = 3.4028236e38 WHERE key = 'justPastTheLargestFloat';");

    SqliteStore store(file);
    EXPECT_EQ(store.GetFloat("MoneyPlayer", 0.0f), 2500.0f);
    for (const char* key : {"huge", "hugeBelowZero", "justPastTheLargestFloat"}) {
        EXPECT_EQ(store.GetFloat(key, 7.0f), 7.0f) << key;
        EXPECT_FALSE(store.HasKey(key)) << key;
        EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                                [&](const std::string& line) {
                                    return line.find('"' + std::string(key) + "\" in " + file.string()) !=
                                               std::string::npos &&
                                           line.find("too large for a float") != std::string::npos;
                                }),
                  1)
            << key;
    }
    // Three keys give three lines, although each was read by GetFloat and then looked up by
    // HasKey.
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(SqliteStoreTest, AWriterKilledMidWriteLeavesAFileHoldingItsLastCommittedValue) {
    int pipeFds[2];
    // The flag keeps the writer from inheriting the pipe's own descriptors; the copy made on its
    // standard output stays open across the exec. With the parent's write end closed too, reading
    // reaches its end when the writer dies.
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::string writer = STORE_WRITER_PATH;
    std::string path = file.string();
    // argv wants writable, null-terminated strings, which is why the paths are held in local
    // strings that outlive the spawn.
    char* argv[] = {writer.data(), path.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, writer.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);

    // The writer reports a value only after its write returned, and starts the next write only
    // after reporting. So once it is killed, the file holds the last value that came through the
    // pipe, or the one after it if that write committed just before the kill.
    constexpr int kKillAfter = 3000;
    int lastReported = 0;
    bool killed = false;
    std::string pending;
    // Goes on reading after the kill until the pipe is empty, because lines the writer had already
    // sent still raise `lastReported`. Stopping at the kill could leave it several writes behind
    // the file.
    for (;;) {
        pollfd ready = {pipeFds[0], POLLIN, 0};
        // A writer silent for 60 seconds, or a failed poll, ends the loop with `killed` still
        // false, and the assertion below fails the test instead of letting it hang.
        if (::poll(&ready, 1, 60'000) != 1) break;
        char chunk[4096];
        ssize_t got = ::read(pipeFds[0], chunk, sizeof chunk);
        if (got <= 0) break;
        pending.append(chunk, static_cast<size_t>(got));
        // A read can end in the middle of a number. From "2998\n29" the loop takes 2998 and keeps
        // "29" until the rest of that line arrives.
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            lastReported = std::stoi(pending.substr(0, end));
        }
        if (!killed && lastReported >= kKillAfter) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
    }
    ::close(pipeFds[0]);
    // Without this, waitpid could block on a writer that is still running. One that has already
    // exited keeps its pid until it is waited for, so the signal cannot reach another process.
    if (!killed) ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(killed) << "the writer stopped after " << lastReported << " writes";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    SqliteStore reopened(file);
    // The default -1 cannot pass for a stored value, since at least 3000 was reported by now.
    int stored = reopened.GetInt("counter", -1);
    EXPECT_TRUE(stored == lastReported || stored == lastReported + 1)
        << "stored " << stored << ", last reported " << lastReported;
    EXPECT_EQ(log.Lines(), std::vector<std::string>{}) << "the file opens as a healthy store";
}

TEST_F(SqliteStoreTest, TwoProgramsOpeningOneNewFileTogetherBothKeepTheirWrites) {
    constexpr int kRounds = 20;
    constexpr int kWrites = 5;
    std::string writer = STORE_WRITER_PATH;
    std::string count = std::to_string(kWrites);
    // A race shows only under some timings, so it is run 20 times, each on a new directory where
    // the file does not exist yet.
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        std::string path = (dir.Path() / "store.db").string();
        // Both wait on the end of one pipe, so they open the file at the same moment.
        int start[2];
        // Nothing is written to this pipe. Both writers get its read end as standard input and see
        // the end of it once the parent closes its copies. The flag matters: a write end inherited
        // by either writer would hold that back.
        ASSERT_EQ(::pipe2(start, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, start[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<pid_t> pids;
        // `key` is a copy, so its data is writable as argv requires, and it lives until
        // posix_spawn has passed the arguments on.
        for (std::string key : {"first", "second"}) {
            char* argv[] = {writer.data(), path.data(), key.data(), count.data(), nullptr};
            pid_t pid = 0;
            ASSERT_EQ(posix_spawn(&pid, writer.c_str(), &actions, nullptr, argv, environ), 0);
            pids.push_back(pid);
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(start[0]);
        ::close(start[1]);
        for (pid_t pid : pids) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer logged an error (above)";
        }
        // Opened once both writers have exited, so the counts are final.
        SqliteStore both(path);
        EXPECT_EQ(both.GetInt("first", 0), kWrites);
        EXPECT_EQ(both.GetInt("second", 0), kWrites);
    }
    // Covers the stores opened in this process; what the writers ran into shows in their exit
    // status above.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});
}
