/*
 * Builds small scenes, takes a picture of the window with Shoot and checks single pixels, counted
 * ink or the box around it. A scene is made inside a LoadScene callback, then the camera or a
 * component may be changed, and a new Shoot is needed before the change can be seen. The fixture
 * keeps a picture in shot, from which Felt reads the background that many of the checks compare
 * with. Parameterised cases cover placement, text fitting and art drawn by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Ui.h"
#include "tests/sdl/WindowFixture.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/CaseName.h"

namespace {

const SDL_Color kRed{255, 0, 0, 255};
const SDL_Color kBlue{0, 0, 255, 255};

class Renderer : public WindowFixture {
protected:
    // Samples near the top left corner, so it gives the background only while the scene keeps that
    // corner bare.
    SDL_Color Felt() { return At(shot, 2, 2); }

    // Every caller runs this inside a LoadScene callback. The sprite is moved into the component,
    // and the returned reference lets the caller go on to set its colour, layer or order.
    SpriteRenderer& AddSprite(const std::string& name, Sprite sprite, Vec3 position) {
        GameObject& object = NewGameObject(name);
        object.localPosition = position;
        SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
        renderer.sprite = std::move(sprite);
        return renderer;
    }

    // Empty until a test stores a Shoot in it, which must happen before Felt is called.
    SurfacePtr shot{nullptr, SDL_FreeSurface};
};

struct Placement {
    const char* what;
    Vec3 position;
    float rotation;
    Vec2 pivot;
    float cameraHalfHeight;
    Color tint;
    // With 72 pixels to a unit, a position of 1, 2 lands at 640 + 72 = 712 and 360 - 144 = 216,
    // since rows count downwards. At half-height 10 a unit is 36 pixels and the same position
    // lands at 676, 288.
    SDL_Point inside; // screen pixels the 20 × 20 px (0.2 unit) picture covers
    // Near enough to catch a wrong size or pivot: centred, the picture ends 7.2 pixels below row
    // 360, so row 375 is bare.
    SDL_Point outside;
    SDL_Color colour;
};

void PrintTo(const Placement& c, std::ostream* os) { *os << c.what; }

// 0.2 units are 14.4 px at 72 px per unit (half-height 5 on 720 pixels); 7.2 px at 36.
const Placement placements[] = {
    {"at the origin, centred on the screen", {0, 0, 0}, 0, {0.5f, 0.5f}, 5, {}, {640, 360}, {640, 375}, kRed},
    {"y up on the world is up on the screen", {1, 2, 0}, 0, {0.5f, 0.5f}, 5, {}, {712, 216}, {712, 504}, kRed},
    {"a wider camera shows it smaller and nearer the centre",
     {1, 2, 0},
     0,
     {0.5f, 0.5f},
     10,
     {},
     {676, 288},
     {712, 216},
     kRed},
    {"its pivot is the point placed at the position", {0, 0, 0}, 0, {0, 0}, 5, {}, {647, 353}, {633, 367}, kRed},
    {"turning a quarter counter-clockwise swings a corner pivot left",
     {0, 0, 0},
     90,
     {0, 0},
     5,
     {},
     {633, 353},
     {647, 353},
     kRed},
    {"the tint multiplies the picture", {0, 0, 0}, 0, {0.5f, 0.5f}, 5, {0, 0, 1, 1}, {640, 360}, {640, 375}, kBlue},
};

class SpritePlacement : public Renderer, public testing::WithParamInterface<Placement> {};

TEST_P(SpritePlacement, DrawsThePictureWhereTheCameraSeesIt) {
    const Placement& c = GetParam();
    Window().engine().LoadScene([&] {
        // White, so the tint alone decides the colour; red unless tinted.
        SpriteRenderer& sprite = AddSprite("Picture", Solid(255, 255, 255, 20, c.pivot), c.position);
        sprite.color = c.tint == Color{} ? Color{1, 0, 0, 1} : c.tint;
        sprite.gameObject().localRotation = c.rotation;
    });
    Window().device().SetCameraHalfHeight(c.cameraHalfHeight);
    shot = Shoot();
    EXPECT_EQ(At(shot, c.inside.x, c.inside.y), c.colour);
    EXPECT_EQ(At(shot, c.outside.x, c.outside.y), Felt());
}

INSTANTIATE_TEST_SUITE_P(Renderer, SpritePlacement, testing::ValuesIn(placements), NamedAfterWhat{});

TEST_F(Renderer, StacksByTheSceneLayersThenByOrderWithUnknownLayersOnTop) {
    Window({"Bottom", "Top"});
    struct Layered {
        SDL_Color colour;
        const char* layer;
        // Counts only within a layer: 9 in Bottom still lies under -4 in Top, and both under -100
        // in a layer the window was not given.
        int order;
    };
    // From the top down; made bottom first, so creation order could pass for stacking.
    const std::vector<Layered> fromTheTop = {
        {{40, 40, 40, 255}, "Elsewhere", -100},
        {{30, 30, 30, 255}, "Top", -4},
        {{20, 20, 20, 255}, "Bottom", 9},
        {{10, 10, 10, 255}, "Bottom", 5},
    };
    // Indexed like fromTheTop, although filled from the back, so hiding objects[i] uncovers the
    // colour at i + 1.
    std::vector<Ref<GameObject>> objects(fromTheTop.size());
    Window().engine().LoadScene([&] {
        // The test comes before the decrement, so the body sees 3, 2, 1, 0 and the unsigned index
        // never wraps inside it.
        for (std::size_t i = fromTheTop.size(); i-- > 0;) {
            const Layered& l = fromTheTop[i];
            SpriteRenderer& sprite = AddSprite(l.layer, Solid(l.colour.r, l.colour.g, l.colour.b), {});
            sprite.sortingLayerName = l.layer;
            sprite.sortingOrder = l.order;
            objects[i] = sprite.gameObject();
        }
    });
    // Hide the top one each time and see the next below it.
    for (std::size_t i = 0; i < fromTheTop.size(); ++i) {
        shot = Shoot();
        EXPECT_EQ(At(shot, kCentreX, kCentreY), fromTheTop[i].colour) << "with the top " << i << " hidden";
        objects[i]->SetActive(false);
    }
}

TEST_F(Renderer, DrawsTheUiOverTheWorldAndSkipsWhatIsInactive) {
    Ref<GameObject> panel;
    Window().engine().LoadScene([&] {
        // At 100 picture pixels to a unit this is 2 units, 144 pixels on screen, so it reaches 72
        // from the centre and the box only 36. An order of 1000 does not lift it over the UI.
        AddSprite("World", Solid(200, 0, 0, 200), {}).sortingOrder = 1000;
        GameObject& box = NewGameObject("Box");
        Image& image = box.AddComponent<Image>();
        image.size = {1, 1};
        image.color = {0, 0, 1, 1};
        panel = box;
    });
    shot = Shoot();
    EXPECT_EQ(At(shot, kCentreX, kCentreY), kBlue);
    // The box is one canvas unit: 72 px across.
    EXPECT_EQ(At(shot, kCentreX + 30, kCentreY), kBlue);
    EXPECT_EQ(At(shot, kCentreX + 45, kCentreY), (SDL_Color{200, 0, 0, 255}));
    panel->SetActive(false);
    shot = Shoot();
    EXPECT_EQ(At(shot, kCentreX, kCentreY), (SDL_Color{200, 0, 0, 255}));
}

TEST_F(Renderer, AWidgetOverAPlaceOfTheTableStaysOverItWhenTheCameraWidens) {
    // A canvas unit is 1.5 world units: the world sprite at x = 3 and the UI box at x = 2 meet.
    Window().engine().LoadScene([&] {
        AddSprite("World", Solid(200, 0, 0, 60), {3, 0, 0});
        GameObject& box = NewGameObject("Box");
        box.localPosition = {2, 0, 0};
        Image& image = box.AddComponent<Image>();
        image.size = {0.1f, 0.1f};
        image.color = {0, 0, 1, 1};
    });
    for (const float halfHeight : {7.5f, 9.0f}) {
        Window().device().SetCameraHalfHeight(halfHeight);
        shot = Shoot();
        // Pixels per world unit are 360 / halfHeight: 48 for a half-height of 7.5, an offset of
        // 144, and 40 for 9, an offset of 120.
        const int x = kCentreX + static_cast<int>(std::lround(3 * 360 / halfHeight));
        EXPECT_EQ(At(shot, x, kCentreY), kBlue) << "camera " << halfHeight;
        // The box reaches at most 3.6 pixels from its middle and the sprite at least 12, so 8 to
        // the side shows the sprite.
        EXPECT_EQ(At(shot, x + 8, kCentreY), (SDL_Color{200, 0, 0, 255})) << "camera " << halfHeight;
    }
}

// The pixels in a box around a point that differ from the background.
int Inked(const SurfacePtr& shot, SDL_Point centre, int halfWidth, int halfHeight, SDL_Color background) {
    int inked = 0;
    // Both edges count, so half sizes of 200 and 0 scan one row of 401 pixels. Nothing is clipped
    // here: the caller keeps the box inside the picture.
    for (int y = centre.y - halfHeight; y <= centre.y + halfHeight; ++y)
        for (int x = centre.x - halfWidth; x <= centre.x + halfWidth; ++x)
            if (!(WindowFixture::At(shot, x, y) == background)) ++inked;
    return inked;
}

TEST_F(Renderer, RendersVietnameseTextCentredOnItsObject) {
    Ref<Text> text;
    Window().engine().LoadScene([&] {
        text = NewGameObject("Line").AddComponent<Text>();
        text->text = "Thắng — Sảnh Thùng, Tứ Quý";
        text->fontSize = 30;
    });
    shot = Shoot();
    const SDL_Color felt = Felt();
    EXPECT_GT(Inked(shot, {kCentreX, kCentreY}, 200, 20, felt), 300);
    EXPECT_EQ(Inked(shot, {kCentreX, kCentreY - 100}, 200, 20, felt), 0);
    // The marks of "ắ" and "ứ" stand above every plain letter.
    text->text = "Thang — Sanh Thung, Tu Quy";
    SurfacePtr plain = Shoot();
    // A picture without ink gives its height, which is past the last row, so an accented text that
    // drew nothing cannot pass as the taller one.
    auto topRow = [&](const SurfacePtr& picture) {
        for (int y = 0; y < picture->h; ++y)
            if (Inked(picture, {kCentreX, y}, 200, 0, felt) > 0) return y;
        return picture->h;
    };
    EXPECT_LT(topRow(shot), topRow(plain));
}

// The box around every pixel that differs from the background.
SDL_Rect InkBox(const SurfacePtr& shot, SDL_Color background) {
    // Starts inside out, so the first inked pixel sets all four edges. With no ink the width and
    // height come out negative: left stays at shot->w and right at -1.
    int left = shot->w, top = shot->h, right = -1, bottom = -1;
    for (int y = 0; y < shot->h; ++y)
        for (int x = 0; x < shot->w; ++x)
            if (!(WindowFixture::At(shot, x, y) == background)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return {left, top, right - left + 1, bottom - top + 1};
}

struct Fit {
    const char* what;
    float share; // the width allowed, as a share of the text's own
    bool smaller;
    bool cut;
};

void PrintTo(const Fit& c, std::ostream* os) { *os << c.what; }

const Fit fits[] = {
    {"a text narrower than its width is drawn as it is", 1.1f, false, false},
    {"a text a little too wide is drawn smaller", 0.8f, true, false},
    {"a text far too wide is drawn at the least size and cut short", 0.3f, true, true},
};

class TextFit : public Renderer, public testing::WithParamInterface<Fit> {};

// Measures the text without a limit first, then sets maxWidth from that and takes a second
// picture, so no case depends on the font's real width.
TEST_P(TextFit, AWiderTextThanItsWidthShrinksThenIsCutShort) {
    Ref<Text> text;
    Window().engine().LoadScene([&] {
        text = NewGameObject("Name").AddComponent<Text>();
        text->text = "Cờ Tướng Online Miễn Phí";
        text->fontSize = 20;
        text->gameObject().localScale = {1.5f, 1.5f, 1};
    });
    shot = Shoot();
    const SDL_Color felt = Felt();
    // The limit is derived from this width: 540 pixels at a share of 0.8 allow 432, which is 432 /
    // 72 / 1.5 = 4 units.
    const SDL_Rect natural = InkBox(shot, felt);
    // In the text's own units: 72 px a unit, times its scale.
    text->maxWidth = GetParam().share * static_cast<float>(natural.w) / 72 / 1.5f;
    SurfacePtr fitted = Shoot();
    const SDL_Rect box = InkBox(fitted, felt);
    // The cast drops the fraction and one pixel is allowed for rounding: a limit of 432.8 accepts
    // 433.
    EXPECT_LE(box.w, static_cast<int>(GetParam().share * static_cast<float>(natural.w)) + 1);
    EXPECT_NEAR(box.x + box.w / 2, kCentreX, 2) << "still centred on its object";
    if (GetParam().smaller) {
        EXPECT_LT(box.h, natural.h);
    } else {
        EXPECT_EQ(box.h, natural.h);
    }
    // Cut short, the text is drawn at the least size; only shrunk, it keeps all its letters.
    if (GetParam().cut) {
        EXPECT_NEAR(box.h, natural.h * Text::kLeastFitShare, natural.h * 0.12f);
    } else {
        EXPECT_GT(box.w * 10, natural.w * 7);
    }
}

INSTANTIATE_TEST_SUITE_P(Renderer, TextFit, testing::ValuesIn(fits), NamedAfterWhat{});

TEST_F(Renderer, ALineBreakStartsASecondLineUnderTheFirst) {
    Ref<Text> text;
    Window().engine().LoadScene([&] {
        text = NewGameObject("Notice").AddComponent<Text>();
        text->text = "Hết tiền!\nXem video";
        text->fontSize = 30;
    });
    shot = Shoot();
    const SDL_Color felt = Felt();
    auto inkedRows = [&](const SurfacePtr& picture) {
        int rows = 0;
        for (int y = 0; y < picture->h; ++y)
            rows += Inked(picture, {kCentreX, y}, 200, 0, felt) > 0 ? 1 : 0;
        return rows;
    };
    const int twoLines = inkedRows(shot);
    text->text = "Hết tiền! Xem video";
    SurfacePtr oneLine = Shoot();
    // A second line has to add more than half of one line's rows: 30 rows on one line ask for more
    // than 45 on two.
    EXPECT_GT(twoLines, inkedRows(oneLine) * 3 / 2) << "the break drew as a box on one line";
}

struct Art {
    const char* name;
    bool red;   // red ink on the face
    bool white; // a white card face
};

void PrintTo(const Art& c, std::ostream* os) { *os << c.name; }

const Art arts[] = {
    {"14c", true, true},  {"10r", true, true},   {"2b", false, true},
    {"13t", false, true}, {"back", true, false}, {"no such image", false, false},
};

class GeneratedArt : public Renderer, public testing::WithParamInterface<Art> {};

TEST_P(GeneratedArt, NamedImagesGetCardsInTheirSuitColourOrAPlainBox) {
    const Art& c = GetParam();
    Window().engine().LoadScene([&] {
        // With picture left empty, the name is all the renderer has to go by.
        Sprite sprite;
        sprite.name = c.name;
        AddSprite("Named", sprite, {});
    });
    // 96 px to a unit.
    Window().device().SetCameraHalfHeight(3.75f);
    shot = Shoot();
    // A card is 1 × 1.4 units; an unknown image a 1-unit square. Count across both.
    int red = 0, white = 0, coloured = 0;
    // Scans 81 × 121 = 9801 pixels. A card spans the whole box; the 96 pixel square leaves bare
    // strips above and below, yet fills about 81 × 96 = 7776, well over the 5000 asked for.
    for (int y = kCentreY - 60; y <= kCentreY + 60; ++y)
        for (int x = kCentreX - 40; x <= kCentreX + 40; ++x) {
            const SDL_Color p = At(shot, x, y);
            red += p.r > 150 && p.g < 60 && p.b < 80;
            white += p.r > 250 && p.g > 250 && p.b > 250;
            coloured += !(p == Felt());
        }
    EXPECT_EQ(red > 0, c.red) << red << " red pixels";
    EXPECT_EQ(white > 2000, c.white) << white << " white pixels";
    EXPECT_GT(coloured, 5000);
}

INSTANTIATE_TEST_SUITE_P(Renderer, GeneratedArt, testing::ValuesIn(arts),
                         [](const testing::TestParamInfo<Art>& info) { return CaseName(info.param.name); });

TEST_F(Renderer, ADownloadedPictureIsDrawnAgainWhenItsSpriteChanges) {
    Ref<SpriteRenderer> sprite;
    Window().engine().LoadScene([&] { sprite = AddSprite("Avatar", Solid(255, 0, 0), {}); });
    shot = Shoot();
    EXPECT_EQ(At(shot, kCentreX, kCentreY), kRed);
    // A picture owned apart from its count (not made by make_shared) frees its memory while the
    // renderer still remembers it: freed before the next is made, the next lands at its address.
    auto owned = [](Sprite sprite) {
        sprite.picture = std::shared_ptr<const Picture>(new Picture(*sprite.picture));
        return sprite;
    };
    for (int i = 0; i < 3; ++i) {
        // Drops the old picture before the next is made; assigning directly would keep the old one
        // alive meanwhile, and its address could not be used again. No Shoot happens while the
        // sprite is empty.
        sprite->sprite = {};
        sprite->sprite = owned(Solid(0, 0, 255));
        shot = Shoot();
        EXPECT_EQ(At(shot, kCentreX, kCentreY), kBlue);
        sprite->sprite = {};
        sprite->sprite = owned(Solid(255, 0, 0));
        shot = Shoot();
        EXPECT_EQ(At(shot, kCentreX, kCentreY), kRed);
    }
}

TEST_F(Renderer, APictureWithFewerBytesThanItsSizeClaimsIsLoggedAndNotDrawn) {
    Window().engine().LoadScene([&] {
        Sprite sprite;
        // Even at one byte a pixel, 400 × 400 would need 160,000 bytes, and there are 16.
        sprite.picture = std::make_shared<const Picture>(Picture{400, 400, std::vector<std::uint8_t>(16, 255)});
        AddSprite("Broken", sprite, {});
    });
    CaptureLog log;
    shot = Shoot();
    // A second frame with the same picture, there only to give a repeated message its chance; the
    // image is discarded.
    Shoot();
    EXPECT_EQ(At(shot, kCentreX, kCentreY), Felt());
    // Once, not on every frame.
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const std::string& line) { return line.find("not drawn") != std::string::npos; }),
              1);
    EXPECT_TRUE(log.Contains("400x400 picture with 16 bytes is not drawn"));
}

} // namespace
