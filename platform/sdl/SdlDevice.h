#pragma once

#include <string>

#include <SDL.h>

#include "platform/services/Device.h"

// The desktop as a phone: the window is the screen, the network is taken as the local one (or
// none, for a player who asked to play offline), and addresses open in the desktop's handler (in
// the browser build, a new tab).
class SdlDevice : public Device {
public:
    static constexpr int kDefaultFrameRate = 60;
    // A 16:9 screen shows 26.7 × 15 world units until the game sets its own.
    static constexpr float kDefaultCameraHalfHeight = 7.5f;
    // The program that opens an address on a Linux desktop; looked up on PATH.
    static constexpr const char* kOpener = "xdg-open";

    SdlDevice(SDL_Window* window, NetworkReachability reachability);

    ScreenSize Screen() const override;
#ifdef __EMSCRIPTEN__
    // The page's safe-area insets (platform/web/site/page.js), in the canvas's pixels.
    ScreenInsets SafeArea() const override;
#endif
    void SetTargetFrameRate(int framesPerSecond) override;
    void SetMultiTouchEnabled(bool enabled) override { multiTouch_ = enabled; }
    // A desktop always has a keyboard, a touch screen or not. In a page, a device whose main pointer
    // is a finger (the page's "(pointer: coarse)"): a phone or a tablet, not a laptop with a touch screen.
    bool TouchScreen() const override;
    float CameraHalfHeight() const override { return cameraHalfHeight_; }
    void SetCameraHalfHeight(float halfHeight) override;
    NetworkReachability Reachability() const override { return reachability_; }
    void Quit() override { quitRequested_ = true; }
    // A window can always close; a page only in an installed app's own window (its display mode
    // not the browser's), never in a tab.
    bool CanQuit() const override;
    // The screen saver held off, or in a page the browser's screen wake lock (platform/web/site/page.js).
    void KeepScreenOn(bool on) override;
    // Starts the opener with the address as its one argument and does not wait for it. An empty
    // address, or one starting with '-' (the opener would read it as an option), is refused with a
    // log line; so is a failed start. In a page the address opens in a new tab instead, and only an
    // http or https one: the page would run a javascript: address itself.
    void OpenUrl(const std::string& url) override;

    // The frame rate last asked for: kDefaultFrameRate until then.
    int TargetFrameRate() const { return frameRate_; }
    // On a desktop taps arrive as the mouse, which follows one finger, so this only reports the request.
    bool MultiTouchEnabled() const { return multiTouch_; }
    // True once the game called Quit.
    bool QuitRequested() const { return quitRequested_; }

private:
    SDL_Window* window_;
    NetworkReachability reachability_;
    int frameRate_ = kDefaultFrameRate;
    bool multiTouch_ = true;
    float cameraHalfHeight_ = kDefaultCameraHalfHeight;
    bool quitRequested_ = false;
};
