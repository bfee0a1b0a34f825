// poker-sim killed between two hands, and started again on the same data directory: the history
// the next start reads holds every hand the killed run finished, each whole, and counts on.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/desktop/SqliteHandStore.h"
#include "table/KeptHand.h"
#include "tests/desktop/TempDir.h"

extern char** environ;

namespace {

// Runs poker-sim with `args` on `dataDir`, its log on a pipe; once `logged` of its hands have been
// logged it is killed (0: left to finish). Returns how many hands it logged.
int RunSim(const std::filesystem::path& dataDir, std::vector<std::string> args, int killAfter) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    args.insert(args.begin(), {POKER_SIM_PATH, "--data-dir", dataDir.string()});
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"POKER_SIM_LOG=1"};
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, POKER_SIM_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return -1;
    }
    int logged = 0;
    std::string pending;
    for (bool killed = false;;) {
        pollfd ready = {pipeFds[0], POLLIN, 0};
        if (::poll(&ready, 1, 60'000) != 1) break;
        char chunk[4096];
        const ssize_t got = ::read(pipeFds[0], chunk, sizeof chunk);
        if (got <= 0) break;
        pending.append(chunk, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            if (pending.find("Hand ") != std::string::npos && pending.find("Hand ") < end) ++logged;
        if (!killed && killAfter > 0 && logged >= killAfter) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return logged;
}

TEST(HistoryAcrossRestarts, AProgramKilledBetweenTwoHandsLeavesEveryFinishedHandWholeAndTheCountGoesOn) {
    TempDir dir;
    const int logged = RunSim(dir.Path(), {"--hands", "100000", "--seed", "5"}, 30);
    ASSERT_GE(logged, 30);
    const std::filesystem::path file = dir.Path() / "sim" / "hands.db";
    std::size_t kept = 0;
    {
        SqliteHandStore store(file);
        const std::vector<HandStore::Hand> hands = store.Newest(1000);
        kept = hands.size();
        // The log line of a hand comes just before its record: the last one logged may be missing.
        EXPECT_TRUE(kept == static_cast<std::size_t>(logged) || kept + 1 == static_cast<std::size_t>(logged))
            << kept << " kept, " << logged << " logged";
        for (std::size_t i = 0; i < hands.size(); ++i) {
            EXPECT_EQ(hands[i].number, static_cast<int>(hands.size() - i)) << "newest first, counted from 1";
            EXPECT_TRUE(KeptHandFromText(hands[i].record)) << hands[i].record;
        }
    }

    RunSim(dir.Path(), {"--hands", "2", "--seed", "6"}, 0);
    SqliteHandStore store(file);
    const std::vector<HandStore::Hand> hands = store.Newest(1000);
    ASSERT_EQ(hands.size(), kept + 2);
    EXPECT_EQ(hands.front().number, static_cast<int>(kept + 2)) << "the next start counts on";
}

} // namespace
