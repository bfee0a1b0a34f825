#pragma once

#include "platform/sdl/SdlArt.h"
#include "platform/sdl/SdlFonts.h"

// The game's icon, for a home screen and the page's tab: two aces fanned on the felt inside a
// gold rim, drawn by the game's own art at `pixels` × `pixels` (RGBA). Null, logged, when SDL
// cannot make it.
SurfacePtr MakeIcon(int pixels, SdlFonts& fonts);
