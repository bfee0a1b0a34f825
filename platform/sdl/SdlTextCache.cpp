// The renderer's text cache: a text's texture is made once per text and pixel size and kept while
// it is shown, with a few megabytes of recently hidden ones for a panel shown again; what a text
// measures and how it fits a width are kept beside it, and a line ending in figures (the counting
// pot) draws them from glyphs made once per size, so an amount that changes every frame needs no
// texture of its own.
#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/SdlArt.h"

namespace {
// Unused text textures kept for a panel shown again, up to this many bytes of pixels. With the made
// copies' 3 MB, a window that has played for ten minutes stays within 40 MB.
constexpr std::size_t kHiddenTextBytes = 2u << 20;
} // namespace

SdlRenderer::TextEntry& SdlRenderer::TextEntryOf(const std::string& text, int pixels) {
    auto found = texts_.find(std::pair<int, std::string_view>{pixels, text});
    if (found == texts_.end()) {
        found = texts_.emplace(std::pair{pixels, text}, TextEntry{}).first;
        textsAdded_ = true;
    }
    found->second.lastDrawn = draws_;
    return found->second;
}

int SdlRenderer::TextWidth(const std::string& text, int pixels) {
    TTF_Font* font = fonts_.At(pixels);
    if (!font) return 0;
    int widest = 0;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        // A line ending in figures is measured as it is drawn, which spares shaping it whole.
        const std::size_t figuresFrom = TrailingFigures(line);
        const Figures* figures = figuresFrom < line.size() ? FiguresAt(pixels) : nullptr;
        int width = 0, height = 0;
        if (figures)
            widest = std::max(widest, LayOutFigures(line, figuresFrom, *figures, pixels, nullptr));
        else if (TTF_SizeUTF8(font, line.c_str(), &width, &height) == 0)
            widest = std::max(widest, width);
        start = end + 1;
    }
    return widest;
}

const SdlRenderer::Fitted& SdlRenderer::FitText(const std::string& text, int pixels, int widthPixels) {
    TextEntry& entry = TextEntryOf(text, pixels);
    if (entry.fitWidth == widthPixels) return entry.fitted;
    entry.fitWidth = widthPixels;
    entry.fitted = {text, pixels};
    const int natural = TextWidth(text, pixels);
    if (natural <= widthPixels) return entry.fitted;
    // Glyphs are hinted at each size, so widths are not quite proportional: guess, then step down.
    const float leastSize =
        std::max(static_cast<float>(Text::kLeastFitSize) * textPixelsPerUnit_ / kReferencePixelsPerUnit,
                 static_cast<float>(pixels) * Text::kLeastFitShare);
    const int least = std::clamp(static_cast<int>(std::ceil(leastSize)), 1, pixels);
    int size = std::clamp(pixels * widthPixels / std::max(natural, 1), least, pixels);
    while (size > least && TextWidth(text, size) > widthPixels)
        --size;
    entry.fitted.pixels = size;
    if (TextWidth(text, size) <= widthPixels || text.find('\n') != std::string::npos) return entry.fitted;
    // The longest run of whole characters that fits with the ellipsis after it.
    static constexpr const char* kEllipsis = "…";
    std::vector<std::size_t> ends; // byte offsets just past each character
    for (std::size_t i = 1; i <= text.size(); ++i)
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
    auto cut = [&](std::size_t characters) {
        std::string kept = text.substr(0, characters ? ends[characters - 1] : 0);
        while (!kept.empty() && kept.back() == ' ')
            kept.pop_back();
        return kept + kEllipsis;
    };
    std::size_t low = 0, high = ends.size(); // `low` characters fit
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (TextWidth(cut(middle), size) <= widthPixels)
            low = middle;
        else
            high = middle - 1;
    }
    entry.fitted.text = cut(low);
    return entry.fitted;
}

