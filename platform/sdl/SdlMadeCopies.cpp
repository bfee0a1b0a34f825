// The renderer's made copies. SDL's software renderer scales (and turns) a copy through temporary
// surfaces every time it is drawn; a scaled or turned look is made once into a texture of the pixels
// it covers, shared by every copy of that look and only blended after, wherever it lands. Looks are
// kept within a budget of bytes, the least recently drawn going first, and those a tween only
// passed through are let go at once, but for a chip's few turns.
#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

namespace {
// A turned look at most this large is made at once, not only once it rests: at its size there are
// few steps of it (a flying chip), and each is drawn again and again.
constexpr std::size_t kMadeAtOnceBytes = 16u << 10;

// How often the made copies are looked over for those of freed textures, in Draws.
constexpr std::uint64_t kMadeCopySweepDraws = 60;
} // namespace

bool SdlRenderer::Resamples(const Command& command) {
    if (std::fmod(command.angle, 360.0) != 0) return true;
    int width = 0, height = 0;
    SDL_QueryTexture(command.texture.get(), nullptr, nullptr, &width, &height);
    return static_cast<int>(command.box.w) != width || static_cast<int>(command.box.h) != height;
}

std::pair<SdlRenderer::Look, SDL_Rect> SdlRenderer::Look::Of(const Command& command) {
    const bool turned = std::fmod(command.angle, 360.0) != 0;
    const SDL_Rect at = turned ? command.bounds
                               : SDL_Rect{static_cast<int>(command.box.x), static_cast<int>(command.box.y),
                                          static_cast<int>(command.box.w), static_cast<int>(command.box.h)};
    const SDL_FRect inside = turned ? SDL_FRect{command.box.x - static_cast<float>(at.x),
                                                command.box.y - static_cast<float>(at.y), command.box.w, command.box.h}
                                    : SDL_FRect{0, 0, static_cast<float>(at.w), static_cast<float>(at.h)};
    return {{command.texture.get(), inside, at.w, at.h, command.angle, command.centre, command.flip}, at};
}

bool SdlRenderer::Look::operator==(const Look& o) const {
    return source == o.source && inside.x == o.inside.x && inside.y == o.inside.y && inside.w == o.inside.w &&
           inside.h == o.inside.h && width == o.width && height == o.height && angle == o.angle &&
           centre.x == o.centre.x && centre.y == o.centre.y && flip == o.flip;
}

std::size_t SdlRenderer::Look::Hash::operator()(const Look& look) const {
    std::size_t hash = std::hash<const void*>{}(look.source);
    const auto mix = [&hash](std::size_t part) { hash = (hash ^ part) * 0x100000001b3ull; };
    for (float value : {look.inside.x, look.inside.y, look.inside.w, look.inside.h, look.centre.x, look.centre.y})
        mix(std::hash<float>{}(value));
    mix(std::hash<double>{}(look.angle));
    // Apart: a size_t is 32 bits in the browser build.
    mix(static_cast<std::size_t>(look.width));
    mix(static_cast<std::size_t>(look.height) << 2 | static_cast<std::size_t>(look.flip));
    return hash;
}

bool SdlRenderer::ClipsExactly(const Command& command) const {
    if (IsFill(command)) return true;
    if (!resampledCached_) return false;
    if (!Resamples(command)) return command.flip == 0;
    // A made copy is only blended, pixel for pixel; SDL's own resampling of a cut copy is not.
    const auto made = madeCopies_.find(Look::Of(command).first);
    return made != madeCopies_.end() && made->second.result && !made->second.source.expired();
}

