#include "platform/sdl/SdlBrowserLoop.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include <emscripten.h>

namespace {

struct Loop {
    SdlBackend* backend = nullptr;
    std::function<void()> ended;
    double lastFrame = 0; // ms, the page's clock
    bool paused = false;
    // Counts pauses, so a timer set for an earlier one wakes nothing.
    std::uintptr_t pause = 0;
};

Loop loop;

void Resume() {
    if (!loop.paused) return;
    loop.paused = false;
    emscripten_resume_main_loop();
}

void WakeAfterPause(void* pause) {
    if (reinterpret_cast<std::uintptr_t>(pause) == loop.pause) Resume();
}

// Called from inside whatever queued the event: a DOM handler, or a post to the main thread.
int WakeOnEvent(void*, SDL_Event*) {
    Resume();
    return 1;
}

void Frame() {
    // Animation frames come at the display's rate, which may be twice the game's.
    const double now = emscripten_get_now();
    const double slot = 1000.0 / loop.backend->device().TargetFrameRate();
    if (now - loop.lastFrame < slot * 0.8) return;
    loop.lastFrame = now;
    if (!loop.backend->RunFrame()) {
        emscripten_cancel_main_loop();
        SDL_DelEventWatch(WakeOnEvent, nullptr);
        if (std::function<void()> ended = std::exchange(loop.ended, nullptr)) ended();
        return;
    }
    const std::optional<Micros> left = loop.backend->BeginSleep();
    if (left && left->count() * 1e-3 < slot) return;
    emscripten_pause_main_loop();
    loop.paused = true;
    ++loop.pause;
    if (left)
        emscripten_async_call(WakeAfterPause, reinterpret_cast<void*>(loop.pause),
                              static_cast<int>(std::ceil(static_cast<double>(left->count()) * 1e-3)));
}

} // namespace

void RunInBrowser(SdlBackend& backend, std::function<void()> ended) {
    loop.backend = &backend;
    loop.ended = std::move(ended);
    SDL_AddEventWatch(WakeOnEvent, nullptr);
    // Per animation frame; returns to the page at once rather than looping here.
    emscripten_set_main_loop(Frame, 0, false);
}
