/*
 * Picks the directory for the player's files from the command line and the environment, then makes
 * sure it exists. PrepareDataDir joins the two steps: it resolves first, creates second, and
 * passes a path on only when both succeed.
 */
#include "platform/desktop/DataDir.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "platform/util/Log.h"

namespace {

const char* NonEmpty(const char* value) { return value && *value ? value : nullptr; }

} // namespace

std::optional<std::filesystem::path> ResolveDataDir(std::span<const char* const> argv, const EnvironmentLookup& env) {
    const char* flag = nullptr;
    for (size_t i = 1; i < argv.size(); ++i) {
        if (std::string_view(argv[i]) != "--data-dir") continue;
        if (i + 1 < argv.size() && NonEmpty(argv[i + 1])) {
            // Stepping over the value keeps it from being read as a flag. With "--data-dir a
            // --data-dir b" the result is b; with "--data-dir a --data-dir" the second one only
            // warns and a stays.
            flag = argv[++i];
        } else {
            LogWarning("--data-dir needs a directory after it; ignoring it.");
        }
    }
    if (flag) return std::filesystem::path(flag);
    if (const char* own = NonEmpty(env("POKER_DATA_DIR"))) return std::filesystem::path(own);
    // Relative XDG paths are invalid by the base-directory rules, so they are skipped, not resolved.
    const char* xdg = NonEmpty(env("XDG_DATA_HOME"));
    if (xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "poker";
    if (const char* home = NonEmpty(env("HOME"))) return std::filesystem::path(home) / ".local" / "share" / "poker";
    return std::nullopt;
}

bool EnsureDataDir(const std::filesystem::path& dir) {
    // std::filesystem::create_directories would leave new parents at the umask's mode; the
    // player's data directory and anything we make on the way to it are private.
    std::filesystem::path partial;
    // mkdir makes one level at a time, so parents come first: for /home/a/x the loop tries /,
    // /home, /home/a and /home/a/x.
    for (const auto& part : dir) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
        LogError("Data directory " + dir.string() + " cannot be created (" + partial.string() + ": " +
                 std::strerror(errno) + ").");
        return false;
    }
    std::error_code error;
    // EEXIST is also what mkdir reports for a plain file of that name, so the loop alone does not
    // prove that dir is a directory.
    if (std::filesystem::is_directory(dir, error)) return true;
    LogError("Data directory " + dir.string() + " is not a directory.");
    return false;
}

std::optional<std::filesystem::path> PrepareDataDir(std::span<const char* const> argv, const EnvironmentLookup& env) {
    auto dir = ResolveDataDir(argv, env);
    if (!dir) {
        LogError("No data directory: pass --data-dir or set POKER_DATA_DIR, XDG_DATA_HOME or HOME.");
        return std::nullopt;
    }
    if (!EnsureDataDir(*dir)) return std::nullopt;
    return dir;
}
