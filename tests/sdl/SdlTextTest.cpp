#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <SDL_ttf.h>

#include "platform/engine/GameObject.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/ui/Ui.h"
#include "tests/sdl/PainterFixture.h"

// Texts as the renderer draws them: a line that ends in an amount has the amount drawn glyph by
// glyph, so the pot counting up needs no texture per amount, and looks as the whole line would.
namespace {

// A font size of 20 on the reference screen is 30 pixels on this 720-pixel one.
constexpr int kFontSize = 20;
constexpr int kPixels = 30;

class Texts : public PainterFixture {
protected:
    Ref<Text> Line(const std::string& words) {
        Ref<Text> text;
        Window().engine().LoadScene([&] {
            GameObject& object = NewGameObject("Line");
            object.localPosition = {0.37f, -1.2f, 0};
            text = object.AddComponent<Text>();
            text->text = words;
            text->fontSize = kFontSize;
        });
        return text;
    }

    // The colour of pixel (x, y) of the surface drawn to.
    SDL_Color Pixel(int x, int y) const { return At(surface, x, y); }
};

// The pot as the table has it: in a width it must fit, or in none.
class Counting : public Texts, public testing::WithParamInterface<float> {};

TEST_P(Counting, AnAmountChangingEveryFrameLeavesNothingOfItsOwnBehind) {
    Ref<Text> pot = Line("Tổng: $ 0");
    pot->maxWidth = GetParam();
    ASSERT_TRUE(painter);
    Draw();
    const std::size_t kept = painter->TextsKept();
    for (int amount = 1; amount <= 120; ++amount) {
        pot->text = "Tổng: $ " + std::to_string(amount * 1370) + ",000";
        Draw();
    }
    EXPECT_EQ(painter->TextsKept(), kept);
}

INSTANTIATE_TEST_SUITE_P(Renderer, Counting, testing::Values(0.0f, 8.0f));

struct Written {
    const char* what;
    const char* text;
};
void PrintTo(const Written& c, std::ostream* os) { *os << c.what; }

const Written written[] = {
    {"the pot", "Tổng: $ 12,345,000"}, {"the player's money", "$ 10,000,000"},
    {"the hand's number", "Ván 12"},   {"a number after a letter that leans over it", "AV 17"},
    {"words alone", "Tiền cược"},
};

class TextPixels : public Texts, public testing::WithParamInterface<Written> {};

// The box around every pixel where `inked` holds.
template <class Inked> SDL_Rect InkBox(int width, int height, Inked inked) {
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (inked(x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return {left, top, right - left + 1, bottom - top + 1};
}

TEST_P(TextPixels, AreThoseOfTheWholeLineAsTheFontSetsIt) {
    Line(GetParam().text);
    ASSERT_TRUE(painter);
    Draw();
    SdlFonts fonts;
    TTF_Font* font = fonts.At(kPixels);
    ASSERT_TRUE(font);
    SurfacePtr line(TTF_RenderUTF8_Blended(font, GetParam().text, SDL_Color{255, 255, 255, 255}), SDL_FreeSurface);
    ASSERT_TRUE(line);
    const SDL_Color felt = Pixel(0, 0);
    const auto alpha = [&](int x, int y) {
        Uint8 r, g, b, a;
        SDL_GetRGBA(static_cast<const Uint32*>(line->pixels)[y * line->pitch / 4 + x], line->format, &r, &g, &b, &a);
        return a;
    };
    const SDL_Rect drawn = InkBox(kWidth, kHeight, [&](int x, int y) { return !(Pixel(x, y) == felt); });
    const SDL_Rect set = InkBox(line->w, line->h, [&](int x, int y) { return alpha(x, y) > 0; });
    ASSERT_EQ(drawn.w, set.w);
    ASSERT_EQ(drawn.h, set.h);
    // The line laid over the felt by SDL itself.
    SurfacePtr expected(SDL_CreateRGBSurfaceWithFormat(0, line->w, line->h, 32, SDL_PIXELFORMAT_RGB888),
                        SDL_FreeSurface);
    SurfacePtr blended(SDL_ConvertSurfaceFormat(line.get(), SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
    ASSERT_TRUE(expected && blended);
    SDL_FillRect(expected.get(), nullptr, SDL_MapRGB(expected->format, felt.r, felt.g, felt.b));
    SDL_SetSurfaceBlendMode(blended.get(), SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(blended.get(), nullptr, expected.get(), nullptr);
    for (int y = 0; y < set.h; ++y)
        for (int x = 0; x < set.w; ++x)
            ASSERT_EQ(Pixel(drawn.x + x, drawn.y + y), At(expected, set.x + x, set.y + y)) << "at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Renderer, TextPixels, testing::ValuesIn(written));

} // namespace
