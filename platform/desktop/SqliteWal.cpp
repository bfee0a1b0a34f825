#include "platform/desktop/SqliteWal.h"

#include <sqlite3.h>

namespace {
constexpr int kRetryMs = 10;

WalSwitch AskForWal(sqlite3* db) {
    WalSwitch result{SQLITE_OK, ""};
    sqlite3_stmt* statement = nullptr;
    result.code = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &statement, nullptr);
    // A failed prepare skips the loop, so its error code reaches the caller.
    while (result.code == SQLITE_OK || result.code == SQLITE_ROW) {
        result.code = sqlite3_step(statement);
        if (result.code == SQLITE_ROW)
            if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) result.mode = text;
    }
    if (result.code == SQLITE_DONE) result.code = SQLITE_OK;
    sqlite3_finalize(statement);
    return result;
}
} // namespace

WalSwitch SwitchToWal(sqlite3* db, int busyTimeoutMs) {
    WalSwitch result = AskForWal(db);
    // The mask folds extended busy codes into SQLITE_BUSY. Only sleeps count as waiting: 300 ms
    // allows 30 retries after the first try.
    for (int waited = 0; (result.code & 0xff) == SQLITE_BUSY && waited < busyTimeoutMs; waited += kRetryMs) {
        sqlite3_sleep(kRetryMs);
        result = AskForWal(db);
    }
    return result;
}
