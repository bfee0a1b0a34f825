#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlRenderer.h"
#ifdef POKER_X11_PRESENT
#include "platform/sdl/SdlX11Present.h"
#endif
#include "platform/services/Device.h"
#include "platform/ui/Ui.h"

// Which of SDL's renderers the window asks for.
enum class RendererRequest {
    Auto,     // the software renderer where OpenGL could only be a software rasteriser, else the GPU
    Gpu,      // an accelerated (OpenGL) renderer; the software one when none opens
    Software, // SDL's software renderer, whatever the machine has
};

// How the window opens and what it shows.
struct WindowSettings {
    // The logical screen's height, and with the width the shape the scene is laid out for. A
    // landscape window between kNarrowestAspect and kWidestAspect gets a logical screen of its own
    // shape, this tall; beyond them the screen keeps the nearest of the two shapes, letterboxed. A
    // portrait shape is kept whatever the window.
    int width = 1280;
    int height = 720;
    std::vector<std::string> drawLayers;                                  // bottom first
    NetworkReachability reachability = NetworkReachability::ViaLocalArea; // what the device reports
    RendererRequest renderer = RendererRequest::Auto;
    // The logical screen as tall as the window's own pixels (as much of them as its shape keeps),
    // not `height`: in a page, so that every density draws sharp and nothing is scaled.
    bool pixelScreen = false;
};

// The narrowest logical screen a window gets (4:3) and the widest (21:9, today's widest phones);
// a window beyond them letterboxes the nearest.
inline constexpr float kNarrowestAspect = 4.0f / 3.0f;
inline constexpr float kWidestAspect = 21.0f / 9.0f;

// The logical screen for a window of this many pixels: the settings' height, and the window's
// shape held between kNarrowestAspect and kWidestAspect (a portrait settings' shape is kept).
ScreenSize LogicalScreen(ScreenSize window, int width, int height);
// The same shape for a window drawn at its own pixels: as tall as the window, or, for a window
// narrower than kNarrowestAspect, as tall as its width allows, so one logical pixel is one of the
// window's.
ScreenSize PixelScreen(ScreenSize window, int width, int height);

// SDL's video, started before anything else: a machine without a display is told so in one line,
// and the window then opens on this connection instead of making a second one. Without
// $SDL_VIDEODRIVER a display needs $DISPLAY or $WAYLAND_DISPLAY, and SDL is then held to their
// drivers (a hint that lasts the process), so it neither probes the others nor falls back to its
// invisible offscreen window. `getenv` reads the environment (production passes std::getenv).
// Outlives every SdlBackend.
class SdlVideo {
public:
    explicit SdlVideo(const std::function<const char*(const char*)>& getenv);
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    // Why no window can open here, as a short phrase for a one-line message ("DISPLAY is not set"),
    // or nothing when one can.
    const std::optional<std::string>& noDisplayReason() const { return noDisplay_; }

private:
    std::optional<std::string> noDisplay_;
};

// What a renderer request comes to on this machine, and the reason, for the log.
struct RendererPlan {
    bool software = true;
    std::string why;
};
// Decides without opening anything: `videoDriver` is SDL's current one, `getenv` reads the
// environment (production passes std::getenv), `devices` is where the machine's device files are.
RendererPlan PlanRenderer(RendererRequest request, std::string_view videoDriver,
                          const std::function<const char*(const char*)>& getenv,
                          const std::filesystem::path& devices = "/dev");

// Runs an engine in an SDL2 window. The window is resizable and letterboxes its logical screen;
// F11 or Alt+Enter switches it to the desktop's full screen and back. Each frame reads the player's
// input, ticks the engine by the
// real time since the last frame and, when what the frame shows differs from what was drawn last
// (or the window was exposed or resized, or the camera changed), draws the scene and shows it.
// Between frames Run sleeps until the engine next has work due or an SDL event arrives, so an idle
// table costs nothing. A stall while frames were running ticks at most kMaxFrameSeconds, so it
// does not leap the game ahead; a planned sleep ticks the whole time it lasted, of which deltaTime
// reads one frame at the device's target rate. Owns the engine and the device; main thread only.
class SdlBackend {
public:
    static constexpr float kMaxFrameSeconds = 0.1f; // the longest step a frame takes after a stall

    // Opens the window with the renderer the settings ask for, logging the one chosen; on failure
    // logs why and IsOpen() is false (the engine still exists).
    explicit SdlBackend(WindowSettings settings);
    // Stops posts from other threads waking the window before anything else goes.
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Whether the window and its renderer opened; without them no frame runs.
    bool IsOpen() const { return renderer_ != nullptr; }
    // The engine this window runs; load the scene into it.
    Engine& engine() { return engine_; }
    // The device of this window; only while IsOpen().
    SdlDevice& device() { return *device_; }
    // Frames drawn and shown so far; frames with nothing new to show are not drawn.
    int FramesDrawn() const { return framesDrawn_; }

