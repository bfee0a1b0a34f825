/*
 * Sends lines through the log functions and compares what the registered sinks received. Capturing
 * sinks are checked in memory, file sinks by reading their file back from the temporary directory.
 * A sink receives lines only while its token lives, so each file test keeps the token in an inner
 * block that ends before the file is read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/util/Log.h"
#include "tests/support/CaptureLog.h"

TEST(Log, EverySinkSeesEveryLineUntilItsTokenIsDropped) {
    CaptureLog outer;
    {
        CaptureLog inner;
        Log("first");
        EXPECT_EQ(inner.Lines(), std::vector<std::string>{"first"});
    }
    LogWarning("second");
    EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"first", "second"}));
}

TEST(Log, FileSinkAppendsEachLineWithItsLevel) {
    auto path = std::filesystem::temp_directory_path() / ("poker-log-" + std::to_string(::getpid()) + ".txt");
    // The sink appends, so a file left under the same process id would put its old lines ahead of
    // the expected ones.
    std::filesystem::remove(path);
    {
        auto token = AddLogSink(std::make_shared<FileLogSink>(path.string()));
        Log("hello");
        LogError("broken");
    }
    std::ifstream in(path);
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_EQ(a, "hello");
    EXPECT_EQ(b, "error: broken");
    std::filesystem::remove(path);
}

TEST(Log, FileSinkWritesAnEntryWithLineBreaksAsOneLine) {
    auto path = std::filesystem::temp_directory_path() / ("poker-log-lines-" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(path);
    {
        auto token = AddLogSink(std::make_shared<FileLogSink>(path.string()));
        Log("Username: Ann\nUser ID: 7\r\nIsUnderage: False");
        LogWarning("tab\there");
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Each line break character becomes one space, so "\n" gives one and "\r\n" gives two. The tab
    // is replaced as well.
    EXPECT_EQ(lines, (std::vector<std::string>{"Username: Ann User ID: 7  IsUnderage: False", "warning: tab here"}));
    std::filesystem::remove(path);
}
