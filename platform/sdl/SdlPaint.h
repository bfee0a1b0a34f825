#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "platform/sdl/SdlFonts.h"

// The drawing kit the generated art is made with: shapes given as signed distances, painted with
// a one-pixel soft edge, and text placed by its ink. Coordinates are art units (the world units the
// picture covers), x right and y down from the top-left corner, so one drawing serves every pixel
// density.

// A colour with straight alpha, 0..255 a channel.
struct Rgba {
    Uint8 r = 0, g = 0, b = 0, a = 255;
};
// a at t = 0, b at t = 1.
Rgba Mix(Rgba a, Rgba b, float t);
// `c` with its alpha multiplied by `alpha` (0..1).
Rgba Fade(Rgba c, float alpha);

// The signed distance from a point to a shape's edge in art units: negative inside.
using Distance = std::function<float(float x, float y)>;
// The colour a shape takes at a point.
using Paint = std::function<Rgba(float x, float y)>;

namespace shape {
Distance Circle(float cx, float cy, float radius);
// A box centred on (cx, cy) with corners rounded by `radius`.
Distance Box(float cx, float cy, float halfWidth, float halfHeight, float radius = 0);
// Close to a true distance near the edge, which is all the soft edge needs.
Distance Ellipse(float cx, float cy, float rx, float ry);
// A stroke from a to b with round ends.
Distance Segment(float ax, float ay, float bx, float by, float halfWidth);
// A closed polygon, its points in either winding.
Distance Polygon(std::vector<SDL_FPoint> points);
Distance Union(Distance a, Distance b);
Distance Intersect(Distance a, Distance b);
// What of `a` lies outside `b`.
Distance Subtract(Distance a, Distance b);
// A band `halfWidth` to either side of the shape's edge.
Distance Outline(Distance a, float halfWidth);
} // namespace shape

// Paints into one RGBA32 surface. Each operation lays its colour over what is there.
class Painter {
public:
    Painter(SDL_Surface& target, float pixelsPerUnit, SdlFonts& fonts);

    float width() const { return static_cast<float>(target_.w) / ppu_; }
    float height() const { return static_cast<float>(target_.h) / ppu_; }
    float pixelsPerUnit() const { return ppu_; }

    // Where `shape` is negative; the bounds (art units) only limit the pixels visited.
    void Fill(const Distance& shape, const Paint& paint);
    void Fill(const Distance& shape, Rgba colour);
    void Fill(const Distance& shape, const Paint& paint, SDL_FRect bounds);
    // A halo outside the shape whose alpha falls off over `spread` units.
    void Glow(const Distance& shape, Rgba colour, float spread);

    struct TextStyle {
        float height = 0.2f; // of the ink (a capital's height for plain letters), art units
        float maxWidth = 0;  // the ink is made smaller to fit; 0: no limit
        bool bold = false;
        bool upsideDown = false; // turned half way round about its centre
        float outline = 0;       // a dark rim this many units wide, for text over a busy ground
        Rgba outlineColour{0, 0, 0, 200};
    };
    // The ink of `text` centred on (x, y), coloured by `paint`.
    void Text(std::string_view text, float x, float y, const TextStyle& style, const Paint& paint);
    void Text(std::string_view text, float x, float y, const TextStyle& style, Rgba colour);

    // Lays the surface's own top half, turned half way round, over its bottom half: a court
    // card's second head.
    void MirrorTopToBottom();

private:
    void Blend(int x, int y, Rgba colour, float coverage);

    SDL_Surface& target_;
    float ppu_;
    SdlFonts& fonts_;
};
