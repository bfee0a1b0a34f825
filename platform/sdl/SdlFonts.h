#pragma once

#include <cstddef>
#include <string_view>

#include <SDL_ttf.h>

// The characters amounts are written with. DejaVu Sans sets them with no more than the kerning its
// kern table gives each pair, so a line ending in them can have them drawn glyph by glyph and look
// as the whole line set by SDL_ttf.
inline constexpr std::string_view kFigures = "0123456789,.$ ";

// Where the figures that `text` ends in begin: text.size() when it ends in none, or when it has more
// than one line.
std::size_t TrailingFigures(std::string_view text);

// The game's one typeface, DejaVu Sans (it has every Vietnamese letter and the suit signs), in its
// book and bold weights, each opened once and set to the size asked for, so the art's many sizes
// cost no more memory than one. Needs TTF_Init. A missing bold file falls
// back to the book one drawn bold; a missing book file is logged once and every size reads as null,
// so the window runs on without text rather than stopping.
class SdlFonts {
public:
    static constexpr const char* kPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    explicit SdlFonts(const char* path = kPath, const char* boldPath = kBoldPath) : path_(path), boldPath_(boldPath) {}
    ~SdlFonts();
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    // The font at `pixels` (at least 1), good until the next call; null when the file cannot be opened.
    TTF_Font* At(int pixels, bool bold = false);

private:
    const char* path_;
    const char* boldPath_;
    struct Open {
        TTF_Font* font = nullptr;
        int pixels = 0;
    };
    Open weights_[2]; // book, bold
    bool failed_ = false;
};
