// Writes 1, 2, 3, ... to a key of the store at argv[1], and after each write has returned prints
// the value on stdout, one line each. It stops at the first write the store logs as failed (so it
// never reports a value that was not committed) or when stdout closes.
//   store_writer FILE            writes "counter" until it is killed
//   store_writer FILE KEY N      waits for the end of stdin (so a test can start several at one
//                                moment), then writes 1..N to KEY and exits 0
// Any error the store logs, opening included, ends it with status 2.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/desktop/SqliteStore.h"
#include "platform/util/Log.h"

namespace {

struct ExitOnError : LogSink {
    void Write(LogLevel level, std::string_view line) override {
        std::fprintf(stderr, "store_writer: %.*s\n", static_cast<int>(line.size()), line.data());
        if (level == LogLevel::Error) _exit(2);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: store_writer FILE [KEY N]\n");
        return 1;
    }
    const std::string key = argc == 4 ? argv[2] : "counter";
    const int last = argc == 4 ? std::stoi(argv[3]) : 0;
    if (argc == 4) {
        char ignored[64];
        while (::read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
        }
    }
    auto sink = AddLogSink(std::make_shared<ExitOnError>());
    SqliteStore store(argv[1]);
    for (int value = 1; value > 0 && (last == 0 || value <= last); ++value) {
        store.SetInt(key, value);
        std::string line = std::to_string(value) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 0;
    }
    return 0;
}
