#pragma once

#include <SDL.h>

// The pixels where what the X server shows of an X11 window differs from the window's surface,
// once the server has caught up with every request the window sent; -1 when it cannot be read.
// Apart from the tests that use it, as Xlib's names clash with the engine's (Time).
long PixelsShownOtherwise(SDL_Window* window);
