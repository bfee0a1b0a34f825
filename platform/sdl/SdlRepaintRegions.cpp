// The renderer's repaint regions. On a renderer that keeps its pixels from one present to the next
// (SDL's software one) a Draw repaints only the boxes of what changed since the previous one: every
// draw call is compared with the last Draw's, and the old and new boxes of those that differ,
// appeared, went or changed places in the stacking order are redrawn, clipped to them, over a
// background texture holding the felt and the table; when they cover most of the screen, the whole
// of it is. A partial repaint leaves exactly the pixels a whole one would.
#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "platform/util/Log.h"

namespace {
constexpr SDL_Color kFelt{12, 84, 52, 255};

// Past this share of the screen one pass over it all is cheaper. Each region replays every call that
// touches it, so past this many the nearest are joined.
constexpr double kWholeScreenShare = 0.6;
constexpr std::size_t kMostRegions = 8;
// The opaque boxes a region remembers while it looks for calls they hide: the few on top hide most.
constexpr std::size_t kMostCovers = 16;
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

long long Area(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

// Asked of every call for every region as regions grow: plain comparisons, no calls into SDL.
bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}
} // namespace

std::size_t SdlRenderer::BackgroundCount(const std::vector<Command>& commands) const {
    const long long quarter = static_cast<long long>(width_) * height_ / 4;
    std::size_t count = 0;
    while (count < commands.size() && Area(commands[count].bounds) >= quarter)
        ++count;
    return count;
}

bool SdlRenderer::IsFill(const Command& command) const {
    return command.texture == white_.texture && std::fmod(command.angle, 360.0) == 0;
}

bool SdlRenderer::PlainBackground() const {
    const std::size_t count = BackgroundCount(commands_);
    return std::all_of(commands_.begin(), commands_.begin() + static_cast<std::ptrdiff_t>(count),
                       [this](const Command& command) { return IsFill(command); });
}

bool SdlRenderer::BackgroundKept() const {
    if ((!background_ && !PlainBackground()) || BackgroundCount(commands_) != backgroundCount_ ||
        backgroundCount_ > shown_.size())
        return false;
    for (std::size_t i = 0; i < backgroundCount_; ++i)
        if (commands_[i].object != shown_[i].object || commands_[i].part != shown_[i].part ||
            !commands_[i].SameDrawing(shown_[i]))
            return false;
    return true;
}

std::optional<std::size_t> SdlRenderer::ShownCalls::Find(const SdlRenderer& renderer, CallKey key) {
    const std::vector<Command>& shown = renderer.shown_;
    if (next < shown.size() && CallKey{shown[next].object, shown[next].part} == key) return next++;
    if (index.empty())
        for (std::size_t i = renderer.backgroundCount_; i < shown.size(); ++i)
            index.emplace(CallKey{shown[i].object, shown[i].part}, i);
    const auto found = index.find(key);
    if (found == index.end()) return std::nullopt;
    next = found->second + 1;
    return found->second;
}

std::vector<SDL_Rect> SdlRenderer::ChangedBoxes() const {
    ShownCalls shownCalls{backgroundCount_, {}};
    std::vector<SDL_Rect> changed;
    std::vector<bool> kept(shown_.size(), false);
    // A call drawn below one it used to lie above changes their overlap; of each such pair, the one
    // found out of order here is enough, since its box covers the overlap.
    std::size_t highestBefore = 0;
    bool anyBefore = false;
    for (std::size_t j = backgroundCount_; j < commands_.size(); ++j) {
        const Command& now = commands_[j];
        const std::optional<std::size_t> found = shownCalls.Find(*this, CallKey{now.object, now.part});
        if (!found) {
            changed.push_back(now.bounds);
            continue;
        }
        const Command& then = shown_[*found];
        kept[*found] = true;
        const bool outOfOrder = anyBefore && *found < highestBefore;
        if (!anyBefore || *found > highestBefore) highestBefore = *found;
        anyBefore = true;
        if (!now.SameDrawing(then)) {
            changed.push_back(then.bounds);
            changed.push_back(now.bounds);
        } else if (outOfOrder) {
            changed.push_back(now.bounds);
        }
    }
    for (std::size_t i = backgroundCount_; i < shown_.size(); ++i)
        if (!kept[i]) changed.push_back(shown_[i].bounds);
    return changed;
}

