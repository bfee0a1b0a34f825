#ifdef POKER_X11_PRESENT
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Sprite.h"
#include "platform/sdl/SdlBackend.h"
#include "tests/sdl/WindowFixture.h"
#include "tests/sdl/X11Readback.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/CaseName.h"

extern char** environ;

// The window on a real X server (an Xvfb of the test's own): what the server shows after frames
// that repaint only what changed is what the window's surface holds, which the repaint tests hold
// to be a whole redraw, with and without the server's shared-memory images and across a resize.
namespace {

struct Server {
    const char* what;
    std::vector<std::string> arguments;
    bool sharedMemory; // the game sends the frames itself; without, SDL does
};

void PrintTo(const Server& s, std::ostream* os) { *os << s.what; }

const Server servers[] = {
    {"a server with shared-memory images", {}, true},
    {"a server without them", {"-extension", "MIT-SHM"}, false},
};

// An Xvfb started for one test and ended by its pid.
class Xvfb {
public:
    explicit Xvfb(const std::vector<std::string>& extra) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> args = {
            "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const bool started = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (!started) pid_ = 0;
        std::string number;
        char c;
        while (started && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~Xvfb() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // Empty when no server came up (no Xvfb installed).
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

class X11Window : public WindowFixture, public testing::WithParamInterface<Server> {
protected:
    X11Window() : server_(GetParam().arguments) {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("DISPLAY", server_.display().c_str(), 1);
    }

    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "no Xvfb here";
        ASSERT_TRUE(Window().IsOpen());
        window_ = SDL_GetWindowFromID(1);
    }
    // The window closes before its server goes.
    void TearDown() override { backend_.reset(); }

    // A few frames of a chip crossing the table: each repaints only around the chip.
    void PlayFrames(GameObject& chip, int frames) {
        for (int i = 0; i < frames; ++i) {
            chip.localPosition.x += 0.37f;
            chip.localPosition.y -= 0.11f;
            backend_->StepFrame(Micros{16'667});
        }
    }

    static void LoadTable(Ref<GameObject>& chip) {
        GameObject& felt = NewGameObject("Felt");
        felt.AddComponent<SpriteRenderer>().sprite = Solid(20, 110, 40, 600);
        GameObject& moving = NewGameObject("Chip");
        moving.localPosition = {-6, 3, 0};
        moving.AddComponent<SpriteRenderer>().sprite = Solid(230, 40, 30, 26);
        chip = &moving;
    }

    Xvfb server_;
    CaptureLog log_;
    SDL_Window* window_ = nullptr;
};

TEST_P(X11Window, ShowsWhatItsSurfaceHoldsAfterFramesThatRepaintedOnlyWhatChanged) {
    Ref<GameObject> chip;
    backend_->engine().LoadScene([&] { LoadTable(chip); });
    backend_->RunFrame();
    EXPECT_EQ(log_.Contains("Window: frames go to the X server in shared memory"), GetParam().sharedMemory);
    // SDL makes the surface again at each new size, smaller and then larger; after the whole
    // redraw, fewer frames than between two waits on the server, and then more.
    for (const int width : {960, 1280}) {
        SDL_SetWindowSize(window_, width, 720);
        for (int i = 0; i < 200 && backend_->device().Screen().width != width; ++i) {
            SDL_Delay(5);
            backend_->RunFrame();
        }
        ASSERT_EQ(SDL_GetWindowSurface(window_)->w, width);
        PlayFrames(*chip, 3);
        EXPECT_EQ(PixelsShownOtherwise(window_), 0) << "at " << width << " pixels wide";
        PlayFrames(*chip, 2 * SdlX11Present::kFramesPerSync + 1);
        EXPECT_EQ(PixelsShownOtherwise(window_), 0) << "at " << width << " pixels wide";
    }
}

INSTANTIATE_TEST_SUITE_P(Window, X11Window, testing::ValuesIn(servers), NamedAfterWhat{});

} // namespace
#endif
