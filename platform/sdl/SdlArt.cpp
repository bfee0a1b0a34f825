#include "platform/sdl/SdlArt.h"

#include <functional>
#include <optional>
#include <string_view>

#include "cards/CardCode.h"
#include "platform/util/Log.h"

namespace {

// Cards are drawn at twice the pixels they take on the reference screen, so they stay sharp
// in a larger window.
constexpr int kCardPixelsWide = 200;
constexpr int kCardPixelsHigh = 280;
constexpr int kCornerRadius = 18;

struct Rgba {
    Uint8 r, g, b, a = 255;
};

SurfacePtr NewSurface(int width, int height) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    if (!surface) LogError(std::string("Window: no surface for generated art: ") + SDL_GetError());
    return surface;
}

// Paints the rounded rectangle `inset` pixels inside the surface's edge, each pixel coloured by `paint`.
void FillRounded(SDL_Surface& surface, int inset, int radius, const std::function<Rgba(int x, int y)>& paint) {
    const int left = inset + radius, right = surface.w - 1 - inset - radius;
    const int top = inset + radius, bottom = surface.h - 1 - inset - radius;
    for (int y = inset; y < surface.h - inset; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) + y * surface.pitch);
        for (int x = inset; x < surface.w - inset; ++x) {
            const int dx = x < left ? left - x : x > right ? x - right : 0;
            const int dy = y < top ? top - y : y > bottom ? y - bottom : 0;
            if (dx * dx + dy * dy > radius * radius) continue;
            const Rgba c = paint(x, y);
            row[x] = SDL_MapRGBA(surface.format, c.r, c.g, c.b, c.a);
        }
    }
}

// Draws `text` with its top-left corner at (x, y), or centred on it.
void Print(SDL_Surface& target, TTF_Font* font, const char* text, SDL_Color color, int x, int y, bool centred) {
    if (!font) return;
    SurfacePtr glyphs(TTF_RenderUTF8_Blended(font, text, color), SDL_FreeSurface);
    if (!glyphs) return;
    SDL_Rect at{centred ? x - glyphs->w / 2 : x, centred ? y - glyphs->h / 2 : y, glyphs->w, glyphs->h};
    SDL_BlitSurface(glyphs.get(), nullptr, &target, &at);
}

Art Face(std::string_view code, SdlFonts& fonts) {
    Art art{NewSurface(kCardPixelsWide, kCardPixelsHigh), kCardWidth, kCardHeight};
    if (!art.surface) return art;
    FillRounded(*art.surface, 0, kCornerRadius, [](int, int) { return Rgba{150, 150, 150}; });
    FillRounded(*art.surface, 3, kCornerRadius - 3, [](int, int) { return Rgba{255, 255, 255}; });
    const char suit = code.back();
    const SDL_Color ink = IsRedSuit(suit) ? SDL_Color{200, 20, 30, 255} : SDL_Color{20, 20, 20, 255};
    const std::string rank = RankLabel(std::stoi(std::string(code.substr(0, code.size() - 1))));
    const std::string symbol(SuitSymbol(suit));
    Print(*art.surface, fonts.At(54), rank.c_str(), ink, 38, 36, true);
    Print(*art.surface, fonts.At(44), symbol.c_str(), ink, 38, 88, true);
    Print(*art.surface, fonts.At(120), symbol.c_str(), ink, kCardPixelsWide / 2 + 14, kCardPixelsHigh / 2 + 30, true);
    return art;
}

Art Back() {
    Art art{NewSurface(kCardPixelsWide, kCardPixelsHigh), kCardWidth, kCardHeight};
    if (!art.surface) return art;
    FillRounded(*art.surface, 0, kCornerRadius, [](int, int) { return Rgba{245, 245, 245}; });
    FillRounded(*art.surface, 10, kCornerRadius - 8, [](int x, int y) {
        const bool stripe = ((x + y) / 10) % 2 == 0;
        const bool cross = ((x - y + 1000) / 10) % 2 == 0;
        const Uint8 shade = static_cast<Uint8>(120 + 30 * stripe + 30 * cross);
        return Rgba{shade, 24, 40};
    });
    return art;
}

Art Plain(const std::string& name) {
    Art art{NewSurface(8, 8), 1, 1};
    if (!art.surface) return art;
    const std::size_t hash = std::hash<std::string>{}(name);
    const Rgba c{static_cast<Uint8>(90 + hash % 150), static_cast<Uint8>(90 + (hash >> 8) % 150),
                 static_cast<Uint8>(90 + (hash >> 16) % 150)};
    SDL_FillRect(art.surface.get(), nullptr, SDL_MapRGBA(art.surface->format, c.r, c.g, c.b, c.a));
    return art;
}

} // namespace

Art MakeArt(const std::string& name, SdlFonts& fonts) {
    if (IsCardCode(name)) return Face(name, fonts);
    if (name == "back") return Back();
    return Plain(name);
}
