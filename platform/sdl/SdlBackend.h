#pragma once

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/services/Device.h"
#include "platform/ui/Ui.h"

// How the window opens and what it shows.
struct WindowSettings {
    // The logical screen the scene is laid out for; the window scales it, keeping its shape.
    int width = 540;
    int height = 960;
    std::vector<std::string> drawLayers;                                  // bottom first
    NetworkReachability reachability = NetworkReachability::ViaLocalArea; // what the device reports
};

// Runs an engine in an SDL2 window: each frame reads the player's input, ticks the engine by the
// real time since the last frame (at most kMaxFrameSeconds, so a stall does not leap the game
// ahead), draws the scene and shows it. Owns the engine and the device; main thread only.
class SdlBackend {
public:
    static constexpr float kMaxFrameSeconds = 0.1f; // the longest step one frame takes

    // Opens the window; on failure logs why and IsOpen() is false (the engine still exists).
    explicit SdlBackend(WindowSettings settings);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Whether the window and its renderer opened; without them no frame runs.
    bool IsOpen() const { return renderer_ != nullptr; }
    // The engine this window runs; load the scene into it.
    Engine& engine() { return engine_; }
    // The device of this window; only while IsOpen().
    SdlDevice& device() { return *device_; }

    // The last frame the backend runs (the `last` one, or the one in which the window closed or the
    // game quit) is saved to `path` as a BMP; a failed save is logged.
    void SetScreenshot(std::string path) { screenshot_ = std::move(path); }

    // One frame. Input: a left press and release on the same button clicks it; a press on a slider,
    // and moving while pressed, drags it; Escape and the Back key press Back; closing the window
    // ends the run. False once the run has ended. Does not wait for the frame's time slot.
    bool RunFrame(bool last = false);
    // Frames at the device's target rate until the run ends, or until `maxFrames` frames when it is
    // positive.
    void Run(int maxFrames);

private:
    void HandleEvent(const SDL_Event& event);
    void SaveScreenshot();

    struct Video {
        bool started = false;
        ~Video();
    };
    Video video_; // first in, last out: SDL outlives everything below
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window_{nullptr, SDL_DestroyWindow};
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer_{nullptr, SDL_DestroyRenderer};
    std::unique_ptr<SdlRenderer> painter_;
    std::unique_ptr<SdlDevice> device_;
    Engine engine_;
    std::string screenshot_;
    Uint64 lastFrame_ = 0;
    bool running_ = true;
    Ref<GameObject> pressed_; // the control a held press began on
};
