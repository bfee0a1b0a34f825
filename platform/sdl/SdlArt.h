#pragma once

#include <memory>
#include <string>

#include <SDL.h>

#include "platform/engine/Math.h"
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

// The slider's knob, drawn by the window itself; no scene image has this name.
inline constexpr const char* kKnobArt = "sdl:knob";

// The world size MakeArt gives `name`, known without making it.
Vec2 ArtSize(const std::string& name);

// The art for `name`, `pixelsPerUnit` pixels to a world unit:
// - a card code ("14b"): the face, corner indices, pips for 2..10, a court figure for J, Q, K, an
//   ornament for the ace; red for hearts and diamonds. "back": the card back;
// - "chip_10" .. "chip_500": a chip in its value's colour with edge marks and the value ("10K");
// - "avatar_0" .. "avatar_9": ten different faces;
// - "dealer", "turn" (a glowing frame around an info panel), "vong_0" .. "vong_4" (0..4 pips lit,
//   one colour per stage of the hand), "win", "firework", "sparkle", "logo", "table" (felt and rail);
// - any other name: a one-unit square in a colour of its own, so two unknown images look different.
// Null surface only when SDL cannot allocate one (logged).
Art MakeArt(const std::string& name, SdlFonts& fonts, float pixelsPerUnit = 100);
