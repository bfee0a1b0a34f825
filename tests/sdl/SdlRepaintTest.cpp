/*
 * Loads a small table scene, draws it, applies one change to its objects and draws again, then
 * compares pixels in memory surfaces. A Screen bundles the surface, the SDL renderer and the
 * painter, and the Repainting fixture holds two of them, both fed from the same engine. The
 * fixtures derived from it vary the change, the window's shape or both. The first draw has to come
 * before the change, or the painter under test would have no earlier frame to build on. Other
 * tests check how many pixels were repainted, since equal pixels alone would not show that any
 * work was saved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Sprite.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/ui/Ui.h"
#include "tests/sdl/WindowFixture.h"
#include "tests/support/CaseName.h"

// A Draw that repaints only what changed must leave the screen exactly as a Draw of the whole of it
// would: two renderers draw the same scene, one building on its previous frame, one from nothing.
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The window's pixels and the logical screen drawn into them, letterboxed as the window does.
struct Shape {
    const char* what;
    int width, height; // the window's pixels
    // A shape that leaves these out differs from the logical screen only by its window size.
    int logicalWidth = kWidth;
    int logicalHeight = kHeight;
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.what; }

constexpr Shape kOwnSize{"the window at the logical screen's size", kWidth, kHeight};

// Members are destroyed in reverse order: the painter first, then the renderer it draws with, and
// last the surface that the renderer draws into.
struct Screen {
    SurfacePtr surface;
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer{nullptr, SDL_DestroyRenderer};
    std::unique_ptr<SdlRenderer> painter;
    explicit Screen(const Shape& shape)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, shape.width, shape.height, 32, SDL_PIXELFORMAT_RGB888),
                  SDL_FreeSurface) {
        // If SDL cannot make the surface or the renderer, the painter stays null, which the tests
        // assert against before drawing.
        if (surface) renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        // SDL then scales by the smaller of the two ratios and centres the result. A window of
        // 1401x720 keeps scale 1, with 121 spare columns shared between the two sides.
        if (renderer && (shape.width != shape.logicalWidth || shape.height != shape.logicalHeight))
            SDL_RenderSetLogicalSize(renderer.get(), shape.logicalWidth, shape.logicalHeight);
        // Comes last because the painter is made with the finished renderer.
        Reset();
    }
    // A painter that remembers nothing of earlier frames.
    void Reset() {
        // The surface keeps its old pixels, since only the painter is replaced. The names are the
        // sorting layers that Load gives its sprites.
        if (renderer)
            painter = std::make_unique<SdlRenderer>(renderer.get(), std::vector<std::string>{"Back", "Front"});
    }
};

// The objects a case plays with: the felt table, a card on it, a chip, a translucent panel, a
// text and a backdrop.
struct Table {
    // The changes reach the loaded objects through these, so one function can edit whichever it
    // needs.
    Ref<GameObject> table, card, chip, panel, text, backdrop;
};

struct Change {
    const char* what;
    std::function<void(Table&)> change;
    // Passed to Load, which makes the backdrop active or not before the first draw.
    bool covered = false; // the backdrop is up before the change
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

// A world unit is 48 screen pixels here, so 0.6f / 48 slides an object by 0.6 of a pixel. Such
// small steps matter because the edges are resampled without the object moving a whole pixel.
const Change changes[] = {
    {"a card slides across the table",
     [](Table& t) {
         // The card goes 4.5 units right and 2.1 down, clear of its old place, so both places need
         // repainting: the table has to show again where the card was.
         t.card->localPosition = {3.3f, -1.7f, 0};
     }},
    {"a card turns a little", [](Table& t) { t.card->localRotation = 17; }},
    {"a card slides a fraction of a pixel", [](Table& t) { t.card->localPosition.x += 0.6f / 48; }},
    {"a chip fades", [](Table& t) { t.chip->GetComponent<SpriteRenderer>()->color.a = 0.4f; }},
    {"a chip turns the other way", [](Table& t) { t.chip->localRotation = -30; }},
    {"a turned chip slides a fraction of a pixel", [](Table& t) { t.chip->localPosition.x += 0.4f / 48; }},
    {"a chip turns a fraction of a degree", [](Table& t) { t.chip->localRotation = 30.4f; }},
    {"a turned chip slides across the table",
     [](Table& t) {
         t.chip->localPosition = {2.37f, -1.13f, 0};
     }},
    {"a chip is hidden", [](Table& t) { t.chip->SetActive(false); }},
    {"the chip goes from over the card to under it",
     [](Table& t) { t.chip->GetComponent<SpriteRenderer>()->sortingOrder = -1; }},
    {"the chip slides under the card, out of sight",
     [](Table& t) {
         // Order -1 is below the card's 0 in the same layer, while the layer "Back" keeps the
         // table below both.
         t.chip->GetComponent<SpriteRenderer>()->sortingOrder = -1;
         t.chip->localRotation = 0;
         // Within 0.3 of a pixel of the card's centre, with its turn undone, the chip lies wholly
         // behind the card.
         t.chip->localPosition = {-1.2f + 0.3f / 48, 0.4f, 0};
     }},
    {"the chip slides half out from under the card",
     [](Table& t) {
         t.chip->GetComponent<SpriteRenderer>()->sortingOrder = -1;
         t.chip->localRotation = 0;
         // The card is one unit wide and centred at -1.2, so -0.7 is its right edge, and the chip
         // shows on one side of it only.
         t.chip->localPosition = {-0.7f + 0.4f / 48, 0.4f, 0};
     }},
    {"a card moves half off the screen",
     [](Table& t) {
         // At 48 pixels a unit, the screen reaches 13.33 units to the side of its centre and 7.5
         // up. The card's edges at about 13.5 and 7.9 pass both, so the repainted region has to be
         // clipped at a corner.
         t.card->localPosition = {13.0f, 7.2f, 0};
     }},
    {"a card grows",
     [](Table& t) {
         t.card->localScale = {1.6f, 1.6f, 1};
     }},
    {"a text gets longer", [](Table& t) { t.text->GetComponent<Text>()->text = "Tiền cược: 1.250.000"; }},
    {"a text is mirrored",
     [](Table& t) {
         t.text->localScale = {-1, 1, 1};
     }},
    {"a translucent panel slides over the card",
     [](Table& t) {
         // What lies beneath must be painted again before the panel is blended: blending onto
         // pixels that already hold the panel would darken them twice.
         t.panel->localPosition = {-1.5f, 0.5f, 0};
     }},
    {"a translucent panel fades", [](Table& t) { t.panel->GetComponent<Image>()->color.a = 0.2f; }},
    {"a screen's backdrop goes away", [](Table& t) { t.backdrop->SetActive(false); }, true},
    {"a screen's backdrop comes up over the table", [](Table& t) { t.backdrop->SetActive(true); }},
    {"a text over a screen's backdrop changes", [](Table& t) { t.text->GetComponent<Text>()->text = "Chơi ngay"; },
     true},
    {"a translucent panel slides over a screen's backdrop",
     [](Table& t) {
         t.panel->localPosition = {2.5f, -1.0f, 0};
     },
     true},
};

class Repainting : public WindowFixture {
protected:
    // The default shape lets plain TEST_F cases use this class directly, while derived fixtures
    // pass their own.
    explicit Repainting(const Shape& shape = kOwnSize) : building(shape), fresh(shape) {}

    // Loads the scene with the backdrop `covering` the table or not.
    Table Load(bool covering) {
        Table t;
        // The callback fills `t` by reference, so the objects must exist by the time LoadScene
        // returns.
        Window().engine().LoadScene([&] {
            const auto sprite = [](const char* name, const char* art, Vec3 at, const char* layer, int order) {
                GameObject& object = NewGameObject(name);
                object.localPosition = at;
                SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
                renderer.sprite = Sprite{art, nullptr, {0.5f, 0.5f}};
                renderer.sortingLayerName = layer;
                renderer.sortingOrder = order;
                return Ref<GameObject>(object);
            };
            t.table = sprite("Table", "table", {}, "Back", 0);
            t.card = sprite("Card", "14b", {-1.2f, 0.4f, 0}, "Front", 0);
            // Placed over the card's right edge and one order above it, so changes to either one
            // involve the other.
            t.chip = sprite("Chip", "chip_100", {-0.9f, 0.1f, 0}, "Front", 1);
            // At rest turned, as chips lie in the pot.
            t.chip->localRotation = 30;
            // Under the panel and the text, as a screen's backdrop is under its widgets.
            GameObject& backdrop = NewGameObject("Backdrop");
            Image& image = backdrop.AddComponent<Image>();
            image.size = {26, 13};
            // Alpha 1 makes the backdrop opaque, unlike the panel at 0.6.
            image.color = {0.04f, 0.16f, 0.11f, 1};
            // An inactive backdrop is still created, so that a change can bring it up later.
            backdrop.SetActive(covering);
            t.backdrop = backdrop;
            GameObject& panel = NewGameObject("Panel");
            panel.localPosition = {1.0f, 1.5f, 0};
            Image& shade = panel.AddComponent<Image>();
            shade.size = {4, 2};
            shade.color = {0.05f, 0.12f, 0.09f, 0.6f};
            t.panel = panel;
            GameObject& text = NewGameObject("Bet");
            text.localPosition = {0, -3, 0};
            Text& label = text.AddComponent<Text>();
            label.text = "Tiền cược";
            label.fontSize = 24;
            t.text = text;
        });
        return t;
    }

    void DrawBoth() {
        // This painter keeps what it knows of its last frame, so it may repaint only a part.
        building.painter->Draw(Window().engine(), 0, nullptr);
        fresh.Reset();
        // The new painter is also told to draw the whole, so nothing of the surface's old pixels
        // can stay and hide a mistake.
        fresh.painter->Draw(Window().engine(), 0, nullptr, true);
    }

    // The first pixel where the two screens differ, as "x,y", or empty.
    std::string FirstDifference() const {
        const int width = building.surface->w;
        for (int y = 0; y < building.surface->h; ++y) {
            const auto* a = static_cast<const Uint8*>(building.surface->pixels) + y * building.surface->pitch;
            const auto* b = static_cast<const Uint8*>(fresh.surface->pixels) + y * fresh.surface->pitch;
            // Equal rows are skipped quickly. Four bytes a pixel are compared here but three
            // below, because the fourth is unused in RGB888: a row that differs only there counts
            // as equal.
            if (std::memcmp(a, b, width * 4) == 0) continue;
            for (int x = 0; x < width; ++x)
                if (std::memcmp(a + x * 4, b + x * 4, 3) != 0) return std::to_string(x) + "," + std::to_string(y);
        }
        return "";
    }

    // Each has its own surface and renderer, so neither painter can disturb the other's pixels.
    Screen building, fresh;
};

class Repaint : public Repainting, public testing::WithParamInterface<Change> {};

TEST_P(Repaint, RepaintingWhatChangedLeavesTheScreenAsAWholeRedrawWould) {
    Table t = Load(GetParam().covered);
    ASSERT_TRUE(building.painter && fresh.painter);
    // Gives `building` the frame it builds on. Without it the draw after the change would be its
    // first, and a whole redraw would be compared with another.
    DrawBoth();
    GetParam().change(t);
    DrawBoth();
    EXPECT_EQ(FirstDifference(), "");
}

INSTANTIATE_TEST_SUITE_P(Renderer, Repaint, testing::ValuesIn(changes), NamedAfterWhat{});

TEST_F(Repainting, ADrawWithNothingChangedRepaintsNothingAndAWholeOneEverything) {
    Load(false);
    ASSERT_TRUE(building.painter);
    building.painter->Draw(Window().engine(), 0, nullptr);
    // A first draw has no earlier frame, so it paints all 1280 * 720 = 921600 pixels. The count is
    // of the last Draw alone, as the 0 after the second shows.
    EXPECT_EQ(building.painter->RepaintedPixels(), static_cast<long long>(kWidth) * kHeight);
    building.painter->Draw(Window().engine(), 0, nullptr);
    EXPECT_EQ(building.painter->RepaintedPixels(), 0);
    building.painter->Draw(Window().engine(), 0, nullptr, true);
    EXPECT_EQ(building.painter->RepaintedPixels(), static_cast<long long>(kWidth) * kHeight);
}

TEST_F(Repainting, ACardSlidingWithinThePixelsItCoversRepaintsNothing) {
    Table t = Load(false);
    ASSERT_TRUE(building.painter);
    building.painter->Draw(Window().engine(), 0, nullptr);
    // A hundredth of a pixel: the card's centre goes from 57.6 to 57.59 pixels left of the middle,
    // and the same whole pixels stay covered.
    t.card->localPosition.x += 0.01f / 48;
    building.painter->Draw(Window().engine(), 0, nullptr);
    EXPECT_EQ(building.painter->RepaintedPixels(), 0);
}

TEST_F(Repainting, ATextChangedOverAScreensBackdropRepaintsOnlyAroundIt) {
    Table t = Load(true);
    ASSERT_TRUE(building.painter);
    building.painter->Draw(Window().engine(), 0, nullptr);
    t.text->GetComponent<Text>()->text = "Chơi ngay";
    building.painter->Draw(Window().engine(), 0, nullptr);
    // Above zero shows the change was noticed; below a tenth of the screen, 92160 pixels, shows
    // the backdrop was not repainted in full.
    EXPECT_GT(building.painter->RepaintedPixels(), 0);
    EXPECT_LT(building.painter->RepaintedPixels(), static_cast<long long>(kWidth) * kHeight / 10);
}

TEST_F(Repainting, AResizedScreenIsRepaintedWhole) {
    Load(false);
    ASSERT_TRUE(building.painter);
    building.painter->Draw(Window().engine(), 0, nullptr);
    // Only the painter is told the new size, while the surface stays 1280 wide. The count has to
    // follow the size given: 1000 * 720 = 720000.
    building.painter->Resize(1000, kHeight);
    building.painter->Draw(Window().engine(), 0, nullptr);
    EXPECT_EQ(building.painter->RepaintedPixels(), 1000LL * kHeight);
}

// Screens at the window's own pixels (one logical pixel is one of the window's) with bars where the
// window's shape leaves the logical screen, as the page's canvas has them: their odd margins put the
// logical screen half a pixel off centre.
const Shape letterboxed[] = {
    {"a window wider than the screen, bars beside it", kWidth + 121, kHeight},
    {"a window taller than the screen, bars above and below it", kWidth, kHeight + 81},
};

class LetterboxedRepaint : public Repainting, public testing::WithParamInterface<std::tuple<Shape, Change>> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so it can already be read
    // here.
    LetterboxedRepaint() : Repainting(std::get<0>(GetParam())) {}

    // The first pixel the last Draw changed from `before` outside every region it reports, as "x,y",
    // or empty: what the window copies to the display is those regions alone.
    std::string ChangedOutsideTheRegions(const SurfacePtr& before) const {
        const SDL_Surface& now = *building.surface;
        for (int y = 0; y < now.h; ++y)
            for (int x = 0; x < now.w; ++x) {
                const auto* a = static_cast<const Uint8*>(before->pixels) + y * before->pitch + x * 4;
                const auto* b = static_cast<const Uint8*>(now.pixels) + y * now.pitch + x * 4;
                // Only changed pixels are looked up, so a region may be larger than the change but
                // never smaller.
                if (std::memcmp(a, b, 3) == 0) continue;
                const SDL_Point point{x, y};
                const std::vector<SDL_Rect>& regions = building.painter->RepaintedRegions();
                // The regions are taken in the window's own pixels, as x and y are.
                // SDL_PointInRect leaves out a rectangle's right and bottom edges, so a region w
                // wide holds exactly w columns.
                if (std::none_of(regions.begin(), regions.end(),
                                 [&point](const SDL_Rect& r) { return SDL_PointInRect(&point, &r); }))
                    return std::to_string(x) + "," + std::to_string(y);
            }
        return "";
    }
};

TEST_P(LetterboxedRepaint, ChangesNothingOutsideItsRegionsAndLeavesTheWindowAsAWholeRedrawWould) {
    Table t = Load(std::get<1>(GetParam()).covered);
    ASSERT_TRUE(building.painter && fresh.painter);
    DrawBoth();
    // Copied after the first frame and before the second, so that the difference is what the last
    // Draw did.
    SurfacePtr before(SDL_DuplicateSurface(building.surface.get()), SDL_FreeSurface);
    std::get<1>(GetParam()).change(t);
    DrawBoth();
    EXPECT_EQ(ChangedOutsideTheRegions(before), "");
    EXPECT_EQ(FirstDifference(), "");
}

INSTANTIATE_TEST_SUITE_P(Renderer, LetterboxedRepaint,
                         testing::Combine(testing::ValuesIn(letterboxed), testing::ValuesIn(changes)),
                         [](const testing::TestParamInfo<std::tuple<Shape, Change>>& info) {
                             // Both descriptions go into the name, since each change runs once for
                             // each shape and names must be unique.
                             return CaseName(std::string(std::get<0>(info.param).what) + " " +
                                             std::get<1>(info.param).what);
                         });

class LetterboxedScreen : public Repainting, public testing::WithParamInterface<Shape> {
protected:
    LetterboxedScreen() : Repainting(GetParam()) {}
};

TEST_P(LetterboxedScreen, RepaintsOnlyAroundACardThatSlid) {
    Table t = Load(false);
    ASSERT_TRUE(building.painter);
    building.painter->Draw(Window().engine(), 0, nullptr);
    t.card->localPosition = {3.3f, -1.7f, 0};
    building.painter->Draw(Window().engine(), 0, nullptr);
    EXPECT_GT(building.painter->RepaintedPixels(), 0);
    // The pixel comparisons would also pass if every draw repainted everything, so this bound of
    // 230400 pixels is what shows that bars do not force a whole redraw.
    EXPECT_LT(building.painter->RepaintedPixels(), static_cast<long long>(kWidth) * kHeight / 4);
}

INSTANTIATE_TEST_SUITE_P(Renderer, LetterboxedScreen, testing::ValuesIn(letterboxed), NamedAfterWhat{});

class ScaledRepaint : public Repainting {
protected:
    // The logical size stays 1280x720 in a window of 2560x1440, so each logical pixel is drawn as
    // two by two.
    ScaledRepaint() : Repainting({"a window twice the screen's size", kWidth * 2, kHeight * 2}) {}
};

// Scaled, a region's edge would cut through resampled pixels.
TEST_F(ScaledRepaint, ADrawOnAScaledScreenRepaintsTheWholeOfIt) {
    Table t = Load(false);
    ASSERT_TRUE(building.painter);
    building.painter->Draw(Window().engine(), 0, nullptr);
    // The same slide repaints less than a quarter of the screen when the scale is 1.
    t.card->localPosition = {3.3f, -1.7f, 0};
    building.painter->Draw(Window().engine(), 0, nullptr);
    EXPECT_TRUE(building.painter->RepaintedWhole());
}

} // namespace
