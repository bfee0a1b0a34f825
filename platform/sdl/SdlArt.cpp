/*
 * Paints the game's pictures from shapes and text, with no image files. MakeArt picks a painting
 * function by name; that function makes a transparent surface, wraps it in a Painter and lays
 * shapes on it from back to front, so the order of the calls decides what covers what. Positions
 * are in world units from the top-left corner with y growing downward, and pixels per unit set
 * only the resolution. ArtSize gives the size for a name without painting, so its table and the
 * sizes inside the painting functions must be changed together.
 */
#include "platform/sdl/SdlArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string_view>

#include "cards/CardCode.h"
#include "platform/sdl/SdlPaint.h"
#include "platform/util/Log.h"

namespace {

using namespace shape;
using TextStyle = Painter::TextStyle;

constexpr float kPi = std::numbers::pi_v<float>;

constexpr Rgba kWhite{255, 255, 255};
constexpr Rgba kRedInk{200, 20, 35};
constexpr Rgba kBlackInk{25, 25, 30};
constexpr Rgba kGold{235, 185, 45};

// Gives a null surface on failure, after logging it. The painting functions test for that before
// they build a Painter and return the Art as it is, with its size but no picture.
SurfacePtr NewSurface(int width, int height) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    if (!surface) {
        LogError(std::string("Window: no surface for generated art: ") + SDL_GetError());
        return surface;
    }
    SDL_FillRect(surface.get(), nullptr, 0); // transparent where nothing is painted
    return surface;
}

// A transparent picture covering `width` × `height` world units at `ppu` pixels a unit.
Art BlankArt(float width, float height, float ppu) {
    // Pixels are rounded but the stored size stays exact: 0.55 units at 4 pixels a unit is 2.2, so
    // 2 pixels that still cover 0.55 units.
    return {NewSurface(static_cast<int>(std::lround(width * ppu)), static_cast<int>(std::lround(height * ppu))), width,
            height};
}

// A paint that runs from `top` to `bottom` down the rows from y0 to y1.
Paint Vertical(Rgba top, Rgba bottom, float y0, float y1) {
    // The colours and bounds are captured by value because the paint outlives this call. y0 and y1
    // must differ, as their difference divides; from 0.2 to 0.7, a pixel at y 0.45 gets the even
    // mix.
    return [=](float, float y) { return Mix(top, bottom, (y - y0) / (y1 - y0)); };
}

// Accepts the prefix followed by exactly one digit below `count`: with a count of 10, "avatar_3"
// gives 3, while "avatar_12" fails on its length. `index` may be written even when the answer is
// false ("vong_7" with a count of 5 leaves 7), so read it only after true.
bool IsPrefixed(std::string_view name, std::string_view prefix, int count, int& index) {
    if (!name.starts_with(prefix) || name.size() != prefix.size() + 1) return false;
    index = name.back() - '0';
    return index >= 0 && index < count;
}

// The position in this list is the chip's index, which also picks its colour in Chip: a new value
// needs a colour at the same place there.
constexpr std::array<int, 6> kChipValues = {10, 20, 50, 100, 200, 500};

// Matches the whole name, so "chip_50" gives 2 and "chip_30" gives -1.
int ChipIndex(std::string_view name) {
    for (std::size_t i = 0; i < kChipValues.size(); ++i)
        if (name == "chip_" + std::to_string(kChipValues[i])) return static_cast<int>(i);
    return -1;
}

// ---- Cards ------------------------------------------------------------------------------------

// The face's white ground and thin grey edge.
void CardGround(Painter& p) {
    // The grey box fills the whole card and the white one is 0.012 smaller on each side; what
    // stays uncovered is the edge.
    p.Fill(Box(0.5f, 0.7f, 0.5f, 0.7f, 0.08f), Rgba{160, 160, 165});
    p.Fill(Box(0.5f, 0.7f, 0.488f, 0.688f, 0.07f), Vertical({255, 255, 255}, {252, 252, 251}, 0, 1.4f));
}

// The rank and suit in the top-left corner, and turned round in the bottom-right one.
void CornerIndex(Painter& p, const std::string& rank, std::string_view suit, Rgba ink, bool both) {
    const TextStyle rankStyle{.height = 0.2f, .maxWidth = 0.22f, .bold = true};
    const TextStyle suitStyle{.height = 0.15f};
    p.Text(rank, 0.13f, 0.16f, rankStyle, ink);
    p.Text(suit, 0.13f, 0.37f, suitStyle, ink);
    if (!both) return;
    // The second pair is the first one turned about the card's centre (0.5, 0.7): x becomes 1 −
    // 0.13 = 0.87, and y becomes 1.4 − 0.16 = 1.24 for the rank and 1.4 − 0.37 = 1.03 for the
    // suit. Move one pair and the other must follow.
    TextStyle turnedRank = rankStyle, turnedSuit = suitStyle;
    turnedRank.upsideDown = turnedSuit.upsideDown = true;
    p.Text(rank, 0.87f, 1.24f, turnedRank, ink);
    p.Text(suit, 0.87f, 1.03f, turnedSuit, ink);
}

