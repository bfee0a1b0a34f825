#pragma once

#include <string>

struct sqlite3;

// What came of asking SQLite to journal a file ahead of its writes (WAL).
struct WalSwitch {
    int code;         // SQLite's result: SQLITE_OK when it answered
    std::string mode; // the journal mode the file is in after it, "wal" when switched
};

// Switches `db` to WAL. Two copies of the game opening one new file together both ask, and SQLite
// refuses one of them at once rather than have it wait for the other: that one asks again, for as
// long as `busyTimeoutMs`, and finds the switch made. Without WAL (a file system with no shared
// memory) writes stay durable, only slower, so a refusal is the caller's to log, not to fail on.
WalSwitch SwitchToWal(sqlite3* db, int busyTimeoutMs);