bool SdlRenderer::ClipsExactlyAt(std::size_t call, std::vector<signed char>& exact) const {
    if (exact[call] < 0) exact[call] = ClipsExactly(commands_[call]) ? 1 : 0;
    return exact[call] == 1;
}

void SdlRenderer::Settle(std::vector<SDL_Rect>& regions, const std::vector<Cut>& calls,
                         std::vector<signed char>& exact) const {
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < regions.size(); ++i) {
            for (std::size_t k = i + 1; k < regions.size(); ++k) {
                if (!Overlap(regions[i], regions[k])) continue;
                regions[i] = Union(regions[i], regions[k]);
                regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(k));
                grew = true;
                --k;
            }
            for (const Cut& call : calls) {
                if (!Overlap(call.bounds, regions[i]) || Inside(call.bounds, regions[i]) ||
                    ClipsExactlyAt(call.index, exact))
                    continue;
                regions[i] = Union(regions[i], call.bounds);
                grew = true;
            }
        }
    }
}

void SdlRenderer::JoinNearest(std::vector<SDL_Rect>& regions) {
    std::size_t a = 0, b = 1;
    long long least = -1;
    for (std::size_t i = 0; i < regions.size(); ++i)
        for (std::size_t k = i + 1; k < regions.size(); ++k) {
            const long long added = Area(Union(regions[i], regions[k])) - Area(regions[i]) - Area(regions[k]);
            if (least < 0 || added < least) least = added, a = i, b = k;
        }
    regions[a] = Union(regions[a], regions[b]);
    regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(b));
}

std::vector<SDL_Rect> SdlRenderer::ChangedRegions(bool whole) const {
    const SDL_Rect screen{0, 0, width_, height_};
    if (whole || !BackgroundKept()) return {screen};
    std::vector<SDL_Rect> regions;
    for (SDL_Rect rect : patched_ ? patchedBoxes_ : ChangedBoxes())
        if (SDL_IntersectRect(&rect, &screen, &rect)) regions.push_back(rect);
    std::vector<Cut> calls;
    for (std::size_t j = backgroundCount_; j < commands_.size(); ++j) {
        SDL_Rect bounds = commands_[j].bounds;
        if (SDL_IntersectRect(&bounds, &screen, &bounds)) calls.push_back({bounds, j});
    }
    std::vector<signed char> exact(commands_.size(), -1);
    Settle(regions, calls, exact);
    // Many changes far apart (a raise's chips flying from a seat): the two regions whose joining
    // adds the least area become one, until few are left.
    while (regions.size() > kMostRegions) {
        JoinNearest(regions);
        Settle(regions, calls, exact);
    }
    long long area = 0;
    for (const SDL_Rect& r : regions)
        area += Area(r);
    if (static_cast<double>(area) > kWholeScreenShare * static_cast<double>(Area(screen))) return {screen};
    return regions;
}

void SdlRenderer::BakeBackground() {
    backgroundCount_ = BackgroundCount(commands_);
    int w = 0, h = 0;
    if (background_) SDL_QueryTexture(background_.get(), nullptr, nullptr, &w, &h);
    if (w != width_ || h != height_) {
        background_.reset(
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width_, height_));
        if (!background_) {
            LogError(std::string("Window: no texture for the background: ") + SDL_GetError());
            return;
        }
    }
    SDL_SetRenderTarget(renderer_, background_.get());
    SDL_SetRenderDrawColor(renderer_, kFelt.r, kFelt.g, kFelt.b, kFelt.a);
    SDL_RenderClear(renderer_);
    for (std::size_t i = 0; i < backgroundCount_; ++i)
        Copy(commands_[i]);
    SDL_SetRenderTarget(renderer_, nullptr);
}

