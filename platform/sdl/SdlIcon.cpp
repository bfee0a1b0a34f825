#include "platform/sdl/SdlIcon.h"

#include <memory>
#include <string>

#include "platform/sdl/SdlPaint.h"
#include "platform/util/Log.h"

namespace {

constexpr Rgba kFelt{12, 84, 52};
constexpr Rgba kFeltLight{22, 112, 72};
constexpr Rgba kGold{235, 185, 45};

// A card's face turned by `degrees` about the middle of its bottom edge, which stands at (x, y)
// in icon units.
void DrawCard(SDL_Renderer* renderer, const std::string& code, SdlFonts& fonts, float pixels, float x, float y,
              double degrees) {
    const float cardPixels = 0.58f * pixels / kCardHeight; // per card unit: the card is 0.58 of the icon tall
    const Art art = MakeArt(code, fonts, cardPixels);
    if (!art.surface) return;
    std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> texture(
        SDL_CreateTextureFromSurface(renderer, art.surface.get()), SDL_DestroyTexture);
    if (!texture) return;
    const float w = art.width * cardPixels, h = art.height * cardPixels;
    const SDL_FRect box{x * pixels - w / 2, y * pixels - h, w, h};
    const SDL_FPoint pivot{w / 2, h};
    SDL_RenderCopyExF(renderer, texture.get(), nullptr, &box, degrees, &pivot, SDL_FLIP_NONE);
}

} // namespace

SurfacePtr MakeIcon(int pixels, SdlFonts& fonts) {
    SurfacePtr icon(SDL_CreateRGBSurfaceWithFormat(0, pixels, pixels, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    if (!icon) {
        LogError(std::string("Icon: no surface: ") + SDL_GetError());
        return icon;
    }
    const float size = static_cast<float>(pixels);
    {
        // Art units of one icon width. A home screen rounds or masks the corners as it likes.
        Painter p(*icon, size, fonts);
        p.Fill(shape::Box(0.5f, 0.5f, 0.5f, 0.5f), kFelt);
        p.Fill(shape::Circle(0.5f, 0.45f, 0.42f), [](float, float y) { return Mix(kFeltLight, kFelt, y); });
        p.Fill(shape::Outline(shape::Box(0.5f, 0.5f, 0.44f, 0.44f, 0.1f), 0.02f), kGold);
    }
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(SDL_CreateSoftwareRenderer(icon.get()),
                                                                           SDL_DestroyRenderer);
    if (!renderer) {
        LogError(std::string("Icon: no renderer: ") + SDL_GetError());
        return icon;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    DrawCard(renderer.get(), "14b", fonts, size, 0.46f, 0.8f, -14);
    DrawCard(renderer.get(), "14c", fonts, size, 0.54f, 0.8f, 14);
    SDL_RenderPresent(renderer.get());
    return icon;
}
