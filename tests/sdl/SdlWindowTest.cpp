/*
 * Tests how the window chooses its logical screen, draws widgets, takes input, explains a missing
 * display and counts time over a sleep. The two screen suites only check arithmetic over tables of
 * shapes. The WindowShape tests build a small scene, then push SDL events or resize the window;
 * the next frame takes these up, and the test reads single pixels of a shot or asks the window for
 * its state. NoDisplay changes the process's environment and puts it back after each case. The
 * last test alternates real waits with frames.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/Ui.h"
#include "tests/sdl/WindowFixture.h"
#include "tests/support/CaseName.h"

namespace {

// One case for either screen function: `window` and `layout` go in, `logical` must come out. Two
// tables fill it by position, so the order of the fields matters to both.
struct Shape {
    const char* what;
    ScreenSize window;
    ScreenSize layout; // the settings' logical screen
    ScreenSize logical;
};

// googletest finds this by argument type and prints a failing case by its description; without it
// the struct would show as raw bytes.
void PrintTo(const Shape& c, std::ostream* os) { *os << c.what; }

// With the landscape layout the height stays 720 and the width follows the window between 4:3 and
// 21:9. So 1024 × 768 gives 720 * 4 / 3 = 960, while 2560 × 720 stops at 720 * 21 / 9 = 1680. The
// 540 × 960 layout is narrower than that range and comes back unchanged.
const Shape shapes[] = {
    {"a 16:9 window keeps the scene's screen", {1280, 720}, {1280, 720}, {1280, 720}},
    {"a larger 16:9 window scales the same screen", {1920, 1080}, {1280, 720}, {1280, 720}},
    {"a 4:3 window gets a 4:3 screen as tall", {1024, 768}, {1280, 720}, {960, 720}},
    {"a 21:9 window gets a 21:9 screen as tall", {1680, 720}, {1280, 720}, {1680, 720}},
    {"a window wider than 21:9 letterboxes the 21:9 screen", {2560, 720}, {1280, 720}, {1680, 720}},
    {"a portrait window letterboxes the narrowest screen", {600, 1000}, {1280, 720}, {960, 720}},
    {"a portrait scene keeps its own shape", {1280, 720}, {540, 960}, {540, 960}},
};

class LogicalScreens : public testing::TestWithParam<Shape> {};

TEST_P(LogicalScreens, FollowTheWindowBetweenTheNarrowestAndTheWidestShape) {
    const Shape& c = GetParam();
    const ScreenSize logical = LogicalScreen(c.window, c.layout.width, c.layout.height);
    EXPECT_EQ(logical.width, c.logical.width);
    EXPECT_EQ(logical.height, c.logical.height);
}

INSTANTIATE_TEST_SUITE_P(Window, LogicalScreens, testing::ValuesIn(shapes), NamedAfterWhat{});

// A page draws at its own pixels: a phone's canvas is its CSS size times the density.
const Shape pixelShapes[] = {
    {"a 16:9 canvas is its own screen", {1920, 1080}, {1280, 720}, {1920, 1080}},
    {"a 20:9 phone is its own screen", {2379, 1071}, {1280, 720}, {2379, 1071}},
    {"a phone wider than 21:9 letterboxes a 21:9 screen as tall", {2600, 1071}, {1280, 720}, {2499, 1071}},
    {"a 4:3 tablet is its own screen", {2048, 1536}, {1280, 720}, {2048, 1536}},
    {"a portrait phone letterboxes a 4:3 screen as wide", {1071, 2379}, {1280, 720}, {1071, 803}},
    {"a small canvas draws small", {320, 180}, {1280, 720}, {320, 180}},
};

class PixelScreens : public testing::TestWithParam<Shape> {};

// The result is in the window's own pixels, not scaled to the layout's 720. A 2600 × 1071 window
// stops at 1071 * 21 / 9 = 2499 wide; a 1071 × 2379 one keeps its width and gets 1071 * 3 / 4 =
// 803.25, cut to 803, as its height.
TEST_P(PixelScreens, AreTheWindowsPixelsInTheShapeTheWindowWouldGet) {
    const Shape& c = GetParam();
    const ScreenSize logical = PixelScreen(c.window, c.layout.width, c.layout.height);
    EXPECT_EQ(logical.width, c.logical.width);
    EXPECT_EQ(logical.height, c.logical.height);
}

INSTANTIATE_TEST_SUITE_P(Window, PixelScreens, testing::ValuesIn(pixelShapes));

class WindowShape : public WindowFixture {
protected:
    // A UI box of one colour, `size` units across.
    static Image& Box(const std::string& name, Vec3 position, Vec2 size, Color color, GameObject* parent = nullptr) {
        // The position is local, so with a parent it is an offset from that parent.
        GameObject& object = NewGameObject(name, parent);
        object.localPosition = position;
        Image& image = object.AddComponent<Image>();
        image.size = size;
        image.color = color;
        // Callers go from the image back to its object to add a Button or Slider beside it.
        return image;
    }
    // Only queues the event: nothing reacts until a later RunFrame or Shoot. The coordinates are
    // window pixels, so a test must turn canvas units into pixels itself.
    static void Mouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // Queues a press with no release after it. The modifiers travel inside the event, so Alt needs
    // no key event of its own.
    static void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
};

// Going from 1280 to 960 wide crosses the handler's limit of 1.7 * 720 = 1224, so the camera's
// half height goes from 7.5 to 9. The red sprite can show in the very next shot only if the
// handler ran before that frame was drawn.
TEST_F(WindowShape, AResizeRunsTheScreenHandlerBeforeTheFrameItDraws) {
    std::vector<ScreenSize> heard;
    Window().engine().LoadScene([] {
        // Above the default camera's top edge (7.5), in sight once the camera shows 9.
        GameObject& high = NewGameObject("High");
        high.localPosition = {0, 8, 0};
        high.AddComponent<SpriteRenderer>().sprite = Solid(255, 0, 0, 60);
    });
    Window().SetScreenChangedHandler([&] {
        const ScreenSize screen = Window().device().Screen();
        heard.push_back(screen);
        // The game's rule: screens narrower than 1.7 : 1 see more of the table.
        Window().device().SetCameraHalfHeight(screen.width < 1.7f * screen.height ? 9 : 7.5f);
    });
    // A first frame at the starting size must not count as a change of screen.
    Window().RunFrame();
    EXPECT_TRUE(heard.empty());

    SDL_SetWindowSize(SDL_GetWindowFromID(1), 960, 720);
    SurfacePtr shot = Shoot();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].width, 960);
    EXPECT_EQ(heard[0].height, 720);
    EXPECT_EQ(Window().LogicalSize().width, 960);
    // At 40 px a unit, y = 8 lies 320 px above the centre.
    EXPECT_EQ(At(shot, 480, 40), (SDL_Color{255, 0, 0, 255}));
    // A further frame at the same size must not call the handler again.
    Window().RunFrame();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(WindowShape, AWindowWiderThan21By9ShowsBarsBesideIt) {
    Window().engine().LoadScene({});
    Window().RunFrame();
    SDL_SetWindowSize(SDL_GetWindowFromID(1), 1440, 540);
    SurfacePtr shot = Shoot();
    ASSERT_EQ(shot->w, 1440);
    // The 21:9 screen is 1260 px wide in the middle; 90 px of black to either side.
    const SDL_Color black{0, 0, 0, 255};
    EXPECT_EQ(At(shot, 40, 270), black);
    EXPECT_EQ(At(shot, 1400, 270), black);
    EXPECT_FALSE(At(shot, 720, 270) == black);
    // x = 100 is only 10 px inside the screen's left edge at 90, so this also catches a bar that
    // is too wide.
    EXPECT_FALSE(At(shot, 100, 270) == black);
}

TEST_F(WindowShape, F11AndAltEnterSwitchFullScreenAndBack) {
    Window().engine().LoadScene({});
    Window().RunFrame();
    ASSERT_FALSE(Window().IsFullscreen());
    Key(SDLK_F11);
    Window().RunFrame();
    EXPECT_TRUE(Window().IsFullscreen());
    Key(SDLK_RETURN, KMOD_LALT);
    Window().RunFrame();
    EXPECT_FALSE(Window().IsFullscreen());
    // Enter alone is the game's key, not the window's.
    Key(SDLK_RETURN);
    Window().RunFrame();
    EXPECT_FALSE(Window().IsFullscreen());
}

TEST_F(WindowShape, AButtonDrawsDimmedWhenDisabledAndDarkerWhileHeld) {
    Ref<Button> button;
    Window().engine().LoadScene([&] {
        Image& face = Box("Deal", {0, 0, 0}, {2, 1}, {1, 1, 1, 1});
        button = face.gameObject().AddComponent<Button>();
        // A label under the button shades with it.
        Box("Label", {0.5f, 0, 0}, {0.4f, 0.4f}, {1, 1, 1, 1}, &face.gameObject());
    });
    // Each call runs a frame of its own, so it also takes in events queued just before it.
    auto shade = [&](int x) { return At(Shoot(), x, kCentreY).r; };
    // At 72 px a unit the label is centred at 676 and spans about 662 to 690: 664 falls on it,
    // while 616 falls on the bare button.
    const int face = kCentreX - 24, label = kCentreX + 24;
    EXPECT_EQ(shade(face), 255);

    Mouse(SDL_MOUSEBUTTONDOWN, kCentreX, kCentreY);
    // Read before any shot, because shade() would run frames too and spoil the count.
    const int drawn = Window().FramesDrawn();
    Window().RunFrame();
    // Nothing in the scene changed, yet the press shows.
    EXPECT_EQ(Window().FramesDrawn(), drawn + 1);
    EXPECT_NEAR(shade(face), 255 * SdlRenderer::kPressedShade, 2);
    EXPECT_NEAR(shade(label), 255 * SdlRenderer::kPressedShade, 2);
    Mouse(SDL_MOUSEBUTTONUP, kCentreX, kCentreY);
    EXPECT_EQ(shade(face), 255);

    button->interactable = false;
    EXPECT_NEAR(shade(face), 255 * SdlRenderer::kDisabledShade, 2);
    EXPECT_NEAR(shade(label), 255 * SdlRenderer::kDisabledShade, 2);
}

TEST_F(WindowShape, TabAndArrowsRingTheFocusedButtonAndATapTakesTheRingAway) {
    Window().engine().LoadScene([&] {
        Box("Left", {-3, 0, 0}, {2, 1}, {0.2f, 0.2f, 0.6f, 1}).gameObject().AddComponent<Button>();
        Image& right = Box("Right", {3, 0, 0}, {2, 1}, {0.2f, 0.2f, 0.6f, 1});
        right.gameObject().AddComponent<Button>();
        // Makes Right the button Enter presses, which is why the first Tab lands there and not on
        // Left.
        right.gameObject().AddComponent<KeyShortcut>().key = Key::Enter;
    });
    // Just outside each box's right edge (72 px a unit): a ring is white there.
    auto ringed = [&](const SurfacePtr& shot, float x) {
        // For Right this is 640 + 4 * 72 + 2 = 930, for Left 640 - 2 * 72 + 2 = 498, both two
        // pixels past the box, where the ring has to be.
        const SDL_Color c = At(shot, kCentreX + static_cast<int>((x + 1) * 72) + 2, kCentreY);
        return c.r > 230 && c.g > 230 && c.b > 230;
    };
    SurfacePtr shot = Shoot();
    EXPECT_FALSE(ringed(shot, -3) || ringed(shot, 3)) << "no ring before the keyboard is used";
    Key(SDLK_TAB);
    shot = Shoot();
    EXPECT_TRUE(ringed(shot, 3)) << "the first move shows the button Enter presses";
    EXPECT_FALSE(ringed(shot, -3));
    Key(SDLK_LEFT);
    shot = Shoot();
    EXPECT_TRUE(ringed(shot, -3));
    EXPECT_FALSE(ringed(shot, 3));
    // 216 px is 3 units, the centre of Right. The press and the release are both queued before the
    // one frame that Shoot runs.
    Mouse(SDL_MOUSEBUTTONDOWN, kCentreX + 216, kCentreY);
    Mouse(SDL_MOUSEBUTTONUP, kCentreX + 216, kCentreY);
    shot = Shoot();
    EXPECT_FALSE(ringed(shot, -3) || ringed(shot, 3)) << "a tap ends the keyboard's focus";
}

TEST_F(WindowShape, ASliderDrawsItsKnobAtTheValueAndLightsTheTrackBelowIt) {
    Ref<Slider> slider;
    Window().engine().LoadScene([&] {
        Image& track = Box("Raise", {0, 0, 0}, {4, 0.3f}, {0.1f, 0.1f, 0.1f, 1});
        slider = track.gameObject().AddComponent<Slider>();
        slider->SetRange(0, 100);
    });
    // The track runs 288 px from x = 496; the knob is 0.66 units (48 px) across and stays on the
    // track, its centre half a knob in from the end at either end of the range.
    auto knobAt = [](const SurfacePtr& shot, int x) {
        // Blue tells the two colours apart: the knob needs more than 180, the lit track less than
        // 120, so no pixel passes both checks.
        const SDL_Color c = At(shot, x, kCentreY);
        return c.r > 200 && c.b > 180;
    };
    auto litAt = [](const SurfacePtr& shot, int x) {
        const SDL_Color c = At(shot, x, kCentreY);
        return c.r > 200 && c.g > 150 && c.b < 120;
    };
    SurfacePtr low = Shoot();
    EXPECT_TRUE(knobAt(low, 496 + 24));
    EXPECT_FALSE(knobAt(low, 640));
    EXPECT_FALSE(litAt(low, 640));

    // The knob's centre travels 288 - 48 = 240 px, so 75 of 100 puts it at 520 + 180 = 700. The
    // knob then covers about 676 to 724: 712 is on it, 600 on the lit part and 760 on the unlit
    // part.
    slider->SetValue(75);
    SurfacePtr high = Shoot();
    EXPECT_TRUE(knobAt(high, 496 + 216));
    EXPECT_FALSE(knobAt(high, 496));
    EXPECT_TRUE(litAt(high, 600));
    EXPECT_FALSE(litAt(high, 760));
}

struct Display {
    const char* what;
    std::vector<std::pair<const char*, const char*>> environment;
    // No value means a window can open; other text must match exactly.
    std::optional<std::string> reason; // "" for any reason at all
};

void PrintTo(const Display& c, std::ostream* os) { *os << c.what; }

const Display displays[] = {
    {"no display named and no driver chosen", {}, "DISPLAY is not set"},
    {"a chosen driver that opens", {{"SDL_VIDEODRIVER", "dummy"}}, std::nullopt},
    {"a chosen driver that does not exist", {{"SDL_VIDEODRIVER", "no-such-driver"}}, ""},
    // Not SDL's offscreen window, which it falls back to when nothing else opens.
    {"an X display that is not there", {{"DISPLAY", ":987"}}, ""},
};

// Not built on WindowFixture, whose constructor chooses the dummy driver and would decide each
// case beforehand.
class NoDisplay : public testing::TestWithParam<Display> {
protected:
    void SetUp() override {
        for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
            // Copied into strings before unsetenv, since the pointer from getenv need not stay
            // valid after it.
            if (const char* value = std::getenv(name)) saved_.push_back({name, value});
            unsetenv(name);
        }
    }
    void TearDown() override {
        // A hint belongs to the process, so one left set could choose the driver for a later test.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        // Clears what the case set, including names that had no value before; only then do the
        // saved values go back.
        for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
            unsetenv(name);
        for (const auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_P(NoDisplay, SaysWhyInOneLineOrNothingWhenAWindowCanOpen) {
    const Display& c = GetParam();
    // Must come before SdlVideo is made, which gets its variables through the getenv passed to it.
    for (const auto& [name, value] : c.environment)
        setenv(name, value, 1);
    const SdlVideo video(std::getenv);
    const std::optional<std::string>& reason = video.noDisplayReason();
    // Stops on a mismatch, so past the early return below both optionals hold a value and can be
    // read.
    ASSERT_EQ(reason.has_value(), c.reason.has_value()) << reason.value_or("no reason");
    if (!reason) return;
    EXPECT_FALSE(reason->empty());
    EXPECT_EQ(reason->find('\n'), std::string::npos);
    if (!c.reason->empty()) {
        EXPECT_EQ(*reason, *c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Window, NoDisplay, testing::ValuesIn(displays), NamedAfterWhat{});

// Counts by the frame's length, as the pot counter does, without asking for every frame.
class PerFrameCounter : public Behaviour {
public:
    std::vector<float> deltas;

protected:
    void Update() override { deltas.push_back(Time::deltaTime()); }
};

using FrameLoop = WindowFixture;

TEST_F(FrameLoop, TheFrameAfterAPlannedSleepCountsAsOneFrameWhileTheSleptTimeStillPasses) {
    SdlBackend& window = Window();
    PerFrameCounter& counter = NewGameObject("counter").AddComponent<PerFrameCounter>();
    std::optional<float> resumedAt;
    // The optional is passed as a parameter, not captured: captures live in the lambda object,
    // which is gone after this statement while the coroutine still waits. The reference stays good
    // because `resumedAt` outlives the loop below.
    counter.StartSequence([](std::optional<float>& at) -> Sequence {
        co_await Wait(0.05f);
        at = Time::time();
    }(resumedAt));
    window.RunFrame();
    // Drops the first frame's delta, so only frames after a wait are judged.
    counter.deltas.clear();

    while (!resumedAt) {
        window.WaitForWork();
        window.RunFrame();
    }

    // The clock must have moved on by the whole sleep, even though no single delta shows it.
    EXPECT_GE(*resumedAt, 0.05f);
    ASSERT_FALSE(counter.deltas.empty());
    // At 60 frames a second, say, the limit is about 0.0167, so a sleep of 0.05 counted whole
    // would fail; the 1e-6 allows for rounding.
    for (float delta : counter.deltas)
        EXPECT_LE(delta, 1.0f / window.device().TargetFrameRate() + 1e-6f);
}

} // namespace
