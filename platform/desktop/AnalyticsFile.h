#pragma once

#include <cstdio>
#include <filesystem>

#include "platform/services/Analytics.h"

// Analytics on a desktop: each hit appended to a file as one JSON line,
//     {"time":"2025-01-31T20:15:02.125Z","category":"Track","action":"firstOpen"}
// with "value" only when the hit has one. Every line is flushed as it is written, so a run that
// ends abruptly keeps its hits. A file that cannot be opened is logged once and hits are dropped.
class AnalyticsFile : public AnalyticsClient {
public:
    explicit AnalyticsFile(const std::filesystem::path& file);
    ~AnalyticsFile() override;
    AnalyticsFile(const AnalyticsFile&) = delete;
    AnalyticsFile& operator=(const AnalyticsFile&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    void LogEvent(const AnalyticsEvent& event) override;

private:
    std::FILE* file_ = nullptr;
};
