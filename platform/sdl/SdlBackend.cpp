#include "platform/sdl/SdlBackend.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include <SDL_ttf.h>

#include "platform/sdl/SdlArt.h"
#include "platform/ui/Input.h"
#include "platform/util/Log.h"

namespace {

// A window no larger than the desktop leaves room for, in the scene's proportions. Without a
// desktop (the dummy and offscreen drivers) the window keeps the scene's size, so a screenshot
// has the scene's own pixels.
void FitToDesktop(int& width, int& height) {
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (driver == "dummy" || driver == "offscreen") return;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    if (width <= usable.w && height <= usable.h) return;
    const double scale = 0.9 * std::min(static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height);
    width = static_cast<int>(width * scale);
    height = static_cast<int>(height * scale);
}

bool Truthy(const char* value) {
    if (!value || !*value) return false;
    const std::string_view text = value;
    return text != "0" && text != "false" && text != "no";
}

// A GPU's OpenGL goes through a kernel device the user may open: every DRM driver with 3D (Mesa's
// and NVIDIA's current one) offers a render node, and NVIDIA's older driver its own control node.
bool HasGpuDevice(const std::filesystem::path& devices) {
    std::error_code error;
    if (std::filesystem::exists(devices / "nvidiactl", error)) return true;
    for (const auto& entry : std::filesystem::directory_iterator(devices / "dri", error))
        if (entry.path().filename().string().starts_with("renderD")) return true;
    return false;
}

int SoftwareDriverIndex() {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string_view(info.name) == "software") return i;
    }
    return -1;
}

SDL_Renderer* OpenSoftwareRenderer(SDL_Window* window) {
    // Otherwise SDL hands the software renderer's window surface to an OpenGL texture whenever GL
    // exists, and GL without a GPU is llvmpipe again: ~90 MB and a thread per core for a blit.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, SoftwareDriverIndex(), SDL_RENDERER_SOFTWARE);
}

double Seconds(Uint64 ticks) { return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency()); }

Uint64 TicksOf(Micros time) {
    return static_cast<Uint64>(
        std::ceil(static_cast<double>(time.count()) * 1e-6 * static_cast<double>(SDL_GetPerformanceFrequency())));
}

// SDL_Delay counts whole milliseconds, which would end a 16.7 ms frame slot up to a millisecond
// early, and the next frame then finds nothing yet due.
void SleepUntil(Uint64 deadline) {
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now >= deadline) return;
    std::this_thread::sleep_for(std::chrono::nanoseconds(std::llround(Seconds(deadline - now) * 1e9)));
}

bool IsSet(const char* value) { return value && *value; }

// The game reads no typed text, so the input method SDL opens for text needs no compose table:
// left to itself, libX11 (or xkbcommon on Wayland) parses the system's, some 6,000 lines, at every
// start. The environment is put back at once, so a program the game starts sees the player's.
// Called before any other thread exists.
bool StartVideoWithoutCompose() {
    constexpr const char* kCompose = "XCOMPOSEFILE";
    const char* own = std::getenv(kCompose);
    const std::optional<std::string> saved = own ? std::optional<std::string>(own) : std::nullopt;
    setenv(kCompose, "/dev/null", 1);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (saved)
        setenv(kCompose, saved->c_str(), 1);
    else
        unsetenv(kCompose);
    return started;
}

// The focus move a key press means: Tab (Shift+Tab back) and the arrows; with Ctrl, Alt or the
// system key held it is some other command.
std::optional<FocusMove> FocusKey(const SDL_Keysym& key) {
    if (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return std::nullopt;
    switch (key.sym) {
    case SDLK_TAB: return (key.mod & KMOD_SHIFT) ? FocusMove::Previous : FocusMove::Next;
    case SDLK_LEFT: return FocusMove::Left;
    case SDLK_RIGHT: return FocusMove::Right;
    case SDLK_UP: return FocusMove::Up;
    case SDLK_DOWN: return FocusMove::Down;
    default: return std::nullopt;
    }
}

// The shortcut a key press means: the letters by the layout's own keycodes (the key marked F
// folds on an AZERTY keyboard too), Enter and Space. With Ctrl, Alt or the system key held it is
// some other command (Alt+Enter is full screen), never a shortcut.
std::optional<Key> ShortcutKey(const SDL_Keysym& key) {
    if (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return std::nullopt;
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (key.sym - SDLK_a));
    if (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) return Key::Enter;
    if (key.sym == SDLK_SPACE) return Key::Space;
    return std::nullopt;
}

} // namespace