void SdlRenderer::CopyResampled(const Command& command) {
    // SDL's software renderer scales a copy into a temporary surface (and turns it into another)
    // before blending it, every time: a chip in the pot, repainted because a card flew past, or the
    // whole pot sliding to the winner, would pay that in every frame. Made once into a texture of
    // the pixels it covers, a look is only blended after, wherever it lands. A turned look is drawn
    // as SDL draws it (the same pixels) until it rests, drawn in a second Draw running: chips turning
    // as they fly never rest, and making a turned copy costs SDL twice what drawing it does, unless
    // it is small: a chip's few steps are made at once and reused by every chip that flies after.
    // A scaled one is always made, since SDL scales a blended copy differently.
    const auto [look, at] = Look::Of(command);
    auto found = madeCopies_.find(look);
    if (found != madeCopies_.end() && found->second.source.expired()) {
        // A texture made where a freed one was.
        EraseMadeCopy(found);
        found = madeCopies_.end();
    }
    if (found == madeCopies_.end()) {
        found = madeCopies_.emplace(look, MadeCopy{}).first;
        found->second.source = command.texture;
        found->second.firstDrawn = draws_;
        found->second.inOrder = madeOrder_.insert(madeOrder_.end(), look);
        madeNow_.push_back(look);
    }
    MadeCopy& made = found->second;
    made.lastDrawn = draws_;
    madeOrder_.splice(madeOrder_.end(), madeOrder_, made.inOrder);
    const bool waits =
        std::fmod(command.angle, 360.0) != 0 && made.firstDrawn == draws_ &&
        static_cast<std::size_t>(look.width) * static_cast<std::size_t>(look.height) * 4 > kMadeAtOnceBytes;
    if (!made.result && (waits || !Make(made, look, command))) {
        CopyDirect(command);
        return;
    }
    SDL_Texture* raw = made.result.get();
    SDL_SetTextureColorMod(raw, command.r, command.g, command.b);
    SDL_SetTextureAlphaMod(raw, command.a);
    SDL_RenderCopy(renderer_, raw, nullptr, &at);
}

bool SdlRenderer::Make(MadeCopy& made, const Look& look, const Command& command) {
    made.result.reset(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, look.width, look.height));
    if (!made.result) return false;
    made.bytes = static_cast<std::size_t>(look.width) * static_cast<std::size_t>(look.height) * 4;
    madeCopyBytes_ += made.bytes;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_Texture* source = command.texture.get();
    SDL_SetRenderTarget(renderer_, made.result.get());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_RenderCopyExF(renderer_, source, nullptr, &look.inside, look.angle, &look.centre,
                      static_cast<SDL_RendererFlip>(look.flip));
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetTextureBlendMode(made.result.get(), SDL_BLENDMODE_BLEND);
    return true;
}

bool SdlRenderer::KeptInPassing(const Look& look, const MadeCopy& made) {
    return made.result && std::fmod(look.angle, 360.0) != 0 && made.bytes <= kMadeAtOnceBytes;
}

SdlRenderer::MadeCopyMap::iterator SdlRenderer::EraseMadeCopy(MadeCopyMap::iterator made) {
    madeCopyBytes_ -= made->second.bytes;
    madeOrder_.erase(made->second.inOrder);
    return madeCopies_.erase(made);
}

void SdlRenderer::TrimMadeCopies() {
    // Drawn in one Draw only, and not this one: a look a tween passed through.
    for (const Look& look : madeBefore_) {
        const auto made = madeCopies_.find(look);
        if (made != madeCopies_.end() && made->second.firstDrawn == made->second.lastDrawn &&
            made->second.lastDrawn != draws_ && !KeptInPassing(look, made->second))
            EraseMadeCopy(made);
    }
    madeBefore_.swap(madeNow_);
    madeNow_.clear();
    // The copy of a freed texture is never drawn again: let go now and then, without a look at every
    // copy in every Draw.
    if (draws_ % kMadeCopySweepDraws == 0)
        for (auto made = madeCopies_.begin(); made != madeCopies_.end();)
            made = made->second.source.expired() ? EraseMadeCopy(made) : std::next(made);
    // The least recently drawn go first: those not drawn for a good while, or any while the copies
    // are over their budget.
    while (!madeOrder_.empty()) {
        const auto made = madeCopies_.find(madeOrder_.front());
        if (made->second.lastDrawn + kMadeCopyKeptDraws >= draws_ && madeCopyBytes_ <= kMadeCopyBytes) break;
        EraseMadeCopy(made);
    }
}

std::size_t SdlRenderer::MadeCopies() const {
    return static_cast<std::size_t>(std::count_if(madeCopies_.begin(), madeCopies_.end(),
                                                  [](const auto& entry) { return entry.second.result != nullptr; }));
}