    // Runs `handler` in the first frame after the window's size changed (a resize, full screen on
    // or off), before the engine's tick, so what it sets (the camera) shows in that same frame.
    // device().Screen() then reports the new size. Replaces an earlier handler.
    void SetScreenChangedHandler(std::function<void()> handler) { screenChanged_ = std::move(handler); }
    // Switches between the desktop's full screen and the window; false when SDL refused (logged).
    bool ToggleFullscreen();
    bool IsFullscreen() const;
    // The logical screen now drawn to, in pixels; the window's letterboxing scales it.
    ScreenSize LogicalSize() const { return logical_; }
    // What draws the window: where it put each text and control in the last frame. Only while IsOpen().
    SdlRenderer& painter() { return *painter_; }
    // The control a press now held began on; nullptr when none is held.
    const GameObject* Pressed() const { return pressed_.get(); }

    // The last frame the backend runs (the `last` one, or the one in which the window closed or the
    // game quit) is drawn whatever changed and saved to `path` as a BMP; a failed save is logged.
    void SetScreenshot(std::string path) { screenshot_ = std::move(path); }

    // One frame, ticked by the real time since the previous one. Input: a left press and release on
    // the same button clicks it, and the button draws pressed while held; a press on a slider, and moving while
    // pressed, drags it; Escape and the Back key press Back; closing the window ends the run. False once the run has
    // ended. Does not wait for the frame's time slot.
    bool RunFrame(bool last = false);
    // One frame as RunFrame, ticked by exactly `step` instead (tests drive game time this way).
    bool StepFrame(Micros step, bool last = false);
    // Sleeps until the engine's next due time or the next SDL event (input, the window, work posted
    // from another thread), whichever comes first; returns at once when the next frame has work.
    void WaitForWork();
    // For a loop that sleeps by itself (the page's): how long from now until the engine has work
    // due, nullopt when nothing is due at all, zero when the next frame has work. Unless zero, the
    // next frame ticks by the whole time since this frame, however long the sleep lasted.
    std::optional<Micros> BeginSleep();
    // Frames until the run ends, never faster than the device's target rate, sleeping between them
    // while nothing is due. With `maxFrames` positive it runs exactly that many frames, paced but
    // never sleeping, so a counted run spans its frames' time slots however idle the scene is.
    // `afterFrame`, when given, runs after every frame, before the sleep.
    void Run(int maxFrames, const std::function<void()>& afterFrame = {});

private:
    struct Wakeup;

    bool Frame(std::optional<Micros> step, bool last);
    // WaitForWork, but never returning before `slotEnd` (a performance counter value).
    void SleepUntilWork(Uint64 slotEnd);
    void HandleEvent(const SDL_Event& event);
    void Draw(bool screenshot);
    void SaveScreenshot();
    void FollowWindowSize();
    ScreenSize LogicalFor(ScreenSize window) const {
        return pixelScreen_ ? PixelScreen(window, layoutWidth_, layoutHeight_)
                            : LogicalScreen(window, layoutWidth_, layoutHeight_);
    }

    struct Video {
        bool started = false;
        ~Video();
    };
    Video video_; // first in, last out: SDL outlives everything below
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window_{nullptr, SDL_DestroyWindow};
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer_{nullptr, SDL_DestroyRenderer};
    std::unique_ptr<SdlRenderer> painter_;
#ifdef POKER_X11_PRESENT
    std::unique_ptr<SdlX11Present> present_; // the software renderer's partial updates on X11
#endif
    std::unique_ptr<SdlDevice> device_;
    Engine engine_;
    std::shared_ptr<Wakeup> wakeup_;
    std::string screenshot_;
    std::function<void()> screenChanged_;
    bool sizeChanged_ = false; // the handler is still to hear of a change
    int layoutWidth_ = 0;      // the settings' logical screen
    int layoutHeight_ = 0;
    bool pixelScreen_ = false;
    ScreenSize logical_;
    Uint64 lastFrame_ = 0; // the performance counter at the last tick
    bool slept_ = false;   // the time since the last tick was a planned sleep
    bool running_ = true;
    bool redraw_ = true; // the window lost what it showed, or nothing was drawn yet
    std::uint64_t drawnState_ = 0;
    float drawnHalfHeight_ = 0;
    Ref<GameObject> drawnPressed_;
    Ref<GameObject> drawnFocused_;
    int framesDrawn_ = 0;
    Ref<GameObject> pressed_; // the control a held press began on
    float grabOffset_ = 0;    // where on a slider's knob it began (SdlRenderer::Hit)
};
