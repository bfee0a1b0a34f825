#include "tests/support/CaptureLog.h"

#include <algorithm>

CaptureLog::CaptureLog() : registration_(AddLogSink(sink_)) {}

bool CaptureLog::Contains(const std::string& fragment) const {
    return std::ranges::any_of(sink_->lines,
                               [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}
