#include "platform/sdl/SdlFonts.h"

#include <algorithm>
#include <string>

#include "platform/util/Log.h"

SdlFonts::~SdlFonts() {
    for (auto& [size, font] : open_)
        TTF_CloseFont(font);
}

TTF_Font* SdlFonts::At(int pixels) {
    pixels = std::max(pixels, 1);
    if (auto found = open_.find(pixels); found != open_.end()) return found->second;
    if (failed_) return nullptr;
    TTF_Font* font = TTF_OpenFont(path_, pixels);
    if (!font) {
        failed_ = true;
        LogError(std::string("Window: the font ") + path_ + " did not open (" + TTF_GetError() + "); texts stay blank");
        return nullptr;
    }
    open_.emplace(pixels, font);
    return font;
}