void SdlRenderer::Uncovered(const SDL_Rect& region, std::vector<SDL_Rect>& clips) const {
    clips.assign(commands_.size() - backgroundCount_, SDL_Rect{});
    // Top down: what the opaque calls above have covered so far. A call under one is drawn only
    // where it shows, cut to a smaller box where that leaves exactly its pixels (the deck's cards,
    // each a fraction of a pixel beside the next, show only a sliver).
    std::vector<SDL_Rect> covers;
    for (std::size_t i = commands_.size(); i-- > backgroundCount_;) {
        const Command& command = commands_[i];
        SDL_Rect shows;
        if (!SDL_IntersectRect(&command.bounds, &region, &shows)) continue;
        bool hidden = false;
        std::optional<bool> cuts;
        for (const SDL_Rect& cover : covers) {
            if (!Overlap(shows, cover)) continue;
            if (Inside(shows, cover)) {
                hidden = true;
                break;
            }
            const int right = shows.x + shows.w, bottom = shows.y + shows.h;
            const int coverRight = cover.x + cover.w, coverBottom = cover.y + cover.h;
            const bool spansRows = cover.y <= shows.y && coverBottom >= bottom;
            const bool spansColumns = cover.x <= shows.x && coverRight >= right;
            if (!spansRows && !spansColumns) continue;
            if (!cuts) cuts = ClipsExactly(command);
            if (!*cuts) continue;
            if (spansRows && cover.x <= shows.x) {
                shows.w = right - coverRight, shows.x = coverRight;
            } else if (spansRows && coverRight >= right) {
                shows.w = cover.x - shows.x;
            } else if (spansColumns && cover.y <= shows.y) {
                shows.h = bottom - coverBottom, shows.y = coverBottom;
            } else if (spansColumns && coverBottom >= bottom) {
                shows.h = cover.y - shows.y;
            }
        }
        if (hidden) continue;
        clips[i - backgroundCount_] = shows;
        SDL_Rect covered;
        if (covers.size() < kMostCovers && SDL_IntersectRect(&command.cover, &region, &covered))
            covers.push_back(covered);
    }
}

void SdlRenderer::Replay(const std::vector<SDL_Rect>& regions) {
    const SDL_Rect screen{0, 0, width_, height_};
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    repainted_.clear();
    repaintedWhole_ = regions.size() == 1 && SDL_RectEquals(&regions.front(), &screen);
    std::vector<SDL_Rect> clips;
    for (const SDL_Rect& region : regions) {
        repainted_.push_back({region.x + viewport.x, region.y + viewport.y, region.w, region.h});
        const bool all = SDL_RectEquals(&region, &screen);
        if (all) {
            // Black bars where the window's shape leaves the logical screen.
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        }
        // What a region cuts leaves exactly the pixels a whole copy would: the region grew over
        // every copy that would not.
        SDL_RenderSetClipRect(renderer_, &region);
        if (background_) {
            SDL_RenderCopy(renderer_, background_.get(), &region, &region);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, kFelt.r, kFelt.g, kFelt.b, kFelt.a);
            SDL_RenderFillRect(renderer_, &region);
            for (std::size_t i = 0; i < backgroundCount_; ++i)
                Copy(commands_[i]);
        }
        Uncovered(region, clips);
        for (std::size_t i = backgroundCount_; i < commands_.size(); ++i) {
            const SDL_Rect& clip = clips[i - backgroundCount_];
            if (clip.w <= 0) continue;
            const bool cut = !SDL_RectEquals(&clip, &region);
            if (cut) SDL_RenderSetClipRect(renderer_, &clip);
            Copy(commands_[i]);
            if (cut) SDL_RenderSetClipRect(renderer_, &region);
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

long long SdlRenderer::RepaintedPixels() const {
    long long pixels = 0;
    for (const SDL_Rect& region : repainted_)
        pixels += Area(region);
    return pixels;
}
