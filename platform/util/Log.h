#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// The debug log. Every line goes to every installed sink, in the order the sinks were added.
// Lines are plain text without a trailing newline; sinks add their own framing.

enum class LogLevel { Info, Warning, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

// Adds a sink for as long as the returned token lives; dropping the token removes it.
[[nodiscard]] std::shared_ptr<void> AddLogSink(std::shared_ptr<LogSink> sink);

void Log(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);

// How the game's log lines print a bool: "True" or "False".
inline const char* LogBool(bool value) { return value ? "True" : "False"; }

// Both sinks below write an entry as one line, a line break or any other control character in it
// shown as a blank, and prefix warnings and errors with their level ("warning: ", "error: ").

// Writes to stderr the lines at `least` or above: a player's terminal gets warnings and errors.
class StderrLogSink : public LogSink {
public:
    explicit StderrLogSink(LogLevel least) : least_(least) {}
    void Write(LogLevel level, std::string_view line) override;

private:
    LogLevel least_;
};

// Appends every line to a file, flushing each so a crash keeps what was logged. A file that cannot
// be opened makes the sink silent; the caller is told through IsOpen().
class FileLogSink : public LogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    bool IsOpen() const { return file_ != nullptr; }
    void Write(LogLevel level, std::string_view line) override;

private:
    std::FILE* file_ = nullptr;
};
