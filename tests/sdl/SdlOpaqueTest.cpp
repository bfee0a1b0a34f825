#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/sdl/SdlArt.h"
#include "platform/sdl/SdlOpaque.h"
#include "tests/support/CaseName.h"

// A copy drawn over an opaque cover is left out where the cover hides it, so the cover must lie
// only on pixels the copy paints at full alpha wherever SDL places and scales it: there the copy
// comes out the same over black and over white.
namespace {

struct Placement {
    const char* what;
    const char* art;
    float density; // art pixels per world unit
    SDL_FRect box;
    bool covers; // some pixels are covered
};

void PrintTo(const Placement& p, std::ostream* os) { *os << p.what; }

const Placement placements[] = {
    {"a card at its own size", "back", 48, {100, 60, 48, 67}, true},
    {"a card shrunk on whole pixels", "back", 67.9f, {10, 20, 48, 67}, true},
    {"a card shrunk a fraction of a pixel in", "14b", 67.9f, {10.6f, 20.3f, 48.7f, 67.2f}, true},
    {"a card grown to twice its art", "12c", 33.9f, {41, 7, 70, 98}, true},
    {"a chip, round, at its own size", "chip_100", 26, {30, 30, 26, 26}, true},
    {"a tiny card", "back", 16, {3, 3, 5, 7}, false},
};

class Cover : public testing::TestWithParam<Placement> {
protected:
    static void SetUpTestSuite() {
        if (!TTF_WasInit()) TTF_Init();
    }
    // The copy of `art` into `box` over a screen of `shade`.
    SurfacePtr Drawn(SDL_Surface& art, const SDL_FRect& box, Uint8 shade) {
        SurfacePtr screen(SDL_CreateRGBSurfaceWithFormat(0, 160, 160, 32, SDL_PIXELFORMAT_RGB888), SDL_FreeSurface);
        std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(SDL_CreateSoftwareRenderer(screen.get()),
                                                                               SDL_DestroyRenderer);
        std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> texture(
            SDL_CreateTextureFromSurface(renderer.get(), &art), SDL_DestroyTexture);
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer.get(), shade, shade, shade, 255);
        SDL_RenderClear(renderer.get());
        SDL_RenderCopyF(renderer.get(), texture.get(), nullptr, &box);
        SDL_RenderPresent(renderer.get());
        return screen;
    }
    SdlFonts fonts;
};

TEST_P(Cover, LiesOnlyWherePixelsComeOutOpaque) {
    const Placement& p = GetParam();
    Art art = MakeArt(p.art, fonts, p.density);
    ASSERT_TRUE(art.surface);
    const SDL_Rect cover = CoverOf(OpaqueCore(*art.surface), art.surface->w, art.surface->h, p.box);
    EXPECT_EQ(cover.w > 0 && cover.h > 0, p.covers) << cover.x << "," << cover.y << " " << cover.w << "x" << cover.h;
    const SurfacePtr black = Drawn(*art.surface, p.box, 0), white = Drawn(*art.surface, p.box, 255);
    const auto pixel = [](const SurfacePtr& s, int x, int y) {
        return static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x] & 0xffffff;
    };
    for (int y = cover.y; y < cover.y + cover.h; ++y)
        for (int x = cover.x; x < cover.x + cover.w; ++x)
            ASSERT_EQ(pixel(black, x, y), pixel(white, x, y)) << "at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Placements, Cover, testing::ValuesIn(placements), NamedAfterWhat{});

TEST(OpaqueCore, IsEmptyForASurfaceWithNothingOpaqueAndWholeForOneWithoutAlpha) {
    SurfacePtr clear(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    SDL_FillRect(clear.get(), nullptr, 0);
    EXPECT_EQ(OpaqueCore(*clear).w, 0);
    SurfacePtr solid(SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, SDL_PIXELFORMAT_RGB888), SDL_FreeSurface);
    const SDL_Rect core = OpaqueCore(*solid);
    EXPECT_TRUE(core.x == 0 && core.y == 0 && core.w == 8 && core.h == 6);
}

} // namespace
