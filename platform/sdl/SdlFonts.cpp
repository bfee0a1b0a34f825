/*
 * Finds where a text's closing figures start, and opens each font weight on first use, later
 * resizing that same handle in place.
 */
#include "platform/sdl/SdlFonts.h"

#include <algorithm>
#include <string>

#include "platform/util/Log.h"

std::size_t TrailingFigures(std::string_view text) {
    if (text.find('\n') != std::string_view::npos) return text.size();
    // The space counts as a figure, so "Pot $1,200" gives 3, just past the "t", and "1,200" gives
    // 0.
    const std::size_t last = text.find_last_not_of(kFigures);
    return last == std::string_view::npos ? 0 : last + 1;
}

SdlFonts::~SdlFonts() {
    for (Open& open : weights_)
        if (open.font) TTF_CloseFont(open.font);
}

TTF_Font* SdlFonts::At(int pixels, bool bold) {
    pixels = std::max(pixels, 1);
    Open& open = weights_[bold ? 1 : 0];
    if (!open.font) {
        // One failure stops later opens of either weight; a weight already open keeps working.
        if (failed_) return nullptr;
        open.font = bold ? TTF_OpenFont(boldPath_, pixels) : nullptr;
        if (bold && !open.font) {
            open.font = TTF_OpenFont(path_, pixels);
            if (open.font) TTF_SetFontStyle(open.font, TTF_STYLE_BOLD);
        }
        if (!bold) open.font = TTF_OpenFont(path_, pixels);
        if (!open.font) {
            failed_ = true;
            LogError(std::string("Window: the font ") + path_ + " did not open (" + TTF_GetError() +
                     "); texts stay blank");
            return nullptr;
        }
        open.pixels = pixels;
    }
    // The size is recorded only on success, so after a failed resize the font keeps its old size
    // and a repeat call tries again.
    if (open.pixels != pixels && TTF_SetFontSize(open.font, pixels) == 0) open.pixels = pixels;
    return open.font;
}
