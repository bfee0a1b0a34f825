/*
 * Registers a sink with the log and searches the lines and levels it gathers, which match by
 * index.
 */
#include "tests/support/CaptureLog.h"

#include <algorithm>

// Relies on sink_ being declared before registration_, so it exists when registered.
CaptureLog::CaptureLog() : registration_(AddLogSink(sink_)) {}

bool CaptureLog::Contains(const std::string& fragment) const {
    return std::ranges::any_of(sink_->lines,
                               [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

std::vector<std::string> CaptureLog::LinesAtLeast(LogLevel level) const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < sink_->lines.size(); ++i)
        if (sink_->levels[i] >= level) lines.push_back(sink_->lines[i]);
    return lines;
}
