/*
 * Runs the built game program as a child process and judges it from outside, by its exit status,
 * its stderr and the files it leaves. RunPoker starts it with software drivers and waits for it to
 * end; each test then reads back the log, the screenshot or the state file from a directory of its
 * own. The exit statuses checked are 0 for a completed run, 1 for a state file that could not be
 * written and 2 for refused arguments. RunPoker itself returns -1, so a program that did not start
 * or was killed matches none of them.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/sdl/WindowFixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the game program with `args` and no display or sound card, its stderr into `errors` if
// given; its exit status, or -1.
int RunPoker(std::vector<std::string> args, const std::string& audioDriver = "dummy", const fs::path& errors = {}) {
    // These four entries are the child's whole environment. Nothing is passed on from the test's
    // own, so the display, sound and home settings of the machine cannot change a run.
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_RENDER_DRIVER=software",
                                    "SDL_AUDIODRIVER=" + audioDriver, "HOME=/nonexistent"};
    // By convention the first argument is the program's own path. It has to go in before the
    // pointers below are taken, as inserting moves the strings.
    args.insert(args.begin(), POKER_PATH);
    // Both arrays point into the strings of args and env, which must stay unchanged until
    // posix_spawn has returned.
    std::vector<char*> argv, envp;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // posix_spawn finds the end of each array by its null pointer, as it is given no length.
    argv.push_back(nullptr);
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is stderr. O_TRUNC empties the file at every run, so a test that reuses one
    // path reads the lines of the last run only.
    if (!errors.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, POKER_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number rather than setting errno, so anything but 0 means there
    // is no child to wait for.
    if (spawned != 0) return -1;
    int status = 0;
    // A child ended by a signal has no exit status; it becomes -1 so that a crash cannot pass for
    // an expected result.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A file that is missing or cannot be opened reads as an empty string, so the caller's search for
// a text in it fails with that emptiness shown.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PokerProgram : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's files;
        // SetUp still clears the directory, as an id can come round again after a run that never
        // reached TearDown.
        dir = fs::path(testing::TempDir()) / ("poker-program-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(PokerProgram, RunsItsFramesSavesTheLastOneAndLogsToTheDataDirectory) {
    const fs::path shot = dir / "shot.bmp";
    const fs::path data = dir / "data";
    // A failing audio driver too: the game must run silent rather than stop.
    for (const char* audio : {"dummy", "no-such-driver"}) {
        // Without this the second run could save nothing and still pass on the first run's
        // picture. The data directory is kept for both, and the log is read after the second, the
        // one whose driver cannot open.
        fs::remove(shot);
        ASSERT_EQ(
            RunPoker({"--frames", "30", "--screenshot", shot, "--data-dir", data, "--seed", "7", "--offline"}, audio),
            0);

        SurfacePtr picture(SDL_LoadBMP(shot.c_str()), SDL_FreeSurface);
        ASSERT_TRUE(picture) << SDL_GetError();
        EXPECT_EQ(picture->w, 1280);
        EXPECT_EQ(picture->h, 720);
        // Samples every third pixel both ways, 427 × 240 of them, and packs each into one number.
        // A blank window would give a single colour, so more than 20 shows that a picture was
        // drawn.
        std::set<std::uint32_t> colours;
        for (int y = 0; y < picture->h; y += 3)
            for (int x = 0; x < picture->w; x += 3) {
                const SDL_Color c = WindowFixture::At(picture, x, y);
                colours.insert(c.r << 16 | c.g << 8 | c.b);
            }
        // The start screen over the table: the logo, the buttons and their texts.
        EXPECT_GT(colours.size(), 20u);
    }
    const std::string log = Read(data / "poker.log");
    EXPECT_NE(log.find("poker: seed 7"), std::string::npos) << log;
    EXPECT_NE(log.find("saved the screenshot"), std::string::npos) << log;
    EXPECT_NE(log.find("runs silent"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(data / "store.db"));
}

TEST_F(PokerProgram, TellsTheTerminalOnlyWarningsAndErrorsAndTheLogFileEverything) {
    const fs::path errors = dir / "stderr.txt";
    // No sound device: a warning the player should see.
    ASSERT_EQ(
        RunPoker({"--frames", "30", "--data-dir", dir / "data", "--seed", "7", "--offline"}, "no-such-driver", errors),
        0);
    std::istringstream terminal(Read(errors));
    int lines = 0;
    for (std::string line; std::getline(terminal, line); ++lines)
        EXPECT_TRUE(line.starts_with("warning: ") || line.starts_with("error: ")) << line;
    EXPECT_NE(Read(errors).find("runs silent"), std::string::npos);
    // Exactly one line: the sound warning must not be repeated, and no other warning may join it
    // in a plain run.
    EXPECT_EQ(lines, 1) << Read(errors);
    const std::string log = Read(dir / "data" / "poker.log");
    for (const char* line : {"poker: seed 7", "LumoSDK: Init", "Window: first frame shown", "warning: Audio: "})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
}

TEST_F(PokerProgram, RefusesFlagsItDoesNotKnow) {
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--frames", "0"}, {"--frames", "many"}, {"--seed", "-1"}, {"--screenshot"}, {"--fullscreen"}}) {
        // Here the data directory is dir itself, so a log would appear as dir/poker.log. Its
        // absence below shows that the flags are refused before the log is opened.
        args.insert(args.end(), {"--data-dir", dir.string()});
        EXPECT_EQ(RunPoker(args), 2) << args[0];
    }
    EXPECT_FALSE(fs::exists(dir / "poker.log"));
}

TEST_F(PokerProgram, TheStateFileReplacesOnlyARegularFileAndRefusesAnythingElseWithOneLine) {
    struct Case {
        const char* what;
        std::function<bool(const fs::path& state)> make; // false: this machine cannot make it
        bool refused;
    };
    const std::vector<Case> cases = {
        {"nothing there yet", [](const fs::path&) { return true; }, false},
        {"a regular file",
         [](const fs::path& state) {
             std::ofstream(state) << "an older state\n";
             return true;
         },
         false},
        {"a FIFO", [](const fs::path& state) { return ::mkfifo(state.c_str(), 0600) == 0; }, true},
        {"a symlink to a file",
         [this](const fs::path& state) {
             std::ofstream(dir / "target") << "the player's own\n";
             fs::create_symlink(dir / "target", state);
             return true;
         },
         true},
        {"a device node",
         [](const fs::path& state) { return ::mknod(state.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; }, true},
        {"a directory", [](const fs::path& state) { return fs::create_directory(state); }, true},
    };
    const fs::path state = dir / "state.json";
    const fs::path errors = dir / "stderr.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the last case left. For a symlink this takes away the link and not its
        // target, so the target is still there to be compared at the end.
        fs::remove_all(state);
        if (!c.make(state)) continue; // mknod needs root
        // symlink_status looks at the path itself. Following the link instead would report a
        // regular file both for the link and for a file that had replaced it.
        const fs::file_type before = fs::symlink_status(state).type();
        // The working dummy sound driver keeps the audio warning out of stderr, which the refused
        // cases compare as a whole.
        const int status = RunPoker({"--frames", "5", "--data-dir", dir / "data", "--offline", "--state-file", state},
                                    "dummy", errors);
        if (!c.refused) {
            EXPECT_EQ(status, 0) << Read(errors);
            EXPECT_EQ(fs::symlink_status(state).type(), fs::file_type::regular);
            // For the regular file this also shows that the older text was replaced, as it held no
            // such key.
            EXPECT_NE(Read(state).find("\"panels\":["), std::string::npos) << Read(state);
            continue;
        }
        EXPECT_EQ(status, 2);
        EXPECT_EQ(fs::symlink_status(state).type(), before) << "what was there is left as it was";
        EXPECT_EQ(Read(errors), "poker: --state-file " + state.string() + " is not a regular file; refused\n");
    }
    EXPECT_EQ(Read(dir / "target"), "the player's own\n");
    // The trailing dot in the prefix lets state.json itself pass and catches only names that
    // extend it.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_FALSE(entry.path().filename().string().starts_with("state.json.")) << "no temporary file is left";
}

TEST_F(PokerProgram, AStateFileThatCannotBeWrittenFailsTheRunWithALineSayingSo) {
    const fs::path errors = dir / "stderr.txt";
    // The parent directory does not exist, so the path is not refused as the wrong kind of file;
    // the write fails instead, and the status is 1 rather than 2.
    const fs::path state = dir / "no such directory" / "state.json";
    EXPECT_EQ(
        RunPoker({"--frames", "5", "--data-dir", dir / "data", "--offline", "--state-file", state}, "dummy", errors),
        1);
    EXPECT_NE(Read(errors).find("the state file " + state.string() + " was not written"), std::string::npos)
        << Read(errors);
}

} // namespace
