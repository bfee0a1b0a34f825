#pragma once

#include <SDL.h>

// Where a copy is known to paint every pixel opaquely, so whatever an earlier copy put under it
// never shows: SDL's blend at full alpha writes the source's colour whatever lies below.

// The largest box, inset alike from every side, whose pixels are all fully opaque; empty when
// there is none or the surface's pixels are not 32 bits.
SDL_Rect OpaqueCore(SDL_Surface& surface);

// The whole pixels at least `margin` inside `box`; empty if none.
SDL_Rect Inside(const SDL_FRect& box, float margin);

// The screen pixels that `core` (in a texture of `textureWidth` x `textureHeight` pixels) certainly
// lands on when the texture is scaled, unturned and unflipped, into `box`; empty if none.
SDL_Rect CoverOf(const SDL_Rect& core, int textureWidth, int textureHeight, const SDL_FRect& box);