// Where the pips of 2..10 sit: a column (-1 left, 0 centre, 1 right) and a row from 0 (top) to 1.
struct Pip {
    int column;
    float row;
};
// A value outside 2..10 gives no pips at all.
std::vector<Pip> PipLayout(int value) {
    const std::vector<Pip> four = {{-1, 0}, {1, 0}, {-1, 1}, {1, 1}};
    const std::vector<Pip> six = {{-1, 0}, {1, 0}, {-1, 0.5f}, {1, 0.5f}, {-1, 1}, {1, 1}};
    const std::vector<Pip> eight = {{-1, 0},        {1, 0},        {-1, 1.0f / 3}, {1, 1.0f / 3},
                                    {-1, 2.0f / 3}, {1, 2.0f / 3}, {-1, 1},        {1, 1}};
    auto with = [](std::vector<Pip> base, std::initializer_list<Pip> more) {
        base.insert(base.end(), more);
        return base;
    };
    switch (value) {
    case 2: return {{0, 0}, {0, 1}};
    case 3: return {{0, 0}, {0, 0.5f}, {0, 1}};
    case 4: return four;
    case 5: return with(four, {{0, 0.5f}});
    case 6: return six;
    // The seventh pip sits halfway between the first two rows (0 and 0.5), so this layout is not
    // the same upside down.
    case 7: return with(six, {{0, 0.25f}});
    case 8: return with(six, {{0, 0.25f}, {0, 0.75f}});
    case 9: return with(eight, {{0, 0.5f}});
    // The four side rows are a third apart, so 1/6 and 5/6 put the centre pips midway between the
    // outer two rows at either end.
    case 10: return with(eight, {{0, 1.0f / 6}, {0, 5.0f / 6}});
    default: return {};
    }
}

void Pips(Painter& p, int value, std::string_view suit, Rgba ink) {
    for (const Pip& pip : PipLayout(value)) {
        // The columns land at x 0.33, 0.5 and 0.67, and the rows run from y 0.3 to 1.1. Row 0.5 is
        // y 0.7, the card's middle, and its pips stay upright because only rows beyond 0.5 are
        // turned.
        const float x = 0.5f + pip.column * 0.17f;
        const float y = 0.3f + pip.row * 0.8f;
        // As on a printed deck, the pips below the middle face the other way.
        p.Text(suit, x, y, {.height = 0.19f, .upsideDown = pip.row > 0.5f}, ink);
    }
}

void AceOrnament(Painter& p, std::string_view suit, Rgba ink) {
    const Rgba faint = Fade(ink, 0.35f);
    p.Fill(Outline(Circle(0.5f, 0.7f, 0.34f), 0.012f), faint);
    p.Fill(Outline(Circle(0.5f, 0.7f, 0.3f), 0.006f), faint);
    // Eight small diamonds, 45 degrees apart, centred on the outer ring's radius of 0.34. They are
    // painted after the rings so that they cover the line, and all stand upright rather than
    // turning with the angle.
    for (int i = 0; i < 8; ++i) {
        const float angle = i * kPi / 4;
        const float x = 0.5f + 0.34f * std::cos(angle), y = 0.7f + 0.34f * std::sin(angle);
        p.Fill(Polygon({{x, y - 0.035f}, {x + 0.025f, y}, {x, y + 0.035f}, {x - 0.025f, y}}), ink);
    }
    p.Text(suit, 0.5f, 0.7f, {.height = 0.42f}, ink);
}

