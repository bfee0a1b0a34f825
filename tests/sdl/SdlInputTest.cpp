#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Input.h"
#include "platform/ui/Ui.h"
#include "tests/sdl/WindowFixture.h"
#include "tests/support/CaseName.h"

namespace {

// Counts what reached it, so a test reads who got the press.
struct Pressed {
    std::vector<std::string> clicks;
};

class WindowInput : public WindowFixture {
protected:
    // A UI box `size` units across at canvas `position`, under `parent`.
    GameObject& Box(const std::string& name, Vec3 position, Vec2 size, GameObject* parent = nullptr) {
        GameObject& object = NewGameObject(name, parent);
        object.localPosition = position;
        object.AddComponent<Image>().size = size;
        return object;
    }
    Button& ButtonBox(const std::string& name, Vec3 position, Vec2 size, GameObject* parent = nullptr) {
        Button& button = Box(name, position, size, parent).AddComponent<Button>();
        button.onClick.AddListener(button, [this, name] { pressed.clicks.push_back(name); });
        return button;
    }

    static void Push(Uint32 type, int x, int y, Uint32 buttons = SDL_BUTTON_LMASK) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = buttons;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    static void Tap(int x, int y) {
        Push(SDL_MOUSEBUTTONDOWN, x, y);
        Push(SDL_MOUSEBUTTONUP, x, y);
    }
    static void Key(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    Pressed pressed;
};

TEST_F(WindowInput, ATapReachesTheButtonUnderItInTheSameFrame) {
    Window().engine().LoadScene([&] {
        ButtonBox("Left", {-1, 0, 0}, {1, 1});
        ButtonBox("Right", {1, 0, 0}, {1, 1});
    });
    Tap(kCentreX + 48, kCentreY + 15);
    ASSERT_TRUE(Window().RunFrame());
    EXPECT_EQ(pressed.clicks, std::vector<std::string>{"Right"});
    // Between the two boxes there is nothing to press.
    Tap(kCentreX, kCentreY);
    Window().RunFrame();
    EXPECT_EQ(pressed.clicks, std::vector<std::string>{"Right"});
}

struct Press {
    const char* what;
    SDL_Point down;
    SDL_Point up;
    std::vector<std::string> clicks;
};

void PrintTo(const Press& c, std::ostream* os) { *os << c.what; }

// The scene of this table: "Deal" at the centre, one unit square, with an icon child in its right
// half; "Covered" at (0, 2) under a panel's backdrop; "Hidden" at (0, -2) on an inactive object.
const Press presses[] = {
    {"a tap on the button clicks it", {640, 360}, {640, 360}, {"Deal"}},
    {"a tap on a child icon clicks the button it belongs to", {655, 360}, {655, 360}, {"Deal"}},
    {"a press dragged off the button before release clicks nothing", {640, 360}, {640, 420}, {}},
    {"a press begun elsewhere and released on the button clicks nothing", {640, 420}, {640, 360}, {}},
    {"a backdrop drawn over a button takes its taps", {640, 264}, {640, 264}, {}},
    {"an inactive button is not there to tap", {640, 456}, {640, 456}, {}},
};

class WindowPress : public WindowInput, public testing::WithParamInterface<Press> {};

TEST_P(WindowPress, ReachesOnlyTheTopmostControlPressedAndReleasedOn) {
    const Press& c = GetParam();
    Window().engine().LoadScene([&] {
        GameObject& deal = ButtonBox("Deal", {0, 0, 0}, {1, 1}).gameObject();
        Box("Icon", {0.3f, 0, 0}, {0.3f, 0.3f}, &deal);
        ButtonBox("Covered", {0, 2, 0}, {1, 1});
        Box("Backdrop", {0, 2, 0}, {3, 3});
        ButtonBox("Hidden", {0, -2, 0}, {1, 1}).gameObject().SetActive(false);
    });
    Push(SDL_MOUSEBUTTONDOWN, c.down.x, c.down.y);
    Push(SDL_MOUSEBUTTONUP, c.up.x, c.up.y);
    Window().RunFrame();
    EXPECT_EQ(pressed.clicks, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(WindowInput, WindowPress, testing::ValuesIn(presses), NamedAfterWhat{});

TEST_F(WindowInput, TheKnobTakenOffItsCentreFollowsTheFingerAndAPressAloneMovesNothing) {
    Ref<Slider> slider;
    Window().engine().LoadScene([&] {
        GameObject& track = Box("Raise", {0, 0, 0}, {4, 0.5f});
        slider = track.AddComponent<Slider>();
        slider->SetRange(10, 50);
    });
    // The track spans 288 px from x = 496; the knob, 1.1 units (79.2 px) across, stays on it, so
    // its centre travels 208.8 px from x = 535.6, where the value 10 puts it.
    Push(SDL_MOUSEBUTTONDOWN, 560, kCentreY);
    Window().RunFrame();
    EXPECT_FLOAT_EQ(slider->value(), 10);
    // A quarter of the way, wherever on the knob the finger took it.
    Push(SDL_MOUSEMOTION, 560 + 52, kCentreY);
    Window().RunFrame();
    EXPECT_NEAR(slider->value(), 20, 0.1f);
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), &slider->gameObject());
    // Past the end it stays at the top of the range, even off the track's height.
    Push(SDL_MOUSEMOTION, 800, kCentreY + 100);
    Window().RunFrame();
    EXPECT_FLOAT_EQ(slider->value(), 50);
    // A move without the button held drags nothing.
    Push(SDL_MOUSEBUTTONUP, 800, kCentreY);
    Push(SDL_MOUSEMOTION, 496 + 72, kCentreY, 0);
    Window().RunFrame();
    EXPECT_FLOAT_EQ(slider->value(), 50);
}

TEST_F(WindowInput, APressOnTheTrackBesideTheKnobsGripMovesNothing) {
    Ref<Slider> slider;
    Window().engine().LoadScene([&] {
        GameObject& track = Box("Raise", {0, 0, 0}, {4, 0.2f});
        slider = track.AddComponent<Slider>();
        slider->grip = 1.25f;
        slider->SetValue(0.5f);
    });
    // The grip is 90 px square around the knob at x = 640: a press and a drag just beside it, at
    // either side, and just above it, leave the value.
    for (const auto& [x, y] : {std::pair{594, kCentreY}, std::pair{686, kCentreY}, std::pair{640, kCentreY - 46}}) {
        Push(SDL_MOUSEBUTTONDOWN, x, y);
        Push(SDL_MOUSEMOTION, x + 50, y);
        Push(SDL_MOUSEBUTTONUP, x + 50, y);
        Window().RunFrame();
        EXPECT_EQ(slider->value(), 0.5f) << "pressed at " << x << "," << y;
    }
    // Just inside its edge it takes the knob.
    Push(SDL_MOUSEBUTTONDOWN, 596, kCentreY);
    Push(SDL_MOUSEMOTION, 646, kCentreY);
    Window().RunFrame();
    EXPECT_GT(slider->value(), 0.5f);
}

// Records whether the Back key was down in each frame it saw.
class BackWatcher : public Behaviour {
public:
    std::vector<bool> frames;

protected:
    void Update() override { frames.push_back(Input::GetBackKeyDown()); }
};

class WindowBack : public WindowInput, public testing::WithParamInterface<SDL_Keycode> {};

TEST_P(WindowBack, TheKeyPressesBackForOneFrame) {
    Ref<BackWatcher> watcher;
    Window().engine().LoadScene([&] { watcher = NewGameObject("Watcher").AddComponent<BackWatcher>(); });
    Window().RunFrame();
    Key(GetParam());
    Window().RunFrame();
    Window().RunFrame();
    EXPECT_EQ(watcher->frames, (std::vector<bool>{false, true, false}));
}

INSTANTIATE_TEST_SUITE_P(WindowInput, WindowBack, testing::Values(SDLK_ESCAPE, SDLK_AC_BACK));

TEST_F(WindowInput, ClosingTheWindowOrQuittingEndsTheRun) {
    Window().engine().LoadScene({});
    EXPECT_TRUE(Window().RunFrame());
    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    EXPECT_FALSE(Window().RunFrame());
    EXPECT_FALSE(Window().RunFrame());

    backend_.reset();
    Window().engine().LoadScene({});
    EXPECT_TRUE(Window().RunFrame());
    Window().device().Quit();
    EXPECT_FALSE(Window().RunFrame());
}

} // namespace
