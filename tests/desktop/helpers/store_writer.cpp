// Writes 1, 2, 3, ... to the key "counter" of the store at argv[1], and after each write has
// returned prints the value on stdout, one line each. It stops at the first write the store
// logs as failed (so it never reports a value that was not committed) or when stdout closes.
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_writer <database file>\n");
        return 1;
    }
    auto sink = AddLogSink(std::make_shared<ExitOnError>());
    SqliteStore store(argv[1]);
    for (int value = 1; value > 0; ++value) {
        store.SetInt("counter", value);
        std::string line = std::to_string(value) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 0;
    }
    return 0;
}
