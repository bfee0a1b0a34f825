#pragma once

#include <string>

// How the phone reaches the internet, if at all.
enum class NetworkReachability { NotReachable, ViaCarrierData, ViaLocalArea };

// The screen size in pixels.
struct ScreenSize {
    int width = 0;
    int height = 0;
};

// How far in from each edge of the screen, in its pixels, lie the parts a player cannot read or
// tap well: a notch, rounded corners, the home indicator.
struct ScreenInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The phone itself: its screen, its camera, its network, the app's own life. Main thread only.
class Device {
public:
    virtual ~Device() = default;

    // The current size of the screen (the window on desktop); both positive.
    virtual ScreenSize Screen() const = 0;
    // Asks for this many frames per second; the backend may run slower, never faster.
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
    // With it off, only the first finger down counts as a touch until it lifts.
    virtual void SetMultiTouchEnabled(bool enabled) = 0;
    // Played by touch, with no keyboard to expect: a phone or a tablet. Known before the scene loads
    // and fixed for the run.
    virtual bool TouchScreen() const = 0;
    // The screen's insets now; none on a screen without them (a desktop window).
    virtual ScreenInsets SafeArea() const { return {}; }
    // Half the height of the world the main camera shows, in world units.
    virtual float CameraHalfHeight() const = 0;
    // Changes what the main camera shows from the next rendered frame on.
    virtual void SetCameraHalfHeight(float halfHeight) = 0;
    // The network as it is now; asking does no I/O.
    virtual NetworkReachability Reachability() const = 0;
    // Ends the app after the current frame; returns normally so the caller can finish.
    virtual void Quit() = 0;
    // False where the app is not the one to end itself: a page in a browser's tab, which the
    // browser closes.
    virtual bool CanQuit() const = 0;
    // True keeps the screen on, as at the table, where the player watches more than taps; false
    // lets it dim and lock as the phone's settings say.
    virtual void KeepScreenOn(bool on) = 0;
    // Hands the address to the system's handler for its scheme (browser, store app) and
    // returns at once. The address is passed as one argument, never read by a shell.
    virtual void OpenUrl(const std::string& url) = 0;
};
