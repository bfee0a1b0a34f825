#pragma once

#include "platform/util/Log.h"

// The log in a page: each line to the browser's console at its level (console.log, console.warn,
// console.error), so the developer tools show the errors apart and a test can fail on them.
class ConsoleLogSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view line) override;
};
