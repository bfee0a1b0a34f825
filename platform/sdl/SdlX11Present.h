#pragma once

#include <memory>
#include <vector>

#include <SDL.h>

// Shows the changed parts of the software renderer's window surface on an X11 window without a
// round trip to the server each time. SDL's own update waits on XSync after every frame; here the
// pixels go out with XPutImage (which copies them at once, so the surface may be drawn again
// straight away) and the game waits for the server only every kFramesPerSync frames, which keeps
// it from running more than those frames ahead of what the server has shown.
class SdlX11Present {
public:
    static constexpr int kFramesPerSync = 8;

    // Nothing for a window on another video driver, or one whose pixels are not the surface's
    // (the caller then shows its frames through SDL).
    static std::unique_ptr<SdlX11Present> Open(SDL_Window* window);
    ~SdlX11Present();
    SdlX11Present(const SdlX11Present&) = delete;
    SdlX11Present& operator=(const SdlX11Present&) = delete;

    // Sends these rects of the window's surface, as SDL_UpdateWindowSurfaceRects would; false when
    // the surface's pixels are not the window's (the caller shows them through SDL).
    bool Show(const std::vector<SDL_Rect>& rects);

private:
    struct Connection;
    explicit SdlX11Present(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> connection_;
    int unsynced_ = 0; // frames sent since the server last caught up
};
