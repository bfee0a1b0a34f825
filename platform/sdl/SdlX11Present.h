#pragma once

#include <memory>
#include <vector>

#include <SDL.h>

// Shows the changed parts of the software renderer's window surface on an X11 window without a
// round trip to the server each time. SDL's own update waits on XSync after every frame; here the
// rects are copied into a shared-memory image of the game's own and sent with XShmPutImage, all in
// one write, and the game waits for the server only every kFramesPerSync frames, which keeps it
// from running more than those frames ahead of what the server has shown.
class SdlX11Present {
public:
    static constexpr int kFramesPerSync = 8;

    // Nothing for a window on another video driver or a server without MIT-SHM (the caller then
    // shows its frames through SDL).
    static std::unique_ptr<SdlX11Present> Open(SDL_Window* window);
    ~SdlX11Present();
    SdlX11Present(const SdlX11Present&) = delete;
    SdlX11Present& operator=(const SdlX11Present&) = delete;

    // Sends these rects of the window's surface, as SDL_UpdateWindowSurfaceRects would; false, now
    // and from then on, when the server attached no shared image or its pixels are laid out
    // otherwise than the surface's (the caller shows them through SDL).
    bool Show(const std::vector<SDL_Rect>& rects);

private:
    struct Connection;
    explicit SdlX11Present(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> connection_;
    int unsynced_ = 0; // frames sent since the server last caught up
};