// A court card: a bust in a frame, drawn in the top half and turned round into the bottom one.
void CourtFigure(Painter& p, int value, std::string_view suit, bool red, Rgba ink) {
    // Takes 13 as the king and 12 as the queen; any other value is drawn as the jack. Only the
    // half above y 0.7 matters for the figure, because Face mirrors the finished top half over the
    // bottom one afterwards.
    const Rgba robe = red ? Rgba{195, 35, 45} : Rgba{35, 60, 140};
    const Rgba trim = kGold;
    const Rgba skin{245, 208, 172};
    // No red on a black card but its ink's own absence: its stones are green.
    const Rgba stone = red ? Rgba{40, 90, 200} : Rgba{30, 150, 90};
    const Rgba otherStone = red ? Rgba{30, 150, 90} : Rgba{40, 90, 200};
    const Rgba hair = value == 13 ? Rgba{150, 150, 155} : value == 12 ? Rgba{225, 175, 60} : Rgba{110, 65, 30};
    const Distance frame = Box(0.5f, 0.7f, 0.29f, 0.5f, 0.03f);
    // The frame spans y 0.2 to 1.2 and this box y 0.2 to 0.7, so their overlap is the frame's
    // upper half. Robe, collar and buttons are clipped to it, which ends them cleanly at the line
    // where the mirrored half begins.
    const Distance top = Intersect(frame, Box(0.5f, 0.45f, 0.3f, 0.25f));
    p.Fill(top, Vertical({252, 246, 228}, {240, 228, 200}, 0.2f, 0.7f));
    // Shoulders and robe, with a gold collar.
    p.Fill(Intersect(top, Ellipse(0.5f, 0.72f, 0.25f, 0.17f)), robe);
    p.Fill(Intersect(top, Outline(Ellipse(0.5f, 0.72f, 0.25f, 0.17f), 0.012f)), trim);
    p.Fill(Intersect(top, Polygon({{0.42f, 0.56f}, {0.58f, 0.56f}, {0.5f, 0.68f}})), trim);
    p.Fill(Intersect(top, Segment(0.5f, 0.6f, 0.5f, 0.72f, 0.012f)), ink);
    if (value == 12) // the queen's hair falls to her shoulders
        p.Fill(Ellipse(0.5f, 0.47f, 0.115f, 0.12f), hair);
    // Painted over the queen's hair, which is wider (0.115 against 0.075) and so shows as a rim
    // round the face.
    p.Fill(Ellipse(0.5f, 0.45f, 0.075f, 0.09f), skin);
    p.Fill(Circle(0.472f, 0.44f, 0.011f), kBlackInk);
    p.Fill(Circle(0.528f, 0.44f, 0.011f), kBlackInk);
    // The mouth is a ring cut by a box that starts at y 0.48, which leaves just the lowest arc of
    // the ring: a smile.
    p.Fill(Intersect(Outline(Circle(0.5f, 0.455f, 0.035f), 0.006f), Box(0.5f, 0.5f, 0.05f, 0.02f)), Rgba{160, 80, 80});
    switch (value) {
    case 13: // a beard and a crown of three points with jewels
        // The box starts at y 0.5, keeping the lower half of the ellipse, so the beard begins just
        // below the mouth and leaves it visible.
        p.Fill(Intersect(Ellipse(0.5f, 0.5f, 0.08f, 0.075f), Box(0.5f, 0.55f, 0.1f, 0.05f)), hair);
        p.Fill(Polygon({{0.41f, 0.38f},
                        {0.41f, 0.27f},
                        {0.45f, 0.33f},
                        {0.5f, 0.25f},
                        {0.55f, 0.33f},
                        {0.59f, 0.27f},
                        {0.59f, 0.38f}}),
               trim);
        p.Fill(Circle(0.5f, 0.345f, 0.014f), stone);
        p.Fill(Circle(0.44f, 0.355f, 0.01f), otherStone);
        p.Fill(Circle(0.56f, 0.355f, 0.01f), otherStone);
        break;
    case 12: // a rounded tiara with one stone
        // The box spans y 0.33 to 0.39 and cuts the ellipse off below, leaving a curved top with a
        // straight lower edge on the forehead.
        p.Fill(Intersect(Ellipse(0.5f, 0.385f, 0.08f, 0.05f), Box(0.5f, 0.36f, 0.09f, 0.03f)), trim);
        p.Fill(Circle(0.5f, 0.345f, 0.014f), stone);
        break;
    default: // the jack's cap and its feather
        p.Fill(Intersect(Ellipse(0.5f, 0.39f, 0.085f, 0.05f), Box(0.5f, 0.37f, 0.1f, 0.04f)), hair);
        p.Fill(Ellipse(0.5f, 0.355f, 0.1f, 0.035f), robe);
        p.Fill(Segment(0.57f, 0.35f, 0.66f, 0.25f, 0.012f), trim);
        break;
    }
    p.Text(suit, 0.32f, 0.3f, {.height = 0.1f}, ink);
    // The dividing line lies on y 0.7, where the two halves meet; it is longer than the frame is
    // wide and gets clipped to it.
    p.Fill(Intersect(frame, Segment(0.2f, 0.7f, 0.8f, 0.7f, 0.004f)), ink);
    // Last, so that the frame's line covers the edges of everything clipped against it.
    p.Fill(Outline(frame, 0.008f), ink);
}

Art Face(std::string_view code, SdlFonts& fonts, float ppu) {
    Art art{
        NewSurface(static_cast<int>(std::lround(kCardWidth * ppu)), static_cast<int>(std::lround(kCardHeight * ppu))),
        kCardWidth, kCardHeight};
    if (!art.surface) return art;
    Painter p(*art.surface, ppu, fonts);
    const char suitChar = code.back();
    const bool red = IsRedSuit(suitChar);
    const Rgba ink = red ? kRedInk : kBlackInk;
    // The code is a number followed by one suit character, so all but the last character is the
    // value: 2 to 10 for pips, 11 to 13 for courts, 14 for the ace. std::stoi throws when there is
    // no number to read, so a code must pass IsCardCode first, as it does in MakeArt.
    const int value = std::stoi(std::string(code.substr(0, code.size() - 1)));
    const std::string rank = RankLabel(value);
    const std::string_view suit = SuitSymbol(suitChar);
    CardGround(p);
    if (value >= 11 && value <= 13) {
        // One corner index is enough here: the mirroring below makes the other from it. It must
        // come after everything is painted, or the bottom half would lack what followed.
        CornerIndex(p, rank, suit, ink, false);
        CourtFigure(p, value, suit, red, ink);
        p.MirrorTopToBottom();
    } else {
        CornerIndex(p, rank, suit, ink, true);
        if (value == 14)
            AceOrnament(p, suit, ink);
        else
            Pips(p, value, suit, ink);
    }
    return art;
}

