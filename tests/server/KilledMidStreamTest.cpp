/*
 * Runs the real server program, and for PostgreSQL a throwaway cluster as well, as child processes
 * that the test kills and starts again. Four threads post random scores meanwhile, noting each
 * score before it is sent and each player's best once it is acknowledged. When the last round is
 * over the threads are joined, the board is read once and compared with both records. The process
 * makes itself the reaper of orphaned descendants, so that it can tell when a killed database is
 * entirely gone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <pwd.h>
#include <random>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The service and its database killed (SIGKILL) again and again while reports stream in: no report
// the service acknowledged is lost, no player is on a board twice, nothing appears that was not
// sent, and the service comes back by itself once the database does.
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// C linkage makes this the C library's own variable, although it is declared inside a namespace.
extern "C" char** environ;

// Starts argv, never through a shell; with `quiet`, what it prints goes nowhere.
pid_t Spawn(std::vector<std::string> argv, bool quiet) {
    // These pointers lead into argv's strings, so argv has to live until the spawn call returns.
    // The list ends with a null pointer, as exec requires.
    std::vector<char*> args;
    for (std::string& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    // The call returns an error number instead of setting errno, and looks the program up in PATH
    // when its name has no slash. A failure is turned into -1, which callers test for.
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A child process, killed and reaped when the handle goes.
class Child {
public:
    explicit Child(std::vector<std::string> argv, bool quiet = false) : pid_(Spawn(std::move(argv), quiet)) {}
    ~Child() { Kill(); }
    // Waits for the process to be gone before it returns, so its port or files can be used again
    // at once. Setting the pid to -1 makes a second call, such as the destructor's, do nothing
    // instead of signalling a pid that may since belong to another process.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// Runs argv to its end, quietly; true when it exits 0.
bool Run(std::vector<std::string> argv) {
    const pid_t pid = Spawn(std::move(argv), true);
    if (pid < 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program ended by a signal counts as failed, since it has no exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Reaps whatever this process inherited: a killed postmaster's children come to it as the
// subreaper, and must be gone before a new postmaster takes their place.
void ReapOrphans() {
    // WNOHANG gives 0 when the remaining children are alive and -1 when there are none; both end
    // the loop.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// True when this process has no child left but the service, which the reaping above never takes
// since it is alive.
bool NoChildrenBut() {
    std::error_code error;
    const std::string self = std::to_string(::getpid());
    // A process's stat begins with its pid, its name in brackets, its state and its parent's pid.
    // Entries of /proc that aren't processes fail the read and are skipped. A dead child stays
    // listed until it is reaped, so it still counts here.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name, state, parent;
        if (!(stat >> pid >> name >> state >> parent)) continue;
        if (parent == self && name.find("poker-server") == std::string::npos) return false;
    }
    return true;
}

// Binds to port 0, asks which port the system chose and closes the socket again. The number is
// needed up front, because each restart of the service has to listen where the clients already
// look.
int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(s);
    return ntohs(address.sin_port);
}

// Picks the greatest path in text order among the installed versions, and returns an empty string
// when there is none or the directory doesn't exist.
std::string PostgresBin() {
    std::string newest;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error))
        if (std::filesystem::exists(entry.path() / "bin/postgres")) newest = std::max(newest, entry.path().string());
    return newest.empty() ? "" : newest + "/bin/";
}

// A PostgreSQL cluster of this test's own, which it can kill and start again.
class Database {
public:
    // Each early return leaves ready_ false, which the test takes as a reason to skip.
    Database() : bin_(PostgresBin()) {
        if (bin_.empty()) return;
        std::string pattern = "/tmp/poker-killed-XXXXXX";
        // mkdtemp writes the name it chose into pattern itself, so pattern holds the path
        // afterwards.
        dir_ = ::mkdtemp(pattern.data()) ? pattern : "";
        // PostgreSQL refuses to run as root. In that case its programs run as the postgres user,
        // who must own the directory to write in it.
        if (::getuid() == 0) {
            const passwd* owner = ::getpwnam("postgres");
            if (!owner || ::chown(dir_.c_str(), owner->pw_uid, owner->pw_gid) != 0) return;
            asOwner_ = {"runuser", "-u", "postgres", "--"};
        }
        // Trust authentication lets Url() do without a password. Skipping the sync only makes the
        // setup faster, as the cluster is thrown away afterwards.
        ready_ = Run(Command({bin_ + "initdb", "-D", dir_ + "/data", "-U", "poker", "-A", "trust", "--no-locale", "-E",
                              "UTF8", "--no-sync"}));
    }
    ~Database() {
        // The server has to end before its files are removed from under it.
        server_.reset();
        ReapOrphans();
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    bool Ready() const { return ready_; }
    // The host is a directory, which means a Unix socket in it. Start puts the socket there and
    // turns TCP off, so no port is needed.
    std::string Url() const { return "postgresql://poker@/postgres?host=" + dir_; }

    // Kill has to come before a second Start: the new process is spawned before the assignment
    // lets go of the old handle, and two postmasters can't share one data directory. It doesn't
    // wait for the database to accept connections; Answers does that through the service.
    void Start() {
        server_ = std::make_unique<Child>(
            Command({bin_ + "postgres", "-D", dir_ + "/data", "-k", dir_, "-c", "listen_addresses="}), true);
    }
    // The postmaster killed as a crash would: its children see it gone and end, and are reaped.
    void Kill() {
        // The first line of this file is the postmaster's pid. As root that isn't the pid server_
        // holds, which is runuser's.
        std::ifstream lock(dir_ + "/data/postmaster.pid");
        pid_t postmaster = 0;
        if (lock >> postmaster && postmaster > 0) ::kill(postmaster, SIGKILL);
        server_.reset(); // as root, the runuser above it
        // Its children are this process's now; none may be left when the next postmaster starts.
        for (int i = 0; i < 500; ++i) {
            ReapOrphans();
            if (NoChildrenBut()) return;
            std::this_thread::sleep_for(10ms);
        }
    }

private:
    // Puts the runuser prefix before the command when running as root; otherwise asOwner_ is empty
    // and the command stays as it is.
    std::vector<std::string> Command(std::vector<std::string> argv) const {
        argv.insert(argv.begin(), asOwner_.begin(), asOwner_.end());
        return argv;
    }
    std::string bin_, dir_;
    std::vector<std::string> asOwner_;
    std::unique_ptr<Child> server_;
    bool ready_ = false;
};

enum class Backend { Sqlite, Postgres };

class KilledMidStream : public testing::TestWithParam<Backend> {
protected:
    // Orphaned descendants now pass to this process instead of init, which is what lets
    // ReapOrphans and NoChildrenBut see them.
    void SetUp() override { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

    // Starts the service on the same port and the same data each time, so a restart has to find
    // what the killed one stored. The one before must be dead by then, or the port is still taken.
    void StartService() {
        std::vector<std::string> argv{POKER_SERVER_PATH,
                                      "--listen",
                                      "127.0.0.1:" + std::to_string(port_),
                                      "--player-reports-per-minute",
                                      "0",
                                      "--address-reports-per-minute",
                                      "0"};
        if (database_)
            argv.insert(argv.end(), {"--database", database_->Url()});
        else
            argv.insert(argv.end(), {"--data-dir", dataDir_});
        service_ = std::make_unique<Child>(argv);
        ASSERT_TRUE(service_->Started());
        ASSERT_TRUE(Answers()) << "the service did not start";
    }
    // Waits until a board read succeeds (a 503 while the database is away does not count).
    bool Answers(std::chrono::seconds within = 30s) {
        httplib::Client client("127.0.0.1", port_);
        // Keeps a single attempt short, so that the deadline is checked often.
        client.set_connection_timeout(1s);
        for (auto until = std::chrono::steady_clock::now() + within; std::chrono::steady_clock::now() < until;) {
            if (auto res = client.Get("/v1/boards/HighScore"); res && res->status == 200) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    int port_ = FreePort();
    std::string dataDir_ = "/tmp/poker-killed-sqlite-" + std::to_string(::getpid());
    // Stays null for SQLite, and the test tells the two backends apart by that. It is declared
    // before service_, so the service is destroyed first.
    std::unique_ptr<Database> database_;
    std::unique_ptr<Child> service_;
};

} // namespace

TEST_P(KilledMidStream, LosesNoAcknowledgedReportAndComesBackByItself) {
    if (GetParam() == Backend::Postgres) {
        database_ = std::make_unique<Database>();
        if (!database_->Ready()) GTEST_SKIP() << "PostgreSQL is not installed";
        database_->Start();
    }
    StartService();

    // Filled before the reporters start and not changed afterwards, so they read it without the
    // lock.
    std::vector<std::pair<std::int64_t, std::string>> players;
    {
        httplib::Client client("127.0.0.1", port_);
        for (int i = 0; i < 8; ++i) {
            auto res = client.Post("/v1/players", json{{"name", "P" + std::to_string(i)}}.dump(), "application/json");
            ASSERT_TRUE(res && res->status == 201);
            const json body = json::parse(res->body);
            players.emplace_back(body["id"].get<std::int64_t>(), body["secret"].get<std::string>());
        }
    }

    // Guards both maps below while the reporters run.
    std::mutex lock;
    std::map<std::int64_t, std::int64_t> acknowledged; // each player's best that the service said it kept
    std::map<std::int64_t, std::set<std::int64_t>> sent;
    std::atomic<bool> streaming{true};
    std::atomic<int> acks{0};
    std::vector<std::thread> reporters;
    for (int t = 0; t < 4; ++t)
        reporters.emplace_back([&, t] {
            // A fixed seed per thread makes its choices of player and score repeatable, though not
            // their timing.
            std::mt19937 random(t);
            httplib::Client client("127.0.0.1", port_);
            client.set_connection_timeout(1s);
            // A reporter waiting on a killed service gives up after this and tries again.
            client.set_read_timeout(5s);
            while (streaming) {
                const auto& [id, secret] = players[random() % players.size()];
                const std::int64_t score = 1 + random() % 1'000'000;
                {
                    // Noted before the post: the service may store a score and be killed before it
                    // answers, and that score must still count as sent.
                    std::lock_guard guard(lock);
                    sent[id].insert(score);
                }
                auto res = client.Post("/v1/boards/HighScore/scores", {{"Authorization", "Bearer " + secret}},
                                       json{{"score", score}}.dump(), "application/json");
                // No answer, or an error, doesn't tell whether the score was stored, so it is left
                // out of the acknowledged ones.
                if (!res || res->status != 200) continue;
                ++acks;
                std::lock_guard guard(lock);
                acknowledged[id] = std::max(acknowledged[id], score);
            }
        });

    const int rounds = 12;
    for (int round = 0; round < rounds; ++round) {
        std::this_thread::sleep_for(150ms);
        // With PostgreSQL the odd rounds, 1 to 11, kill the database and the even ones the
        // service. With SQLite all 12 kill the service.
        if (database_ && round % 2 == 1) {
            database_->Kill();
            std::this_thread::sleep_for(100ms);
            database_->Start();
            // The service isn't restarted here: it has to find the new database by itself.
            EXPECT_TRUE(Answers()) << "the service did not come back after the database, round " << round;
        } else {
            service_->Kill();
            StartService();
        }
    }
    std::this_thread::sleep_for(150ms);
    // The threads are joined before the maps are read, which is why the checks below take no lock.
    streaming = false;
    for (std::thread& reporter : reporters)
        reporter.join();
    ASSERT_TRUE(Answers());
    // Without enough acknowledged reports the checks below would pass with little or nothing to
    // check.
    EXPECT_GT(acks.load(), rounds) << "reports were acknowledged between the kills";

    httplib::Client client("127.0.0.1", port_);
    // The limit is well above the 8 players, so the whole board comes in one read.
    auto res = client.Get("/v1/boards/HighScore?limit=100");
    ASSERT_TRUE(res && res->status == 200);
    std::map<std::int64_t, std::int64_t> board;
    const json read = json::parse(res->body);
    for (const json& entry : read["entries"]) {
        const auto id = entry["id"].get<std::int64_t>();
        EXPECT_EQ(board.count(id), 0u) << "player " << id << " is on the board twice";
        board[id] = entry["score"].get<std::int64_t>();
    }
    for (const auto& [id, best] : acknowledged) {
        ASSERT_TRUE(board.count(id)) << "player " << id << " lost every acknowledged report";
        // The board may hold more than was acknowledged. If 500 was acknowledged and 700 was
        // stored just before a kill cut off the answer, 700 is right: it isn't below 500, and it
        // is among the scores sent.
        EXPECT_GE(board[id], best) << "player " << id << " lost an acknowledged report";
        EXPECT_TRUE(sent[id].count(board[id])) << "player " << id << " holds a score never sent";
    }
    // Ends the service before its data directory is deleted.
    service_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
}

INSTANTIATE_TEST_SUITE_P(OnEachDatabase, KilledMidStream, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const testing::TestParamInfo<Backend>& info) {
                             return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });
