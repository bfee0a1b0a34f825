// Opaque cores are found once, when a texture is made, and mapped to the screen with a margin for
// SDL's nearest-pixel scaling, which may sample one source pixel on either side of the exact one.
#include "platform/sdl/SdlOpaque.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
bool Opaque(const SDL_Surface& surface, const SDL_Rect& box) {
    const Uint32 alpha = surface.format->Amask;
    if (alpha == 0) return true;
    const auto* pixels = static_cast<const std::uint8_t*>(surface.pixels);
    for (int y = box.y; y < box.y + box.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch);
        for (int x = box.x; x < box.x + box.w; ++x)
            if ((row[x] & alpha) != alpha) return false;
    }
    return true;
}
} // namespace

SDL_Rect OpaqueCore(SDL_Surface& surface) {
    if (surface.format->BytesPerPixel != 4 || surface.w <= 0 || surface.h <= 0) return {};
    if (SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) != 0) return {};
    // Art has soft edges and rounded corners a few pixels deep: past a quarter of the shorter side
    // in, a shape is no box worth a cover (a text, a ring).
    SDL_Rect core{};
    const int deepest = std::min(surface.w, surface.h) / 4;
    for (int inset = 0; inset <= deepest; ++inset) {
        const SDL_Rect box{inset, inset, surface.w - 2 * inset, surface.h - 2 * inset};
        if (box.w <= 0 || box.h <= 0) break;
        if (Opaque(surface, box)) {
            core = box;
            break;
        }
    }
    if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
    return core;
}

SDL_Rect Inside(const SDL_FRect& box, float margin) {
    const float left = std::ceil(box.x + margin), top = std::ceil(box.y + margin);
    const float right = std::floor(box.x + box.w - margin), bottom = std::floor(box.y + box.h - margin);
    // Far off the screen a box's pixels would overflow an int; nothing there needs a cover.
    if (right <= left || bottom <= top ||
        std::max({std::abs(left), std::abs(top), std::abs(right), std::abs(bottom)}) > 1e6f)
        return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

SDL_Rect CoverOf(const SDL_Rect& core, int textureWidth, int textureHeight, const SDL_FRect& box) {
    if (core.w <= 0 || core.h <= 0 || textureWidth <= 0 || textureHeight <= 0) return {};
    const float scaleX = box.w / static_cast<float>(textureWidth), scaleY = box.h / static_cast<float>(textureHeight);
    const SDL_FRect mapped{box.x + static_cast<float>(core.x) * scaleX, box.y + static_cast<float>(core.y) * scaleY,
                           static_cast<float>(core.w) * scaleX, static_cast<float>(core.h) * scaleY};
    return Inside(mapped, 1 + std::ceil(std::max(scaleX, scaleY)));
}