Art Back(SdlFonts& fonts, float ppu) {
    Art art{
        NewSurface(static_cast<int>(std::lround(kCardWidth * ppu)), static_cast<int>(std::lround(kCardHeight * ppu))),
        kCardWidth, kCardHeight};
    if (!art.surface) return art;
    Painter p(*art.surface, ppu, fonts);
    p.Fill(Box(0.5f, 0.7f, 0.5f, 0.7f, 0.08f), Rgba{160, 160, 165});
    p.Fill(Box(0.5f, 0.7f, 0.488f, 0.688f, 0.07f), Rgba{250, 250, 248});
    const Distance field = Box(0.5f, 0.7f, 0.42f, 0.62f, 0.05f);
    p.Fill(field, [](float x, float y) {
        // A lattice of diamonds, lighter along its lines.
        const float u = std::abs(std::fmod(x + y + 10, 0.14f) - 0.07f);
        const float v = std::abs(std::fmod(x - y + 10, 0.14f) - 0.07f);
        // u and v are 0 in the middle of a lattice line and grow to 0.07 between lines, one for
        // each diagonal direction. With x + y = 0.01 the remainder of 10.01 by 0.14 is 0.07, so u
        // is 0 and the point is on a line.
        const float line = std::min(u, v);
        return line < 0.012f ? Rgba{215, 70, 80} : Rgba{165, 22, 38};
    });
    p.Fill(Outline(Box(0.5f, 0.7f, 0.38f, 0.58f, 0.04f), 0.01f), Rgba{240, 200, 120});
    // The plain disc hides the lattice behind the suit symbol.
    p.Fill(Circle(0.5f, 0.7f, 0.16f), Rgba{165, 22, 38});
    p.Fill(Outline(Circle(0.5f, 0.7f, 0.16f), 0.012f), Rgba{240, 200, 120});
    p.Text("♠", 0.5f, 0.7f, {.height = 0.17f}, Rgba{250, 235, 200});
    return art;
}

// ---- Table things -----------------------------------------------------------------------------

Art Chip(int index, SdlFonts& fonts, float ppu) {
    // One colour for each entry of kChipValues, in the same order; `index` is used unchecked and
    // must be 0 to 5.
    constexpr Rgba kColours[] = {{40, 100, 215}, {30, 150, 75},  {205, 35, 45},
                                 {40, 40, 48},   {125, 55, 170}, {235, 145, 20}};
    const float size = 0.55f, r = size / 2;
    Art art = BlankArt(size, size, ppu);
    if (!art.surface) return art;
    Painter p(*art.surface, ppu, fonts);
    const Rgba colour = kColours[index];
    const Rgba dark = Mix(colour, kBlackInk, 0.45f);
    p.Fill(Circle(r, r, r - 0.005f), dark);
    p.Fill(Circle(r, r, r - 0.02f), colour);
    // Six white marks on the edge, as on a casino chip.
    const Distance marks = [r](float x, float y) {
        // atan2 gives −π to π; adding π makes the angle non-negative, which std::fmod needs to cut
        // the circle into six equal steps.
        const float angle = std::atan2(y - r, x - r) + kPi;
        const float step = kPi / 3;
        // Negative within 0.28 radians of the middle of a step, so each mark takes 0.56 of the
        // step's 1.047 radians.
        const float off = std::abs(std::fmod(angle, step) - step / 2) - 0.28f;
        const float radius = std::hypot(x - r, y - r);
        const float band = std::abs(radius - (r - 0.05f)) - 0.035f;
        // Multiplying by the radius turns the angle into a length, comparable with `band`, and the
        // larger of the two is the overlap of both. At radius 0.225 in the middle of a step, band
        // is −0.035 and the other about −0.063: the result is −0.035, inside.
        return std::max(band, off * radius);
    };
    p.Fill(marks, kWhite);
    const Rgba face = Mix(colour, kWhite, 0.82f);
    p.Fill(Circle(r, r, 0.165f), face);
    p.Fill(Outline(Circle(r, r, 0.145f), 0.006f), colour);
    p.Text(std::to_string(kChipValues[index]) + "K", r, r, {.height = 0.085f, .maxWidth = 0.22f, .bold = true},
           Mix(colour, kBlackInk, 0.3f));
    return art;
}

