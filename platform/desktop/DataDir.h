#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>

// Reads one environment variable: nullptr when it is unset. Production passes std::getenv.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The directory that holds the player's files (the store, the window build's log). `argv` is
// main's, program name first. Order: `--data-dir DIR` (the last one given), then $POKER_DATA_DIR,
// then $XDG_DATA_HOME/poker, then $HOME/.local/share/poker. An empty value counts as unset, and so
// does a relative $XDG_DATA_HOME. nullopt when none of them names a directory.
std::optional<std::filesystem::path> ResolveDataDir(std::span<const char* const> argv, const EnvironmentLookup& env);

// Creates `dir` and its missing parents with mode 0700; existing ones keep their mode. True when
// `dir` is a directory afterwards; otherwise logs why and returns false.
bool EnsureDataDir(const std::filesystem::path& dir);

// The data directory of this run, resolved and created; nullopt (logged) when there is none.
std::optional<std::filesystem::path> PrepareDataDir(std::span<const char* const> argv, const EnvironmentLookup& env);
