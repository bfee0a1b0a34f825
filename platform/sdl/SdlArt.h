#pragma once

#include <memory>
#include <string>

#include <SDL.h>

#include "platform/sdl/SdlFonts.h"

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// A picture the window makes for a scene image known only by its name, and the size it covers in
// the world before the object's scale.
struct Art {
    SurfacePtr surface{nullptr, SDL_FreeSurface};
    float width = 1;  // world units
    float height = 1; // world units
};

// The world size of a card, face or back.
inline constexpr float kCardWidth = 1.0f;
inline constexpr float kCardHeight = 1.4f;

// The art for `name`: a card face for a card code ("14b" is the ace of spades: a white rounded card
// with its rank and suit, red for hearts and diamonds), the patterned card back for "back", and for
// any other name a one-unit square in a colour of its own, so two unknown images look different.
// Null surface only when SDL cannot allocate one (logged).
Art MakeArt(const std::string& name, SdlFonts& fonts);