ScreenSize LogicalScreen(ScreenSize window, int width, int height) {
    height = std::max(height, 1);
    const float own = static_cast<float>(std::max(width, 1)) / static_cast<float>(height);
    const float widest = own < 1 ? own : std::max(own, kWidestAspect);
    const float narrowest = std::min(kNarrowestAspect, widest);
    const float shape = window.width > 0 && window.height > 0
                            ? static_cast<float>(window.width) / static_cast<float>(window.height)
                            : widest;
    const float aspect = std::clamp(shape, narrowest, widest);
    return {std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * aspect))), height};
}

ScreenSize PixelScreen(ScreenSize window, int width, int height) {
    const int tallest = static_cast<int>(static_cast<float>(std::max(window.width, 1)) / kNarrowestAspect);
    const int pixels = std::max(1, std::min(window.height, tallest));
    const double perLayoutPixel = static_cast<double>(pixels) / std::max(height, 1);
    return LogicalScreen(window, static_cast<int>(std::lround(width * perLayoutPixel)), pixels);
}

SdlVideo::SdlVideo(const std::function<const char*(const char*)>& getenv) {
    // Someone who named a driver (dummy, offscreen, kmsdrm) knows what they have; SDL will say.
    const bool chosen = IsSet(getenv("SDL_VIDEODRIVER"));
    if (!chosen) {
        const bool wayland = IsSet(getenv("WAYLAND_DISPLAY")), x11 = IsSet(getenv("DISPLAY"));
        if (!wayland && !x11) {
            noDisplay_ = "DISPLAY is not set";
            return;
        }
        // Only the drivers of the displays there are: probing Wayland without one makes its library
        // print to the terminal, and with none left SDL would open an invisible offscreen window.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && x11 ? "wayland,x11" : wayland ? "wayland" : "x11");
    }
    if (!StartVideoWithoutCompose()) {
        std::string why = SDL_GetError();
        if (why.empty()) why = "SDL's video did not start";
        if (!chosen && IsSet(getenv("WAYLAND_DISPLAY")))
            why = std::string("the Wayland display ") + getenv("WAYLAND_DISPLAY") + " did not open: " + why;
        else if (!chosen)
            why = std::string("the X display ") + getenv("DISPLAY") + " did not open: " + why;
        // One line, whatever the driver said.
        std::replace(why.begin(), why.end(), '\n', ' ');
        noDisplay_ = why;
    }
}

