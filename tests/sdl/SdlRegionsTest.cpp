/*
 * Draws a table with twelve chips, changes every chip a little and draws again through the same
 * painter. One test bounds how many regions and pixels that second draw touched, the other
 * compares the resulting surface with a whole redraw into a new one. The first draw has to come
 * before the change, since it is the frame the second one builds on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Sprite.h"
#include "platform/sdl/SdlRenderer.h"
#include "tests/sdl/PainterFixture.h"

// Many small changes far apart, as when a raise sends a dozen chips flying from a seat: the frame
// repaints around each of them, a handful of regions at most, and leaves the screen exactly as a
// whole redraw would.
namespace {

constexpr int kChips = 12;

struct Spread {
    const char* what;
    std::function<void(GameObject&, int)> change; // chip `i` of kChips
};
void PrintTo(const Spread& c, std::ostream* os) { *os << c.what; }

// Each change must take every chip off its state in Load: the turn gives 7 degrees for chip 0, 20
// for chip 1 and 33 for chip 2, so none stays at its starting 30.
const Spread spreads[] = {
    {"chips slide", [](GameObject& chip, int i) { chip.localPosition.x += 0.1f + 0.01f * i; }},
    {"chips turn as they fly", [](GameObject& chip, int i) { chip.localRotation = 13.0f * i + 7; }},
    {"chips grow as they fly",
     [](GameObject& chip, int i) {
         chip.localScale = {1.1f + 0.02f * i, 1.1f + 0.02f * i, 1};
     }},
};

class ManyChanges : public PainterFixture, public testing::WithParamInterface<Spread> {
protected:
    // Fills chips in index order, so Change hands each chip the index its position came from: chip
    // 5 sits in column 2, row 1, at 3.6, -1.7.
    void Load() {
        Window().engine().LoadScene([this] {
            GameObject& table = NewGameObject("Table");
            table.AddComponent<SpriteRenderer>().sprite = Sprite{"table", nullptr, {0.5f, 0.5f}};
            for (int i = 0; i < kChips; ++i) {
                GameObject& chip = NewGameObject("Chip");
                // Four rows of three, each chip well clear of the others.
                chip.localPosition = {-9.0f + 6.3f * static_cast<float>(i % 3),
                                      -5.0f + 3.3f * static_cast<float>(i / 3), 0};
                chip.localRotation = 30;
                SpriteRenderer& sprite = chip.AddComponent<SpriteRenderer>();
                sprite.sprite = Sprite{"chip_100", nullptr, {0.5f, 0.5f}};
                sprite.sortingOrder = 1;
                chips.push_back(chip);
            }
        });
    }
    void Change() {
        for (int i = 0; i < kChips; ++i)
            GetParam().change(*chips[static_cast<std::size_t>(i)], i);
    }

    std::vector<Ref<GameObject>> chips;
};

TEST_P(ManyChanges, RepaintOnlyAroundThem) {
    Load();
    ASSERT_TRUE(painter);
    Draw();
    Change();
    Draw();
    EXPECT_FALSE(painter->RepaintedWhole());
    EXPECT_LE(painter->RepaintedRegions().size(), 8u);
    // Counting regions alone would let one huge region pass, so the area is bounded too.
    EXPECT_LT(painter->RepaintedPixels(), static_cast<long long>(kWidth) * kHeight / 10);
}

TEST_P(ManyChanges, LeaveTheScreenAsAWholeRedrawWould) {
    Load();
    ASSERT_TRUE(painter);
    Draw();
    Change();
    Draw();
    SurfacePtr fresh(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888), SDL_FreeSurface);
    // Draws into the pixels of fresh, so it is declared after it and destroyed before it.
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(SDL_CreateSoftwareRenderer(fresh.get()),
                                                                           SDL_DestroyRenderer);
    ASSERT_TRUE(renderer);
    SdlRenderer(renderer.get(), {}).Draw(Window().engine(), 0, nullptr, true);
    for (int y = 0; y < kHeight; ++y) {
        // Rows are found by pitch, which may exceed four bytes a pixel; the fourth byte of each
        // pixel holds no colour and is left out.
        const auto* a = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        const auto* b = static_cast<const Uint8*>(fresh->pixels) + y * fresh->pitch;
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(std::memcmp(a + x * 4, b + x * 4, 3), 0) << "first difference at " << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Renderer, ManyChanges, testing::ValuesIn(spreads));

} // namespace
