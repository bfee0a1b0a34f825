/*
 * Passes log lines to JavaScript, with the level as a number that picks the console method.
 */
#include "platform/web/ConsoleLogSink.h"

#include <string>

#include <emscripten.h>

namespace {
EM_JS(void, WriteToConsole, (int level, const char* line), {
    const text = UTF8ToString(line);
    if (level == 2)
        console.error(text);
    else if (level == 1)
        console.warn(text);
    else
        console.log(text);
});
} // namespace

void ConsoleLogSink::Write(LogLevel level, std::string_view line) {
    const int code = level == LogLevel::Error ? 2 : level == LogLevel::Warning ? 1 : 0;
    // UTF8ToString reads up to a null, which a view need not have.
    WriteToConsole(code, std::string(line).c_str());
}
