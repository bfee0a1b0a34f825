/*
 * Checks how the window's device opens addresses and keeps display settings. For addresses, a
 * small shell script placed first on PATH runs in place of the real opener and writes its
 * arguments to a file, which the test then waits for and compares. PATH belongs to the whole
 * process, so it is saved before each such test and restored afterwards. The settings test needs
 * no script and reads back what it set.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/sdl/SdlDevice.h"
#include "tests/sdl/WindowFixture.h"
#include "tests/support/CaptureLog.h"

namespace {

namespace fs = std::filesystem;

// Puts a stand-in opener first on PATH: it writes each argument it got on a line of its own.
class UrlOpener : public WindowFixture {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = fs::path(testing::TempDir()) / ("opener-" + std::to_string(getpid()));
        fs::create_directories(dir);
        record = dir / "arguments";
        const fs::path script = dir / SdlDevice::kOpener;
        // The script writes to a ".part" file and renames it when done, so once the record exists
        // it is complete and the polling in Recorded() cannot read half of it.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << record.string()
                              << ".part\"\nmv \"" << record.string() << ".part\" \"" << record.string() << "\"\n";
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        fs::remove_all(dir);
    }

    // What the opener was given, once it has run; generous, since it is a real process.
    std::string Recorded() {
        // Waits at most about 5 seconds (500 times 10 ms). If the record never appears, the stream
        // fails to open and the result is an empty string, so the comparison fails instead of
        // hanging.
        for (int i = 0; i < 500 && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir;
    fs::path record;
    std::string savedPath;
};

TEST_F(UrlOpener, HandsTheAddressOverAsOneArgumentNoShellReads) {
    // Spaces, a semicolon, a command substitution and both quotes: splitting would spread the
    // address over several lines of the record, and a shell running the touch would create
    // "injected".
    const std::string url = "https://example.com/a b;touch " + (dir / "injected").string() + " $(id)'\"";
    Window().device().OpenUrl(url);
    EXPECT_EQ(Recorded(), url + "\n");
    EXPECT_FALSE(fs::exists(dir / "injected"));
}

TEST_F(UrlOpener, RefusesAnEmptyAddressAndOneTheOpenerWouldTakeForAnOption) {
    for (const std::string url : {"", "-h", "--help=https://example.com"}) {
        CaptureLog log;
        Window().device().OpenUrl(url);
        EXPECT_TRUE(log.Contains("refused to open")) << url;
    }
    Window().device().OpenUrl("market://details?id=poker");
    EXPECT_EQ(Recorded(), "market://details?id=poker\n");
}

TEST_F(UrlOpener, LogsWhenTheOpenerCannotStart) {
    setenv("PATH", (dir / "nothing-here").c_str(), 1);
    CaptureLog log;
    Window().device().OpenUrl("https://example.com");
    EXPECT_TRUE(log.Contains("could not start xdg-open"));
}

class Device : public WindowFixture {};

TEST_F(Device, ReportsTheWindowAndKeepsWhatTheGameAskedFor) {
    SdlDevice& device = Window().device();
    EXPECT_EQ(device.Screen().width, 1280);
    EXPECT_EQ(device.Screen().height, 720);
    EXPECT_EQ(device.Reachability(), NetworkReachability::ViaLocalArea);
    EXPECT_EQ(device.TargetFrameRate(), 60);
    device.SetTargetFrameRate(30);
    EXPECT_EQ(device.TargetFrameRate(), 30);
    // A negative rate brings back the 60 the device started with.
    device.SetTargetFrameRate(-1);
    EXPECT_EQ(device.TargetFrameRate(), 60);
    device.SetMultiTouchEnabled(false);
    EXPECT_FALSE(device.MultiTouchEnabled());

    EXPECT_EQ(device.CameraHalfHeight(), 7.5f);
    device.SetCameraHalfHeight(9);
    EXPECT_EQ(device.CameraHalfHeight(), 9);
    CaptureLog log;
    // Zero, negative, NaN and infinite heights each add one log line and leave the 9 in place,
    // hence four lines.
    for (float bad : {0.0f, -3.0f, NAN, INFINITY})
        device.SetCameraHalfHeight(bad);
    EXPECT_EQ(device.CameraHalfHeight(), 9);
    EXPECT_EQ(log.Lines().size(), 4u);
}

} // namespace