Art Avatar(int index, SdlFonts& fonts, float ppu) {
    enum Hair { Short, Long, Bald, Bun, Spiky, Cap };
    struct Look {
        Rgba ground, skin, hair, shirt;
        Hair style;
        bool glasses, beard;
    };
    // Ten looks for the names "avatar_0" to "avatar_9"; the count given to IsPrefixed in MakeArt
    // and ArtSize must match, since `index` is not checked here.
    static constexpr Look kLooks[10] = {
        {{70, 130, 200}, {240, 200, 165}, {60, 40, 25}, {200, 60, 50}, Short, false, false},
        {{215, 120, 140}, {250, 215, 185}, {230, 180, 70}, {60, 120, 190}, Long, false, false},
        {{120, 180, 110}, {160, 110, 75}, {30, 25, 20}, {240, 200, 60}, Bald, false, true},
        {{240, 190, 90}, {235, 190, 150}, {140, 50, 30}, {90, 60, 140}, Bun, true, false},
        {{100, 90, 170}, {250, 220, 190}, {240, 120, 30}, {40, 160, 140}, Spiky, false, false},
        {{60, 160, 160}, {200, 150, 110}, {40, 30, 25}, {180, 40, 70}, Cap, false, true},
        {{190, 90, 60}, {120, 80, 55}, {20, 20, 20}, {230, 230, 230}, Long, true, false},
        {{150, 150, 160}, {245, 205, 175}, {170, 170, 175}, {70, 70, 90}, Short, true, true},
        {{230, 150, 190}, {225, 175, 135}, {90, 50, 110}, {250, 150, 60}, Bun, false, false},
        {{80, 120, 80}, {250, 225, 200}, {200, 60, 40}, {40, 80, 160}, Spiky, true, false},
    };
    const Look& look = kLooks[index];
    const float size = 1.2f, c = size / 2;
    Art art = BlankArt(size, size, ppu);
    if (!art.surface) return art;
    Painter p(*art.surface, ppu, fonts);
    const Distance disc = Circle(c, c, 0.57f);
    // Clips a shape to the round portrait, for parts such as the shirt that would stick out of it.
    auto in = [&](Distance d) { return Intersect(disc, std::move(d)); };
    p.Fill(disc, Vertical(Mix(look.ground, kWhite, 0.25f), look.ground, 0, size));
    // Long hair hangs behind the head, so it goes on before the shirt, neck and face; the fringe
    // over the forehead follows in the switch below.
    if (look.style == Long) p.Fill(in(Ellipse(c, 0.66f, 0.27f, 0.34f)), look.hair);
    p.Fill(in(Ellipse(c, 1.22f, 0.42f, 0.34f)), look.shirt);
    p.Fill(in(Box(c, 0.86f, 0.075f, 0.09f, 0.03f)), Mix(look.skin, kBlackInk, 0.12f));
    // The ears are centred on the sides of the head (0.2 from the middle, the head's half width),
    // and the head painted next covers their inner halves.
    p.Fill(Circle(c - 0.2f, 0.6f, 0.045f), look.skin);
    p.Fill(Circle(c + 0.2f, 0.6f, 0.045f), look.skin);
    p.Fill(Ellipse(c, 0.58f, 0.2f, 0.245f), look.skin);
    // The box starts at y 0.67, so only the lower part of the ellipse is left, round the chin.
    if (look.beard) p.Fill(Intersect(Ellipse(c, 0.66f, 0.2f, 0.2f), Box(c, 0.8f, 0.25f, 0.13f)), look.hair);
    switch (look.style) {
    case Short:
    case Long: p.Fill(Intersect(Ellipse(c, 0.5f, 0.22f, 0.2f), Box(c, 0.38f, 0.3f, 0.1f)), look.hair); break;
    // No hair to paint, just a faint highlight on the scalp.
    case Bald: p.Fill(Ellipse(c - 0.05f, 0.42f, 0.06f, 0.03f), Fade(kWhite, 0.35f)); break;
    case Bun:
        p.Fill(Circle(c, 0.3f, 0.08f), look.hair);
        p.Fill(Intersect(Ellipse(c, 0.5f, 0.215f, 0.2f), Box(c, 0.39f, 0.3f, 0.09f)), look.hair);
        break;
    case Spiky:
        p.Fill(Polygon({{c - 0.22f, 0.47f},
                        {c - 0.2f, 0.3f},
                        {c - 0.12f, 0.38f},
                        {c - 0.06f, 0.26f},
                        {c, 0.36f},
                        {c + 0.07f, 0.25f},
                        {c + 0.12f, 0.37f},
                        {c + 0.21f, 0.29f},
                        {c + 0.22f, 0.47f}}),
               look.hair);
        break;
    case Cap:
        // The cap takes the shirt's colour; its brim is shifted 0.1 to the right, so it looks to
        // that side.
        p.Fill(Intersect(Ellipse(c, 0.44f, 0.22f, 0.17f), Box(c, 0.36f, 0.3f, 0.1f)), look.shirt);
        p.Fill(Box(c + 0.1f, 0.44f, 0.2f, 0.025f, 0.02f), Mix(look.shirt, kBlackInk, 0.3f));
        break;
    }
    // Eyes, brows and a smile.
    for (float side : {-1.0f, 1.0f}) {
        p.Fill(Circle(c + side * 0.075f, 0.57f, 0.022f), kBlackInk);
        p.Fill(Segment(c + side * 0.05f, 0.515f, c + side * 0.11f, 0.51f, 0.01f), Mix(look.hair, kBlackInk, 0.3f));
    }
    // The box starts at y 0.67 and keeps the bottom arc of the ring as the smile.
    p.Fill(Intersect(Outline(Circle(c, 0.62f, 0.085f), 0.012f), Box(c, 0.7f, 0.1f, 0.03f)), Rgba{150, 50, 50});
    if (look.glasses) {
        for (float side : {-1.0f, 1.0f})
            p.Fill(Outline(Circle(c + side * 0.075f, 0.57f, 0.052f), 0.01f), Rgba{30, 30, 30});
        // The lenses are centred 0.075 from the middle with a radius of 0.052, so their inner
        // edges are at 0.023, where the bridge starts and ends.
        p.Fill(Segment(c - 0.023f, 0.565f, c + 0.023f, 0.565f, 0.008f), Rgba{30, 30, 30});
    }
    // The rim goes on last, over the edges of the shirt and hair clipped to the disc.
    p.Fill(Outline(disc, 0.015f), Fade(kWhite, 0.9f));
    return art;
}

Art Dealer(SdlFonts& fonts, float ppu) {
    const float size = 0.6f, c = size / 2;
    Art art = BlankArt(size, size, ppu);
    if (!art.surface) return art;
    Painter p(*art.surface, ppu, fonts);
    p.Fill(Circle(c, c, c - 0.005f), Rgba{150, 150, 150});
    p.Fill(Circle(c, c, c - 0.02f), Vertical({255, 255, 255}, {225, 225, 220}, 0, size));
    p.Fill(Outline(Circle(c, c, 0.22f), 0.012f), kRedInk);
    p.Text("D", c, c, {.height = 0.22f, .bold = true}, kBlackInk);
    return art;
}

