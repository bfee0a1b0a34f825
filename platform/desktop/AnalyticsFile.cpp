/*
 * Writes analytics hits to a local file, opened once for appending and held until the object is
 * destroyed. LogEvent stamps each hit with the current time, builds one JSON line, writes it and
 * flushes at once. Failures are logged and never reach the caller.
 */
#include "platform/desktop/AnalyticsFile.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/util/Log.h"

namespace {
// UTC with milliseconds, as the analytics service records a hit's time.
std::string UtcNow() {
    // Seconds and milliseconds both come from this one reading, so they cannot fall on different
    // sides of a second.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part within the second: a count ending in 502125 gives 125.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}
} // namespace

AnalyticsFile::AnalyticsFile(const std::filesystem::path& file) : file_(std::fopen(file.c_str(), "a")) {
    if (!file_)
        LogError("Analytics: cannot append to " + file.string() + ": " + std::strerror(errno) + "; hits are dropped");
}

AnalyticsFile::~AnalyticsFile() {
    if (file_) std::fclose(file_);
}

void AnalyticsFile::LogEvent(const AnalyticsEvent& event) {
    if (!file_) return;
    // The ordered type keeps the keys as listed; the plain json type would sort them by name.
    nlohmann::ordered_json line = {{"time", UtcNow()}, {"category", event.category}, {"action", event.action}};
    if (event.value) line["value"] = *event.value;
    // Text that is not UTF-8 is written with replacement characters rather than thrown at the game.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (std::fputs(text.c_str(), file_) < 0 || std::fflush(file_) != 0)
        LogWarning("Analytics: a hit could not be written");
}
