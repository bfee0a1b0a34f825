/*
 * Turns the command line into Options, opens the board store they select and serves it through a
 * BoardService until a stop signal arrives. main depends on its order of steps: parse, block the
 * stop signals, open the store, bind, start the watcher thread, then listen. The service works on
 * a reference to the store, so the store is created first and destroyed last. A refused command
 * line exits with 2; a null store or a failed bind exits with 1.
 */
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/BoardService.h"
#include "server/PostgresBoardStore.h"
#include "server/SqliteBoardStore.h"

// poker-server: the ranking service the game's players share.
namespace {

constexpr const char* kUsage =
    "usage: poker-server [--listen HOST:PORT] [--data-dir DIR] [--database postgresql://...]\n"
    "                    [--read-database postgresql://...]... [--allow-origin ORIGIN]\n"
    "                    [--player-reports-per-minute N] [--address-reports-per-minute N] [--threads N]\n";

struct Options {
    std::string host = "127.0.0.1";
    int port = 8081;
    // Empty means DefaultDataDir(); not consulted at all when database is set.
    std::string dataDir;
    std::string database;
    std::vector<std::string> readDatabases;
    ServiceSettings service;
};

// Succeeds only when the number takes up the whole text: "12" parses, while "12x", " 12", "+12",
// an empty text and a number too large for T are refused.
template <class T> bool ParseWhole(std::string_view text, T& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

// The options, or nullopt after saying which flag was refused and why.
std::optional<Options> ParseArgs(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        // Each flag takes a value, so this check comes before the name is looked at: an unknown
        // flag in last place is reported as needing a value.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "poker-server: %s needs a value\n", argv[i]);
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        // Returns nullopt so a branch can report and leave in one statement. The lengths are
        // passed along because a string_view carries no terminator of its own for printf to rely
        // on.
        const auto refuse = [&](const char* why) {
            std::fprintf(stderr, "poker-server: %.*s %.*s: %s\n", static_cast<int>(flag.size()), flag.data(),
                         static_cast<int>(value.size()), value.data(), why);
            return std::nullopt;
        };
        // Zero passes here; --threads adds its own lower bound of 1.
        const auto count = [&](int& into) { return ParseWhole(value, into) && into >= 0; };
        if (flag == "--listen") {
            // The last colon splits the two parts, so "[::1]:9000" gives host "[::1]" and port
            // 9000.
            const auto colon = value.rfind(':');
            if (colon == std::string_view::npos || !ParseWhole(value.substr(colon + 1), options.port) ||
                options.port < 0 || options.port > 65535)
                return refuse("is not HOST:PORT");
            options.host = std::string(value.substr(0, colon));
        } else if (flag == "--data-dir") {
            if (value.empty()) return refuse("is empty");
            options.dataDir = value;
        } else if (flag == "--database" || flag == "--read-database") {
            if (!value.starts_with("postgresql://") && !value.starts_with("postgres://"))
                return refuse("is not a postgresql:// address");
            (flag == "--database" ? options.database : options.readDatabases.emplace_back()) = value;
        } else if (flag == "--allow-origin") {
            if (!value.starts_with("http://") && !value.starts_with("https://"))
                return refuse("is not an http(s) origin");
            options.service.allowedOrigin = value;
        } else if (flag == "--player-reports-per-minute") {
            if (!count(options.service.playerReportsPerMinute)) return refuse("is not a whole number");
        } else if (flag == "--address-reports-per-minute") {
            if (!count(options.service.addressReportsPerMinute)) return refuse("is not a whole number");
        } else if (flag == "--threads") {
            if (!count(options.service.threads) || options.service.threads < 1) return refuse("is not a count");
        } else {
            // i has already moved on to the value, so the flag's name is one place back.
            std::fprintf(stderr, "poker-server: %s is not a flag\n", argv[i - 1]);
            return std::nullopt;
        }
    }
    // Checked after the loop so that the two flags may come in either order.
    if (!options.readDatabases.empty() && options.database.empty()) {
        std::fprintf(stderr, "poker-server: --read-database needs --database, the primary\n");
        return std::nullopt;
    }
    return options;
}

// $XDG_DATA_HOME/poker-server, else ~/.local/share/poker-server.
std::filesystem::path DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as if it were not set.
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "poker-server";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/poker-server";
}

// A database address wins over any data directory. A null result means the reason has already been
// printed, so main just exits.
std::unique_ptr<BoardStore> OpenStore(const Options& options) {
    if (!options.database.empty()) return std::make_unique<PostgresBoardStore>(options.database, options.readDatabases);
    const std::filesystem::path dir =
        options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
    // With an error_code the call reports failure instead of throwing; a directory that already
    // exists is no error.
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "poker-server: cannot make %s: %s\n", dir.c_str(), error.message().c_str());
        return nullptr;
    }
    try {
        return std::make_unique<SqliteBoardStore>(dir / "boards.db");
    } catch (const StoreUnavailable& unavailable) {
        std::fprintf(stderr, "poker-server: cannot open %s: %s\n", (dir / "boards.db").c_str(), unavailable.what());
        return nullptr;
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseArgs(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // SIGINT and SIGTERM are waited for by one thread, which stops the server cleanly.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    // Threads inherit the mask of the thread that starts them, so this must come before the first
    // one is created. Otherwise a signal could land on a thread that has it unblocked and end the
    // process instead of waking sigwait.
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of killing
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    const std::unique_ptr<BoardStore> store = OpenStore(*options);
    if (!store) return 1;
    BoardService service(*store, options->service);
    const int port = service.Bind(options->host, options->port);
    if (port < 0) {
        std::fprintf(stderr, "poker-server: cannot listen on %s:%d\n", options->host.c_str(), options->port);
        return 1;
    }
    std::fprintf(stderr, "poker-server: listening on %s:%d, boards in %s\n", options->host.c_str(), port,
                 options->database.empty() ? "SQLite" : "PostgreSQL");
    // Captures stopping and service by reference, so it must be joined before either goes out of
    // scope.
    std::thread watcher([&] {
        int signal = 0;
        sigwait(&stopping, &signal);
        service.Stop();
    });
    service.Listen();
    // Stopped by a signal, or the server failed: wake the watcher either way.
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
    return 0;
}