// The turn lies beside a seat's cards, on whichever side faces the middle: a badge that reads the
// same from either side rather than a frame around something.
Art Turn(SdlFonts& fonts, float ppu) {
    const float w = 1.9f, h = 0.75f;
    Art art = BlankArt(w, h, ppu);
    if (!art.surface) return art;
    Painter p(*art.surface, ppu, fonts);
    // A corner radius equal to the half height makes the ends full half circles. The pill stops
    // 0.09 short of the picture's sides, which leaves the glow room to fade out.
    const Distance pill = Box(w / 2, h / 2, 0.86f, 0.28f, 0.28f);
    // Painted before the pill, which then covers all but the glow outside it.
    p.Glow(pill, Rgba{255, 210, 60, 200}, 0.05f);
    p.Fill(pill, Vertical({255, 226, 110}, {230, 170, 40}, 0.05f, h - 0.05f));
    p.Fill(Outline(pill, 0.015f), Rgba{140, 90, 10});
    p.Text("LƯỢT", w / 2, h / 2, {.height = 0.3f, .bold = true}, Rgba{70, 40, 5});
    return art;
}

// A loudspeaker with sound waves, or crossed out when muted.
Art Speaker(bool on, SdlFonts& fonts, float ppu) {
    const float size = 0.8f;
    Art art = BlankArt(size, size, ppu);
    if (!art.surface) return art;
    Painter p(*art.surface, ppu, fonts);
    p.Fill(Box(size / 2, size / 2, 0.38f, 0.38f, 0.12f), Rgba{20, 60, 42, 235});
    p.Fill(Outline(Box(size / 2, size / 2, 0.38f, 0.38f, 0.12f), 0.012f), kGold);
    const Rgba ink{245, 240, 225};
    const Distance body =
        Union(Box(0.24f, 0.4f, 0.06f, 0.08f), Polygon({{0.26f, 0.32f}, {0.42f, 0.2f}, {0.42f, 0.6f}, {0.26f, 0.48f}}));
    p.Fill(body, ink);
    if (on) {
        for (const float radius : {0.1f, 0.18f}) {
            // The box starts at x 0.48, right of the rings' centre at 0.44, so only the arcs
            // facing away from the speaker remain.
            const Distance wave =
                Intersect(Outline(Circle(0.44f, 0.4f, radius), 0.022f), Box(0.64f, 0.4f, 0.16f, 0.3f));
            p.Fill(wave, ink);
        }
    } else {
        const Rgba red{235, 80, 70};
        p.Fill(Segment(0.5f, 0.3f, 0.66f, 0.5f, 0.03f), red);
        p.Fill(Segment(0.5f, 0.5f, 0.66f, 0.3f, 0.03f), red);
    }
    return art;
}

Art Round(int stage, SdlFonts& fonts, float ppu) {
    // One colour for each stage from 0 to 4, matching the count of 5 given with "vong_"; `stage`
    // is not checked here.
    constexpr Rgba kStage[] = {{150, 150, 160}, {70, 200, 110}, {70, 160, 240}, {245, 150, 50}, {250, 210, 60}};
    const float w = 1.0f, h = 0.5f;
    Art art = BlankArt(w, h, ppu);
    if (!art.surface) return art;
    Painter p(*art.surface, ppu, fonts);
    const Rgba colour = kStage[stage];
    const Distance pill = Box(w / 2, h / 2, 0.48f, 0.22f, 0.22f);
    p.Fill(pill, Rgba{18, 22, 30, 215});
    p.Fill(Outline(pill, 0.015f), colour);
    for (int i = 0; i < 4; ++i) {
        const Distance pip = Circle(0.2f + i * 0.2f, h / 2, 0.07f);
        // As many pips are filled as the stage says, from the left: stage 2 gives two filled and
        // two hollow, stage 0 four hollow ones.
        if (i < stage)
            p.Fill(pip, colour);
        else
            p.Fill(Outline(pip, 0.012f), Fade(colour, 0.6f));
    }
    return art;
}

