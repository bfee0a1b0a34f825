#include "platform/util/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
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

// One line, whatever the entry holds: an outside text with a line break in it cannot end the
// line early or pass for a line of its own.
void WriteLine(std::FILE* file, LogLevel level, std::string_view line) {
    std::string plain(line);
    for (char& c : plain)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    std::fprintf(file, "%s%s\n", Prefix(level), plain.c_str());
    std::fflush(file);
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
    if (level >= least_) WriteLine(stderr, level, line);
}

FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::Write(LogLevel level, std::string_view line) {
    if (file_) WriteLine(file_, level, line);
}
