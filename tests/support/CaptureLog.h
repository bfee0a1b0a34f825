#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/util/Log.h"

// Collects every log line while it lives, so a test can assert on what the game logged.
class CaptureLog {
public:
    CaptureLog();

    const std::vector<std::string>& Lines() const { return sink_->lines; }
    // True when some line contains `fragment`.
    bool Contains(const std::string& fragment) const;
    // The lines logged at `level` or above (LogLevel::Warning: warnings and errors), in order.
    std::vector<std::string> LinesAtLeast(LogLevel level) const;
    void Clear() {
        sink_->lines.clear();
        sink_->levels.clear();
    }

private:
    struct Sink : LogSink {
        std::vector<std::string> lines;
        std::vector<LogLevel> levels; // of each line
        void Write(LogLevel level, std::string_view line) override {
            lines.emplace_back(line);
            levels.push_back(level);
        }
    };
    std::shared_ptr<Sink> sink_ = std::make_shared<Sink>();
    std::shared_ptr<void> registration_;
};
