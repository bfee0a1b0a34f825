/*
 * Checks how the data directory is chosen from flags and environment, how missing directories are
 * created, and what happens when that fails. The choice is tested with a fake environment and
 * touches no disk, while creation works on temporary directories with real permission bits. The
 * last test follows a failed directory through to the store, which must still work in memory.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/desktop/DataDir.h"
#include "platform/desktop/SqliteStore.h"
#include "platform/services/KeyValueStore.h"
#include "tests/desktop/TempDir.h"
#include "tests/support/CaptureLog.h"

namespace {

// The lookup owns a copy of the map, so a temporary may be passed in, and the returned pointers
// stay valid as long as the lookup does. Like getenv it gives null for an unset name, which keeps
// unset apart from empty.
EnvironmentLookup FakeEnvironment(const std::map<std::string, std::string>& variables) {
    return [variables](const char* name) -> const char* {
        auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
}

// The mask keeps the permission, setuid, setgid and sticky bits and drops the file type. If stat
// fails, the zeroed struct gives 0, which matches no expected mode.
unsigned Mode(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(DataDir, FlagBeatsEnvironmentWhichBeatsXdgWhichBeatsHome) {
    const std::map<std::string, std::string> all = {
        {"POKER_DATA_DIR", "/own"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/lan"}};
    struct Case {
        const char* what;
        std::vector<const char*> argv;
        std::map<std::string, std::string> env;
        // The flag and POKER_DATA_DIR name the directory itself, while XDG_DATA_HOME and HOME are
        // bases that get "poker" or ".local/share/poker" added. No value means nothing usable was
        // set.
        std::optional<std::filesystem::path> expected;
    };
    const std::vector<Case> cases = {
        {"the flag wins", {"poker", "--data-dir", "/flag"}, all, "/flag"},
        {"the last flag wins", {"poker", "--data-dir", "/a", "--seed", "7", "--data-dir", "/b"}, all, "/b"},
        {"a flag without a directory is ignored", {"poker", "--data-dir"}, all, "/own"},
        {"an empty flag is ignored", {"poker", "--data-dir", ""}, all, "/own"},
        {"the program name is not a flag", {"--data-dir", "/nope"}, all, "/own"},
        {"POKER_DATA_DIR beats XDG", {"poker"}, all, "/own"},
        {"an empty POKER_DATA_DIR is unset",
         {"poker"},
         {{"POKER_DATA_DIR", ""}, {"XDG_DATA_HOME", "/xdg"}},
         "/xdg/poker"},
        {"XDG beats HOME", {"poker"}, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/lan"}}, "/xdg/poker"},
        {"a relative XDG is ignored",
         {"poker"},
         {{"XDG_DATA_HOME", "xdg"}, {"HOME", "/home/lan"}},
         "/home/lan/.local/share/poker"},
        {"an empty XDG is unset",
         {"poker"},
         {{"XDG_DATA_HOME", ""}, {"HOME", "/home/lan"}},
         "/home/lan/.local/share/poker"},
        {"HOME alone", {"poker"}, {{"HOME", "/home/lan"}}, "/home/lan/.local/share/poker"},
        {"nothing at all", {"poker"}, {{"HOME", ""}}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResolveDataDir(c.argv, FakeEnvironment(c.env)), c.expected) << c.what;
    }
}

TEST(DataDir, MissingDirectoriesAreCreatedPrivateAndExistingOnesKeepTheirMode) {
    TempDir temp;
    ::chmod(temp.Path().c_str(), 0755);
    // Two levels are missing here, so the parent made on the way is checked for mode 0700 as well
    // as the directory asked for.
    auto dir = temp.Path() / "share" / "poker";
    std::vector<const char*> argv = {"poker"};

    EXPECT_EQ(PrepareDataDir(argv, FakeEnvironment({{"XDG_DATA_HOME", temp.Path().string()}})), temp.Path() / "poker");
    EXPECT_TRUE(EnsureDataDir(dir));
    EXPECT_TRUE(EnsureDataDir(dir)) << "an existing directory is fine";

    EXPECT_EQ(Mode(temp.Path() / "poker"), 0700u);
    EXPECT_EQ(Mode(temp.Path() / "share"), 0700u);
    EXPECT_EQ(Mode(dir), 0700u);
    EXPECT_EQ(Mode(temp.Path()), 0755u);
}

TEST(DataDir, ADirectoryThatCannotBeMadeLeavesTheRunOnAStoreInMemory) {
    TempDir temp;
    // A regular file in the parent's place makes creation fail even for root, whom permission bits
    // would not stop.
    auto blocker = temp.Path() / "file";
    std::ofstream(blocker) << "in the way";
    // Kept in a named string because argv holds a bare pointer into it.
    auto wanted = (blocker / "poker").string();
    std::vector<const char*> argv = {"poker", "--data-dir", wanted.c_str()};
    CaptureLog log;

    auto dir = PrepareDataDir(argv, FakeEnvironment({}));
    EXPECT_EQ(dir, std::nullopt);
    EXPECT_TRUE(log.Contains("Data directory " + wanted + " cannot be created"));

    auto store = OpenDeviceStore(dir);
    store->SetInt("NumberPlayer", 4);
    // The default differs from the written value, so a store that lost the write would return 6.
    EXPECT_EQ(store->GetInt("NumberPlayer", 6), 4);
    EXPECT_TRUE(log.Contains("kept in memory for this run only"));
}
