#include "platform/sdl/SdlDevice.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/services/Http.h"
#include "platform/util/Log.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace {
// Beyond this a request is surely a mistake, and SDL_Delay cannot pace it anyway.
constexpr int kMaxFrameRate = 240;
} // namespace

SdlDevice::SdlDevice(SDL_Window* window, NetworkReachability reachability)
    : window_(window), reachability_(reachability) {}

ScreenSize SdlDevice::Screen() const {
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    return {std::max(width, 1), std::max(height, 1)};
}

void SdlDevice::SetTargetFrameRate(int framesPerSecond) {
    // Zero or less asks for the platform's own rate, as on a phone.
    frameRate_ = framesPerSecond > 0 ? std::min(framesPerSecond, kMaxFrameRate) : kDefaultFrameRate;
}

void SdlDevice::SetCameraHalfHeight(float halfHeight) {
    if (!std::isfinite(halfHeight) || halfHeight <= 0) {
        LogWarning("Device: refused a camera half-height of " + std::to_string(halfHeight) + "; it stays " +
                   std::to_string(cameraHalfHeight_));
        return;
    }
    cameraHalfHeight_ = halfHeight;
}

#ifdef __EMSCRIPTEN__
namespace {
// One inset of the page's, in CSS pixels (0 before the page has measured them).
// clang-format off
EM_JS(double, PageInset, (int side), {
    const insets = Module.safeArea ? Module.safeArea() : [0, 0, 0, 0];
    return (insets[side] || 0) * (window.devicePixelRatio || 1);
});
// clang-format on
// No opener and no referrer: the page opened learns nothing of the game's.
EM_JS(void, OpenInNewTab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });
// clang-format off
EM_JS(bool, PageIsInstalledApp, (), { return Module.page.installedApp(); });
EM_JS(void, PageKeepScreenOn, (bool on), { Module.page.keepScreenOn(on); });
EM_JS(bool, PointerIsAFinger, (), { return window.matchMedia("(pointer: coarse)").matches; });
// clang-format on
} // namespace

bool SdlDevice::CanQuit() const { return PageIsInstalledApp(); }

void SdlDevice::KeepScreenOn(bool on) { PageKeepScreenOn(on); }

bool SdlDevice::TouchScreen() const {
    static const bool finger = PointerIsAFinger();
    return finger;
}

ScreenInsets SdlDevice::SafeArea() const {
    const auto inset = [](int side) { return std::max(0, static_cast<int>(std::lround(PageInset(side)))); };
    return {inset(0), inset(1), inset(2), inset(3)};
}

void SdlDevice::OpenUrl(const std::string& url) {
    if (!IsWebUrl(url)) {
        LogWarning("Device: refused to open \"" + url + "\": a page opens only http and https addresses");
        return;
    }
    Log("Device: opening " + url);
    OpenInNewTab(url.c_str());
}
#else
bool SdlDevice::CanQuit() const { return true; }

void SdlDevice::KeepScreenOn(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

bool SdlDevice::TouchScreen() const { return false; }

void SdlDevice::OpenUrl(const std::string& url) {
    if (url.empty() || url.front() == '-') {
        LogWarning("Device: refused to open \"" + url + "\": not an address");
        return;
    }
    std::string program = kOpener;
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, kOpener, nullptr, nullptr, argv, environ);
    if (error != 0) {
        LogError(std::string("Device: could not start ") + kOpener + " for " + url + ": " + std::strerror(error));
        return;
    }
    Log("Device: opening " + url);
    // Reaped aside, so neither the frame waits for the browser nor the child lingers as a zombie.
    std::thread([child, url] {
        int status = 0;
        if (waitpid(child, &status, 0) == child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            LogWarning(std::string("Device: ") + kOpener + " did not open " + url);
    }).detach();
}
#endif