SdlVideo::~SdlVideo() {
    if (!noDisplay_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

RendererPlan PlanRenderer(RendererRequest request, std::string_view videoDriver,
                          const std::function<const char*(const char*)>& getenv, const std::filesystem::path& devices) {
    switch (request) {
    case RendererRequest::Software: return {true, "asked for software"};
    case RendererRequest::Gpu: return {false, "asked for gpu"};
    case RendererRequest::Auto: break;
    }
    if (videoDriver == "dummy" || videoDriver == "offscreen") return {true, "auto: no display"};
    // Someone who named SDL's renderer has chosen already.
    if (const char* named = getenv("SDL_RENDER_DRIVER"); named && *named) {
        const bool software = std::string_view(named) == "software";
        return {software, std::string("auto: SDL_RENDER_DRIVER=") + named};
    }
    // Where GL could only be Mesa's llvmpipe, SDL's software renderer draws this 2D table for a
    // fraction of the memory, threads and start-up time, and an idle window costs neither anything.
    // An X server without direct rendering (Xvfb) gets llvmpipe even on a machine with a GPU; telling
    // needs a round trip to the server, so there the player passes --renderer software.
    if (Truthy(getenv("LIBGL_ALWAYS_SOFTWARE"))) return {true, "auto: LIBGL_ALWAYS_SOFTWARE is set"};
    if (!HasGpuDevice(devices)) return {true, "auto: no GPU render device"};
    return {false, "auto: a GPU render device"};
}

// Lets another thread end the window's sleep. It outlives the backend inside the engine queue's
// copy of the wakeup, so it holds no pointer to the backend, and the backend's destructor waits
// out a wakeup in progress before SDL goes.
struct SdlBackend::Wakeup {
    std::mutex mutex;
    bool live = true;
    Uint32 type = 0;
    // An event already waits in SDL's queue; one is enough, however many posts arrive.
    std::atomic<bool> pending{false};

    void Wake() {
        if (pending.exchange(true)) return;
        std::lock_guard lock(mutex);
        if (!live) return;
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    }
};

SdlBackend::Video::~Video() {
    if (!started) return;
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SdlBackend::SdlBackend(WindowSettings settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogError(std::string("Window: SDL video did not start: ") + SDL_GetError());
        return;
    }
    if (TTF_Init() != 0) {
        LogError(std::string("Window: SDL_ttf did not start: ") + TTF_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    video_.started = true;
    const RendererPlan plan = PlanRenderer(settings.renderer, SDL_GetCurrentVideoDriver(), std::getenv);
    int width = settings.width, height = settings.height;
    FitToDesktop(width, height);
    // Made with the flags its renderer needs: an OpenGL renderer given a plain window makes SDL
    // destroy it and open another.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (plan.software ? 0 : SDL_WINDOW_OPENGL);
    window_.reset(SDL_CreateWindow("Poker", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags));
    if (!window_) {
        LogError(std::string("Window: not opened: ") + SDL_GetError());
        return;
    }
    std::string why = plan.why;
    if (plan.software) {
        renderer_.reset(OpenSoftwareRenderer(window_.get()));
    } else {
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
        if (!renderer_) {
            why += "; no GPU renderer opened (" + std::string(SDL_GetError()) + ")";
            renderer_.reset(OpenSoftwareRenderer(window_.get()));
        }
    }
    if (!renderer_) {
        LogError(std::string("Window: no renderer: ") + SDL_GetError());
        return;
    }
    SDL_RendererInfo info;
#ifdef POKER_X11_PRESENT
    if (SDL_GetRendererInfo(renderer_.get(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        present_ = SdlX11Present::Open(window_.get());
    if (present_) Log("Window: frames go to the X server in shared memory, without a round trip each");
#endif
    Log(std::string("Window: renderer ") + (SDL_GetRendererInfo(renderer_.get(), &info) == 0 ? info.name : "?") + " (" +
        why + ")");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    layoutWidth_ = settings.width;
    layoutHeight_ = settings.height;
    pixelScreen_ = settings.pixelScreen;
    device_ = std::make_unique<SdlDevice>(window_.get(), settings.reachability);
    logical_ = LogicalFor(device_->Screen());
    SDL_RenderSetLogicalSize(renderer_.get(), logical_.width, logical_.height);
    painter_ = std::make_unique<SdlRenderer>(renderer_.get(), std::move(settings.drawLayers));
    wakeup_ = std::make_shared<Wakeup>();
    wakeup_->type = SDL_RegisterEvents(1);
    if (wakeup_->type != static_cast<Uint32>(-1))
        engine_.mainThread()->SetWakeup([wakeup = wakeup_] { wakeup->Wake(); });
    lastFrame_ = SDL_GetPerformanceCounter();
}

SdlBackend::~SdlBackend() {
    if (!wakeup_) return;
    std::lock_guard lock(wakeup_->mutex);
    wakeup_->live = false;
}

bool SdlBackend::RunFrame(bool last) { return Frame(std::nullopt, last); }

bool SdlBackend::StepFrame(Micros step, bool last) { return Frame(step, last); }

bool SdlBackend::Frame(std::optional<Micros> step, bool last) {
    if (!IsOpen() || !running_) return false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
    if (sizeChanged_) {
        sizeChanged_ = false;
        if (screenChanged_) screenChanged_();
    }

    const Uint64 now = SDL_GetPerformanceCounter();
    // A planned sleep is time the game meant to let pass: a 3 s wait ends 3 s later. But it is no
    // frame: what counts per frame (the pot counter) sees one frame's length, as it would have
    // had the frames gone on, rather than leaping by the whole sleep.
    Micros longestDelta = Micros::max();
    if (!step) {
        double seconds = Seconds(now - lastFrame_);
        // Any other long gap is a stall (a dragged window, a debugger): the game should not leap.
        if (slept_)
            longestDelta = Micros{std::llround(1e6 / device_->TargetFrameRate())};
        else
            seconds = std::min(seconds, static_cast<double>(kMaxFrameSeconds));
        step = Micros{std::llround(seconds * 1e6)};
    }
    lastFrame_ = now;
    slept_ = false;
    engine_.Tick(*step, longestDelta);

    if (device_->QuitRequested()) running_ = false;
    Draw(!screenshot_.empty() && (last || !running_));
    return running_;
}

void SdlBackend::Draw(bool screenshot) {
    const std::uint64_t state = engine_.VisibleState();
    const float halfHeight = device_->CameraHalfHeight();
    // A shot reads back what this frame drew: SDL keeps no back buffer from one present to the next.
    // A held button draws darker, which the engine's digest does not know of.
    const GameObject* pressed = pressed_.get();
    // The ring stays only on a button a tap could still reach; the walk is spared while nothing has the focus.
    const Button* focusedButton = engine_.input().focused ? FocusedButton() : nullptr;
    GameObject* focused = focusedButton ? &focusedButton->gameObject() : nullptr;
    if (!redraw_ && !screenshot && state == drawnState_ && halfHeight == drawnHalfHeight_ &&
        pressed == drawnPressed_.get() && focused == drawnFocused_.get())
        return;
    painter_->Draw(engine_, halfHeight, pressed, redraw_, focused);
    if (screenshot) SaveScreenshot();
    if (painter_->RepaintedWhole()) {
        SDL_RenderPresent(renderer_.get());
    } else if (!painter_->RepaintedRegions().empty()) {
        // Only the software renderer unscaled repaints less than the whole screen, and it draws into
        // the window's surface: sending the display only what changed spares it copying the whole
        // frame, and the game waiting on that; nothing at all when nothing changed. On X11 the
        // game sends them itself, without SDL's round trip to the server after each update.
        SDL_RenderFlush(renderer_.get());
        const std::vector<SDL_Rect>& regions = painter_->RepaintedRegions();
#ifdef POKER_X11_PRESENT
        if (!(present_ && present_->Show(regions)))
#endif
            SDL_UpdateWindowSurfaceRects(window_.get(), regions.data(), static_cast<int>(regions.size()));
    }
    redraw_ = false;
    drawnState_ = state;
    drawnHalfHeight_ = halfHeight;
    drawnPressed_ = pressed_;
    drawnFocused_ = focused;
    if (++framesDrawn_ == 1) Log("Window: first frame shown");
}

std::optional<Micros> SdlBackend::BeginSleep() {
    const std::optional<Micros> due = engine_.NextDue();
    if (due && due->count() <= 0) return Micros{0};
    slept_ = true;
    if (!due) return std::nullopt;
    // Due times count from the last tick; waking a little late is fine, early would only mean
    // another frame with nothing to do.
    const double left = static_cast<double>(due->count()) * 1e-6 - Seconds(SDL_GetPerformanceCounter() - lastFrame_);
    return Micros{std::max<long long>(1, std::llround(std::ceil(left * 1e6)))};
}

void SdlBackend::WaitForWork() { SleepUntilWork(SDL_GetPerformanceCounter()); }

void SdlBackend::SleepUntilWork(Uint64 slotEnd) {
    if (!IsOpen() || !running_) return;
    const std::optional<Micros> left = BeginSleep();
    if (left && left->count() <= 0) {
        SleepUntil(slotEnd);
        return;
    }
    if (!left) {
        SDL_WaitEvent(nullptr);
    } else {
        const Uint64 due = SDL_GetPerformanceCounter() + TicksOf(*left);
        const Uint64 deadline = std::max(due, slotEnd);
        for (;;) {
            const Uint64 now = SDL_GetPerformanceCounter();
            if (now >= deadline) return;
            const double millis = std::ceil(Seconds(deadline - now) * 1000);
            // With a null event SDL leaves the event in the queue for the next frame to read.
            if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(millis, 1e9))) == 1) break;
        }
    }
    // Woken early by an event: a stream of input (a mouse moved over an idle window) still runs
    // no more frames than the target rate.
    SleepUntil(slotEnd);
}

void SdlBackend::Run(int maxFrames, const std::function<void()>& afterFrame) {
    for (int frame = 1;; ++frame) {
        const Uint64 start = SDL_GetPerformanceCounter();
        const bool last = maxFrames > 0 && frame >= maxFrames;
        const bool more = RunFrame(last);
        if (afterFrame) afterFrame();
        if (!more || last) return;
        const Uint64 slotEnd = start + SDL_GetPerformanceFrequency() / static_cast<Uint64>(device_->TargetFrameRate());
        // One sleep a frame: to the end of the frame's slot, or on to the engine's next due time or
        // the next event when that is later.
        if (maxFrames > 0)
            SleepUntil(slotEnd);
        else
            SleepUntilWork(slotEnd);
    }
}

void SdlBackend::HandleEvent(const SDL_Event& event) {
    if (wakeup_ && event.type == wakeup_->type) {
        wakeup_->pending = false;
        return;
    }
    switch (event.type) {
    case SDL_QUIT: running_ = false; break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: FollowWindowSize(); break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED: redraw_ = true; break;
        default: break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: redraw_ = true; break;
    case SDL_KEYDOWN: {
        if (event.key.repeat) break;
        const SDL_Keycode key = event.key.keysym.sym;
        const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
        if (key == SDLK_F11 || (enter && (event.key.keysym.mod & KMOD_ALT)))
            ToggleFullscreen();
        else if (key == SDLK_ESCAPE || key == SDLK_AC_BACK)
            Input::PressBack();
        else if (const std::optional<FocusMove> move = FocusKey(event.key.keysym))
            Input::MoveFocus(*move);
        else if (const std::optional<Key> shortcut = ShortcutKey(event.key.keysym))
            Input::PressKey(*shortcut);
        break;
    }
    case SDL_MOUSEBUTTONDOWN: {
        if (event.button.button != SDL_BUTTON_LEFT) break;
        const SdlRenderer::Hit hit = painter_->ControlAt(engine_, event.button.x, event.button.y);
        pressed_ = hit.button ? &hit.button->gameObject() : hit.slider ? &hit.slider->gameObject() : nullptr;
        // A knob taken off its centre keeps where the finger holds it: a press alone moves nothing.
        grabOffset_ = hit.grabOffset;
        break;
    }
    case SDL_MOUSEMOTION: {
        if (!pressed_ || !(event.motion.state & SDL_BUTTON_LMASK)) break;
        // Once held, the slider follows the pointer wherever it goes.
        if (Slider* slider = pressed_->GetComponent<Slider>())
            Input::DragSlider(slider,
                              painter_->SliderValueAt(*slider, static_cast<float>(event.motion.x) - grabOffset_));
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT) break;
        const SdlRenderer::Hit hit = painter_->ControlAt(engine_, event.button.x, event.button.y);
        if (hit.button && &hit.button->gameObject() == pressed_) Input::Click(hit.button);
        pressed_ = nullptr;
        break;
    }
    default: break;
    }
}

void SdlBackend::FollowWindowSize() {
    redraw_ = true;
    sizeChanged_ = true;
    const ScreenSize logical = LogicalFor(device_->Screen());
    if (logical.width == logical_.width && logical.height == logical_.height) return;
    logical_ = logical;
    SDL_RenderSetLogicalSize(renderer_.get(), logical_.width, logical_.height);
    painter_->Resize(logical_.width, logical_.height);
}

bool SdlBackend::IsFullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool SdlBackend::ToggleFullscreen() {
    if (!window_) return false;
    const bool full = IsFullscreen();
    if (SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        LogWarning(std::string("Window: full screen ") + (full ? "off" : "on") + " refused: " + SDL_GetError());
        return false;
    }
    Log(std::string("Window: full screen ") + (full ? "off" : "on"));
    // Some drivers change the size without a size event; following twice costs nothing.
    FollowWindowSize();
    return true;
}

void SdlBackend::SaveScreenshot() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888), SDL_FreeSurface);
    // SDL reads the viewport, not the window: without the logical size it is the whole window,
    // letterbox bars included.
    SDL_RenderSetLogicalSize(renderer_.get(), 0, 0);
    const bool read =
        shot && SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGB888, shot->pixels, shot->pitch) == 0;
    SDL_RenderSetLogicalSize(renderer_.get(), logical_.width, logical_.height);
    if (!read || SDL_SaveBMP(shot.get(), screenshot_.c_str()) != 0) {
        LogError("Window: the screenshot " + screenshot_ + " was not saved: " + SDL_GetError());
        return;
    }
    Log("Window: saved the screenshot " + screenshot_);
}
