#pragma once

#include <map>

#include <SDL_ttf.h>

// The game's one typeface, DejaVu Sans (it has every Vietnamese letter and the suit signs), opened
// once per pixel size. Needs TTF_Init. A missing font file is logged once and every size reads as
// null, so the window runs on without text rather than stopping.
class SdlFonts {
public:
    static constexpr const char* kPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    explicit SdlFonts(const char* path = kPath) : path_(path) {}
    ~SdlFonts();
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    // The font at `pixels` (at least 1); null when the file cannot be opened.
    TTF_Font* At(int pixels);

private:
    const char* path_;
    std::map<int, TTF_Font*> open_;
    bool failed_ = false;
};
