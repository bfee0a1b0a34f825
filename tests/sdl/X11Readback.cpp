/*
 * Reads a window's pixels back from the X server through Xlib and counts those that differ from
 * the window's SDL surface.
 */
#ifdef POKER_X11_PRESENT
#include "tests/sdl/X11Readback.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

long PixelsShownOtherwise(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
    Display* display = info.info.x11.display;
    XSync(display, False);
    XImage* shown = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(surface->w),
                              static_cast<unsigned>(surface->h), AllPlanes, ZPixmap);
    if (!shown) return -1;
    long differing = 0;
    for (int y = 0; y < surface->h; ++y) {
        // The pitch is in bytes and can exceed the row's pixels, so the row is found before the
        // cast.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        // Only the low 24 bits count: 0xff102030 and 0x00102030 are the same pixel.
        for (int x = 0; x < surface->w; ++x)
            if ((XGetPixel(shown, x, y) & 0xffffff) != (row[x] & 0xffffff)) ++differing;
    }
    XDestroyImage(shown);
    return differing;
}
#endif