// The corners alternate between the outer and the inner radius, so five points make ten corners 36
// degrees apart. Starting at −π/2 puts the first tip at the top, as y grows downward; `turn`
// rotates the star in radians.
Distance Star(float cx, float cy, float outer, float inner, int points, float turn = 0) {
    std::vector<SDL_FPoint> corners;
    for (int i = 0; i < points * 2; ++i) {
        const float angle = turn - kPi / 2 + i * kPi / points;
        const float radius = i % 2 == 0 ? outer : inner;
        corners.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return Polygon(std::move(corners));
}

Art Win(SdlFonts& fonts, float ppu) {
    const float w = 2.0f, h = 0.8f;
    Art art = BlankArt(w, h, ppu);
    if (!art.surface) return art;
    Painter p(*art.surface, ppu, fonts);
    const Distance ribbon = Box(w / 2, h / 2, 0.95f, 0.3f, 0.13f);
    p.Glow(ribbon, Rgba{255, 220, 90, 160}, 0.025f);
    p.Fill(ribbon, Vertical({255, 232, 120}, {215, 145, 25}, 0.1f, 0.7f));
    p.Fill(Outline(Box(w / 2, h / 2, 0.88f, 0.24f, 0.09f), 0.01f), Rgba{150, 90, 10});
    for (float x : {0.24f, w - 0.24f})
        p.Fill(Star(x, h / 2, 0.13f, 0.055f, 5), Rgba{255, 250, 225});
    // A width of 1.2 round the centre reaches from x 0.4 to 1.6, just clear of the stars, whose
    // tips come no nearer than 0.37 and 1.63.
    p.Text("THẮNG", w / 2, h / 2, {.height = 0.3f, .maxWidth = 1.2f, .bold = true}, Rgba{140, 20, 20});
    return art;
}

Art Firework(SdlFonts& fonts, float ppu) {
    constexpr Rgba kSparks[] = {{255, 90, 80}, {255, 210, 70}, {120, 220, 255}, {255, 140, 230}, {150, 255, 130}};
    const float size = 1.5f, c = size / 2;
    Art art = BlankArt(size, size, ppu);
    if (!art.surface) return art;
    Painter p(*art.surface, ppu, fonts);
    constexpr int kRays = 16;
    for (int i = 0; i < kRays; ++i) {
        const float angle = i * 2 * kPi / kRays;
        // Long and short rays alternate. The longest ends at 0.62 and its spark at 0.62 + 0.04 +
        // 0.035 = 0.695 from the centre, inside the picture's half size of 0.75.
        const float reach = i % 2 == 0 ? 0.62f : 0.48f;
        const float dx = std::cos(angle), dy = std::sin(angle);
        const Rgba colour = kSparks[i % 5];
        // Each ray grows more opaque outward: at its start, 0.12 from the centre, a long ray has
        // 0.35 + 0.65 · 0.12 / 0.62, about 0.48 of its colour's opacity, and the full amount at
        // 0.62.
        p.Fill(Segment(c + dx * 0.12f, c + dy * 0.12f, c + dx * reach, c + dy * reach, 0.022f),
               [=](float x, float y) { return Fade(colour, 0.35f + 0.65f * std::hypot(x - c, y - c) / reach); });
        p.Fill(Circle(c + dx * (reach + 0.04f), c + dy * (reach + 0.04f), 0.035f), colour);
    }
    p.Glow(Circle(c, c, 0.07f), Rgba{255, 240, 180, 220}, 0.06f);
    p.Fill(Circle(c, c, 0.07f), Rgba{255, 250, 230});
    return art;
}

Art Sparkle(SdlFonts& fonts, float ppu) {
    const float size = 0.4f, c = size / 2;
    Art art = BlankArt(size, size, ppu);
    if (!art.surface) return art;
    Painter p(*art.surface, ppu, fonts);
    p.Glow(Circle(c, c, 0.03f), Rgba{255, 240, 170, 200}, 0.04f);
    // An inner radius of less than a quarter of the outer one makes four thin spikes.
    p.Fill(Star(c, c, 0.19f, 0.045f, 4), Rgba{255, 250, 215});
    return art;
}

Art Logo(SdlFonts& fonts, float ppu) {
    const float w = 5.0f, h = 1.8f;
    Art art = BlankArt(w, h, ppu);
    if (!art.surface) return art;
    Painter p(*art.surface, ppu, fonts);
    const Distance plate = Box(w / 2, h / 2, 2.45f, 0.85f, 0.3f);
    p.Fill(plate, Vertical({18, 70, 46, 240}, {6, 32, 22, 240}, 0, h));
    p.Fill(Outline(plate, 0.035f), kGold);
    p.Fill(Outline(Box(w / 2, h / 2, 2.33f, 0.73f, 0.22f), 0.01f), Fade(kGold, 0.6f));
    // The gradient covers exactly the text's height of 0.72 about y 0.7: 0.34 to 1.06.
    p.Text("POKER", w / 2, 0.7f,
           {.height = 0.72f, .maxWidth = 3.9f, .bold = true, .outline = 0.035f, .outlineColour = {60, 30, 0, 230}},
           Vertical({255, 240, 160}, {215, 145, 35}, 0.34f, 1.06f));
    const std::string_view suits[] = {"♠", "♥", "♦", "♣"};
    for (int i = 0; i < 4; ++i) {
        // Subtracting 1.5 centres the four suits on the logo: offsets of −1.5, −0.5, 0.5 and 1.5
        // steps of 0.55.
        const float x = w / 2 + (i - 1.5f) * 0.55f;
        p.Fill(Circle(x, 1.42f, 0.17f), Rgba{250, 250, 245});
        // Positions 1 and 2 of `suits` are the hearts and diamonds, so reordering that list means
        // changing this test.
        p.Text(suits[i], x, 1.42f, {.height = 0.2f}, i == 1 || i == 2 ? kRedInk : kBlackInk);
    }
    return art;
}

Art Table(SdlFonts& fonts, float ppu) {
    const float w = 22.0f, h = 11.5f, cx = w / 2, cy = h / 2;
    Art art = BlankArt(w, h, ppu);
    if (!art.surface) return art;
    Painter p(*art.surface, ppu, fonts);
    const Distance rail = Box(cx, cy, 10.85f, 5.6f, 5.6f);
    // The felt is 0.85 smaller than the rail on each side (10.85 − 10.0 and 5.6 − 4.75). The hole
    // cut in the rail below is 0.1 smaller again than the felt, so the felt painted over it leaves
    // no gap at the seam.
    const Distance felt = Box(cx, cy, 10.0f, 4.75f, 4.75f);
    p.Glow(rail, Rgba{0, 0, 0, 140}, 0.06f);
    // Only the band the felt leaves uncovered.
    p.Fill(Subtract(rail, Box(cx, cy, 9.9f, 4.65f, 4.65f)), [&](float x, float y) {
        // Leather lit from above: lighter toward the rail's top edge.
        const float along = std::clamp(-felt(x, y) / 0.85f, 0.0f, 1.0f);
        return Mix(Mix(Rgba{92, 52, 30}, Rgba{48, 24, 14}, along), Rgba{60, 32, 18}, y / h * 0.6f);
    });
    p.Fill(Outline(Box(cx, cy, 10.07f, 4.82f, 4.82f), 0.06f), Rgba{205, 165, 75});
    p.Fill(felt, [&](float x, float y) {
        // Dividing by the felt's half width and half height makes the light an ellipse of the
        // table's shape: the mix is 0 at the centre and reaches 0.85 at the ends of both axes.
        const float dx = (x - cx) / 10.0f, dy = (y - cy) / 4.75f;
        return Mix(Rgba{34, 130, 74}, Rgba{14, 78, 44}, std::hypot(dx, dy) * 0.85f);
    });
    p.Fill(Outline(Box(cx, cy, 8.3f, 3.35f, 3.35f), 0.025f), Rgba{255, 255, 255, 55});
    return art;
}

Art Knob(SdlFonts& fonts, float ppu) {
    const float size = 0.5f, c = size / 2;
    Art art = BlankArt(size, size, ppu);
    if (!art.surface) return art;
    Painter p(*art.surface, ppu, fonts);
    // The shadow is centred 0.015 lower than the knob, so it shows more below it, as under light
    // from above.
    p.Glow(Circle(c, c + 0.015f, 0.2f), Rgba{0, 0, 0, 110}, 0.02f);
    p.Fill(Circle(c, c, 0.2f), Rgba{130, 130, 130});
    p.Fill(Circle(c, c, 0.185f), Vertical({255, 255, 255}, {215, 215, 210}, 0.05f, 0.45f));
    return art;
}

// The picture for a name that nothing else recognises: a flat tile whose colour comes from the
// name, so different names can usually be told apart. It is 8 by 8 pixels whatever the resolution,
// since it has no detail to lose.
Art Plain(const std::string& name) {
    Art art{NewSurface(8, 8), 1, 1};
    if (!art.surface) return art;
    const std::size_t hash = std::hash<std::string>{}(name);
    // Each channel takes its own bits of the hash and lies between 90 and 239, never very dark nor
    // fully bright. std::hash promises the same result only within one run, so the colour may
    // differ between runs.
    const Rgba c{static_cast<Uint8>(90 + hash % 150), static_cast<Uint8>(90 + (hash >> 8) % 150),
                 static_cast<Uint8>(90 + (hash >> 16) % 150)};
    SDL_FillRect(art.surface.get(), nullptr, SDL_MapRGBA(art.surface->format, c.r, c.g, c.b, c.a));
    return art;
}

} // namespace

