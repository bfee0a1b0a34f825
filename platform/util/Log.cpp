#include "platform/util/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

// Worker threads (HTTP) may log, so the sink list is guarded.
std::mutex sinksMutex;
std::vector<std::shared_ptr<LogSink>> sinks;

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}

void Emit(LogLevel level, std::string_view line) {
    std::lock_guard lock(sinksMutex);
    for (const auto& sink : sinks)
        sink->Write(level, line);
}

} // namespace

std::shared_ptr<void> AddLogSink(std::shared_ptr<LogSink> sink) {
    {
        std::lock_guard lock(sinksMutex);
        sinks.push_back(sink);
    }
    LogSink* raw = sink.get();
    return std::shared_ptr<void>(raw, [raw](void*) {
        std::lock_guard lock(sinksMutex);
        std::erase_if(sinks, [raw](const auto& s) { return s.get() == raw; });
    });
}

void Log(std::string_view line) { Emit(LogLevel::Info, line); }
void LogWarning(std::string_view line) { Emit(LogLevel::Warning, line); }
void LogError(std::string_view line) { Emit(LogLevel::Error, line); }

void StderrLogSink::Write(LogLevel level, std::string_view line) {
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
}

FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::Write(LogLevel level, std::string_view line) {
    if (!file_) return;
    std::fprintf(file_, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
    std::fflush(file_);
}
