#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Sprite.h"
#include "platform/sdl/SdlArt.h"
#include "platform/sdl/SdlOpaque.h"
#include "tests/sdl/PainterFixture.h"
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

// A square under a card or a chip, partly or wholly hidden: wherever it lies, the screen is as if
// a square far larger than the one on top lay there instead, which is drawn whole since nothing
// covers it edge to edge.
struct Under {
    const char* what;
    const char* over;   // the art drawn on top
    Vec3 at;            // where the square lies, from the one on top
    float scale = 0.5f; // the square's
};

void PrintTo(const Under& u, std::ostream* os) { *os << u.what; }

// One screen pixel in world units, under the default camera.
constexpr float kPixel = 1.0f / 48;

const Under unders[] = {
    {"a square half out to the left of a card", "14b", {-0.5f + 0.3f * kPixel, 0, 0}},
    {"a square half out to the right of a card", "14b", {0.5f + 0.6f * kPixel, 0, 0}},
    {"a square half out above a card", "14b", {0, 0.7f + 0.4f * kPixel, 0}},
    {"a square half out below a card", "14b", {0, -0.7f, 0}},
    {"a square out at a card's corner", "14b", {0.45f, 0.65f, 0}},
    {"a square wholly under a card", "back", {0.1f * kPixel, 0.2f, 0}, 0.3f},
    {"a square larger than the chip on it", "chip_100", {0.2f * kPixel, 0, 0}, 1.5f},
};

class Hidden : public PainterFixture, public testing::WithParamInterface<Under> {
protected:
    enum Square { kNone, kSmall, kLarge };
    // The screen with the square under the art on top, or either left out, drawn whole once the
    // made copies are there (a copy is cut short only once it is made).
    std::vector<Uint32> Screen(Square square, bool top) {
        Window().engine().LoadScene([&] {
            const auto sprite = [](const char* art, Vec3 at, float scale, int order) {
                GameObject& object = NewGameObject(art);
                object.localPosition = at;
                object.localScale = {scale, scale, 1};
                SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
                renderer.sprite = ::Sprite{art, nullptr, {0.5f, 0.5f}};
                renderer.sortingOrder = order;
            };
            const Vec3 at{0.3f + 0.4f * kPixel, 0.2f, 0};
            if (square == kSmall) sprite("square", at + GetParam().at, GetParam().scale, 0);
            if (square == kLarge) sprite("square", at, 6, 0);
            if (top) sprite(GetParam().over, at, 1, 1);
        });
        painter = std::make_unique<SdlRenderer>(renderer.get(), std::vector<std::string>{});
        DrawWhole();
        DrawWhole();
        const auto* pixels = static_cast<const Uint32*>(surface->pixels);
        return {pixels, pixels + surface->pitch / 4 * surface->h};
    }
};

TEST_P(Hidden, AreLeftOutOnlyWhereNothingOfThemWouldShow) {
    ASSERT_TRUE(renderer);
    const std::vector<Uint32> both = Screen(kSmall, true), small = Screen(kSmall, false), large = Screen(kLarge, false),
                              overLarge = Screen(kLarge, true);
    int compared = 0;
    for (std::size_t i = 0; i < both.size(); ++i) {
        // Inside the square, where it looks as the large one does.
        if ((small[i] & 0xffffff) != (large[i] & 0xffffff)) continue;
        ++compared;
        ASSERT_EQ(both[i] & 0xffffff, overLarge[i] & 0xffffff) << "at " << i % kWidth << "," << i / kWidth;
    }
    EXPECT_GT(compared, 100);
}

INSTANTIATE_TEST_SUITE_P(Renderer, Hidden, testing::ValuesIn(unders), NamedAfterWhat{});

} // namespace