SdlRenderer::Texture SdlRenderer::TextTexture(const std::string& text, int pixels) {
    TextEntry& entry = TextEntryOf(text, pixels);
    // A text that could not be made (no font, too long for a texture) is not tried again every frame.
    if (entry.tried) return entry.texture;
    entry.tried = true;
    TTF_Font* font = fonts_.At(pixels);
    if (!font) return {};
    // A line break starts a new line, each centred under the one before.
    const SDL_Color white{255, 255, 255, 255};
    SurfacePtr surface(nullptr, SDL_FreeSurface);
    if (text.find('\n') == std::string::npos) {
        surface.reset(TTF_RenderUTF8_Blended(font, text.c_str(), white));
    } else {
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
        surface.reset(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0));
    }
    if (!surface) return {};
    // Sized in canvas units, so texts scale with the rest of the UI.
    const float perUnit = CanvasView().pixelsPerUnit;
    entry.texture = Upload(surface.get(), surface->w / perUnit, surface->h / perUnit);
    return entry.texture;
}

int SdlRenderer::WordsPen(const std::string& words, char next, int pixels) {
    TextEntry& entry = TextEntryOf(words, pixels);
    if (entry.penBefore == next) return entry.pen;
    // Where the pen stands after the words: the width of the words and the next character, less
    // that character's advance (the words' last letter may reach past its own).
    entry.penBefore = next;
    entry.pen = 0;
    TTF_Font* font = fonts_.At(pixels);
    int width = 0, advance = 0;
    if (font && TTF_SizeUTF8(font, (words + next).c_str(), &width, nullptr) == 0 &&
        TTF_GlyphMetrics32(font, static_cast<unsigned char>(next), nullptr, nullptr, nullptr, nullptr, &advance) == 0)
        entry.pen = width - advance;
    return entry.pen;
}

const SdlRenderer::Figures* SdlRenderer::FiguresAt(int pixels) {
    if (const auto found = figures_.find(pixels); found != figures_.end())
        return found->second.height > 0 ? &found->second : nullptr;
    Figures& made = figures_[pixels];
    TTF_Font* font = fonts_.At(pixels);
    if (!font) return nullptr;
    for (std::size_t i = 0; i < kFigures.size(); ++i) {
        const auto figure = static_cast<Uint32>(kFigures[i]);
        // A space has no ink and no glyph to draw: only its advance counts.
        SurfacePtr glyph(figure == ' ' ? nullptr
                                       : TTF_RenderGlyph32_Blended(font, figure, SDL_Color{255, 255, 255, 255}),
                         SDL_FreeSurface);
        if (glyph) {
            made.glyphs[i] = Upload(glyph.get(), 0, 0).texture;
            made.widths[i] = glyph->w;
        }
        TTF_GlyphMetrics32(font, figure, nullptr, nullptr, nullptr, nullptr, &made.advances[i]);
        for (std::size_t j = 0; j < kFigures.size(); ++j)
            made.kerning[i][j] = TTF_GetFontKerningSizeGlyphs32(font, figure, static_cast<Uint32>(kFigures[j]));
    }
    made.height = TTF_FontHeight(font);
    return &made;
}

void SdlRenderer::TrimTexts() {
    // Texts shown this frame stay; of the others, the most recently shown stay up to the budget.
    std::vector<std::pair<std::uint64_t, decltype(texts_)::iterator>> hidden;
    std::size_t bytes = 0;
    for (auto it = texts_.begin(); it != texts_.end(); ++it)
        if (it->second.lastDrawn != draws_) hidden.push_back({it->second.lastDrawn, it});
    // An entry with no texture (a text only measured, or one that could not be made) costs nothing
    // to find again, and counting it as nothing would keep it for good.
    std::erase_if(hidden, [this](const auto& entry) {
        if (entry.second->second.texture.texture) return false;
        texts_.erase(entry.second);
        return true;
    });
    std::sort(hidden.begin(), hidden.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [when, it] : hidden) {
        int w = 0, h = 0;
        if (it->second.texture.texture) SDL_QueryTexture(it->second.texture.texture.get(), nullptr, nullptr, &w, &h);
        bytes += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        if (bytes > kHiddenTextBytes) texts_.erase(it);
    }
}