// Needs no fonts or surface, so it can be asked before anything is painted. Unknown names get 1 ×
// 1, the size Plain gives them; a new picture needs its size here as well as in its own function.
Vec2 ArtSize(const std::string& name) {
    int index = 0;
    if (IsCardCode(name) || name == "back") return {kCardWidth, kCardHeight};
    if (ChipIndex(name) >= 0) return {0.55f, 0.55f};
    if (IsPrefixed(name, "avatar_", 10, index)) return {1.2f, 1.2f};
    if (IsPrefixed(name, "vong_", 5, index)) return {1.0f, 0.5f};
    if (name == "dealer") return {0.6f, 0.6f};
    if (name == "turn") return {1.9f, 0.75f};
    if (name == "sound_on" || name == "sound_off") return {0.8f, 0.8f};
    if (name == "win") return {2.0f, 0.8f};
    if (name == "firework") return {1.5f, 1.5f};
    if (name == "sparkle") return {0.4f, 0.4f};
    if (name == "logo") return {5.0f, 1.8f};
    if (name == "table") return {22.0f, 11.5f};
    if (name == kKnobArt) return {0.5f, 0.5f};
    return {1, 1};
}

Art MakeArt(const std::string& name, SdlFonts& fonts, float pixelsPerUnit) {
    // The limits bound the surfaces: the smallest picture here, 0.4 units, still gets 2 pixels at
    // 4 a unit, while the table at 400 is 8800 × 4600 pixels, about 162 million bytes.
    const float ppu = std::clamp(pixelsPerUnit, 4.0f, 400.0f);
    int index = 0;
    // This test also guards Face, which parses the name as a number and a suit without checking it
    // again.
    if (IsCardCode(name)) return Face(name, fonts, ppu);
    if (name == "back") return Back(fonts, ppu);
    if (const int chip = ChipIndex(name); chip >= 0) return Chip(chip, fonts, ppu);
    if (IsPrefixed(name, "avatar_", 10, index)) return Avatar(index, fonts, ppu);
    if (IsPrefixed(name, "vong_", 5, index)) return Round(index, fonts, ppu);
    if (name == "dealer") return Dealer(fonts, ppu);
    if (name == "turn") return Turn(fonts, ppu);
    if (name == "sound_on") return Speaker(true, fonts, ppu);
    if (name == "sound_off") return Speaker(false, fonts, ppu);
    if (name == "win") return Win(fonts, ppu);
    if (name == "firework") return Firework(fonts, ppu);
    if (name == "sparkle") return Sparkle(fonts, ppu);
    if (name == "logo") return Logo(fonts, ppu);
    if (name == "table") return Table(fonts, ppu);
    if (name == kKnobArt) return Knob(fonts, ppu);
    return Plain(name);
}
