#include "platform/sdl/SdlArt.h"

#include <functional>
#include <optional>
#include <string_view>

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

struct CardCode {
    int value; // 2..14
    char suit; // one of "bcrt"
};

// Digits then one suit character, as the scene names its face images.
std::optional<CardCode> ParseCardCode(std::string_view name) {
    if (name.size() < 2 || name.size() > 3) return std::nullopt;
    const char suit = name.back();
    if (std::string_view("bcrt").find(suit) == std::string_view::npos) return std::nullopt;
    int value = 0;
    for (char digit : name.substr(0, name.size() - 1)) {
        if (digit < '0' || digit > '9') return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    if (value < 2 || value > 14) return std::nullopt;
    return CardCode{value, suit};
}

std::string Rank(int value) {
    static constexpr const char* kFaces[] = {"J", "Q", "K", "A"};
    return value > 10 ? kFaces[value - 11] : std::to_string(value);
}

const char* Suit(char suit) {
    switch (suit) {
    case 'b': return "♠";
    case 'c': return "♥";
    case 'r': return "♦";
    default: return "♣";
    }
}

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

Art Face(CardCode card, SdlFonts& fonts) {
    Art art{NewSurface(kCardPixelsWide, kCardPixelsHigh), kCardWidth, kCardHeight};
    if (!art.surface) return art;
    FillRounded(*art.surface, 0, kCornerRadius, [](int, int) { return Rgba{150, 150, 150}; });
    FillRounded(*art.surface, 3, kCornerRadius - 3, [](int, int) { return Rgba{255, 255, 255}; });
    const bool red = card.suit == 'c' || card.suit == 'r';
    const SDL_Color ink = red ? SDL_Color{200, 20, 30, 255} : SDL_Color{20, 20, 20, 255};
    const std::string rank = Rank(card.value);
    Print(*art.surface, fonts.At(54), rank.c_str(), ink, 38, 36, true);
    Print(*art.surface, fonts.At(44), Suit(card.suit), ink, 38, 88, true);
    Print(*art.surface, fonts.At(120), Suit(card.suit), ink, kCardPixelsWide / 2 + 14, kCardPixelsHigh / 2 + 30, true);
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
    if (auto card = ParseCardCode(name)) return Face(*card, fonts);
    if (name == "back") return Back();
    return Plain(name);
}
