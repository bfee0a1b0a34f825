#include "platform/sdl/SdlPaint.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <SDL_ttf.h>

namespace {

Uint8 Byte(float value) { return static_cast<Uint8>(std::clamp(value, 0.0f, 255.0f) + 0.5f); }

using Glyphs = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The rendered text as 8-bit coverage, so placing it needs no knowledge of SDL_ttf's format.
struct Coverage {
    int width = 0, height = 0;
    std::vector<Uint8> alpha;
    SDL_Rect ink{0, 0, 0, 0}; // the pixels with any coverage
};

Coverage Render(TTF_Font* font, std::string_view text) {
    Coverage out;
    if (!font) return out;
    Glyphs glyphs(TTF_RenderUTF8_Blended(font, std::string(text).c_str(), SDL_Color{255, 255, 255, 255}),
                  SDL_FreeSurface);
    if (!glyphs) return out;
    Glyphs argb(SDL_ConvertSurfaceFormat(glyphs.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!argb) return out;
    out.width = argb->w;
    out.height = argb->h;
    out.alpha.resize(static_cast<std::size_t>(out.width) * out.height);
    int left = out.width, top = out.height, right = -1, bottom = -1;
    for (int y = 0; y < out.height; ++y) {
        const auto* row = static_cast<const Uint8*>(argb->pixels) + y * argb->pitch;
        for (int x = 0; x < out.width; ++x) {
            const Uint8 a = row[x * 4 + 3];
            out.alpha[static_cast<std::size_t>(y) * out.width + x] = a;
            if (a == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right >= 0) out.ink = {left, top, right - left + 1, bottom - top + 1};
    return out;
}

// The most coverage within `radius` pixels of each pixel: the ink grown by a disk. Each row of the
// disk is a run as wide as the circle there, so the ink is first grown sideways by every run
// width, and a pixel then takes the most of one run per row instead of every pixel of the disk.
class Rim {
public:
    Rim() = default;
    template <class CoverageAt>
    Rim(const CoverageAt& coverageAt, int width, int height, int radius)
        : radius_(radius), width_(width + 2 * radius), height_(height + 2 * radius) {
        const auto size = static_cast<std::size_t>(width_) * height_;
        // grown_[k]: the most coverage within k pixels sideways, over the padded box.
        grown_.assign(static_cast<std::size_t>(radius) + 1, std::vector<float>(size, 0.0f));
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                grown_[0][Index(x, y)] = coverageAt(x - radius, y - radius);
        for (int k = 1; k <= radius; ++k)
            for (int y = 0; y < height_; ++y)
                for (int x = 0; x < width_; ++x) {
                    float most = grown_[k - 1][Index(x, y)];
                    if (x > 0) most = std::max(most, grown_[k - 1][Index(x - 1, y)]);
                    if (x + 1 < width_) most = std::max(most, grown_[k - 1][Index(x + 1, y)]);
                    grown_[k][Index(x, y)] = most;
                }
        for (int dy = -radius; dy <= radius; ++dy)
            runs_.push_back(static_cast<int>(std::sqrt(static_cast<float>(radius * radius - dy * dy)) + 1e-4f));
    }

    // At ink pixel (x, y), which may lie up to the radius outside the ink's box.
    float At(int x, int y) const {
        float most = 0;
        for (int dy = -radius_; dy <= radius_; ++dy) {
            const int row = y + dy + radius_;
            if (row < 0 || row >= height_) continue;
            most = std::max(most, grown_[static_cast<std::size_t>(runs_[static_cast<std::size_t>(dy + radius_)])]
                                        [Index(x + radius_, row)]);
        }
        return most;
    }

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

    int radius_ = 0, width_ = 0, height_ = 0;
    std::vector<std::vector<float>> grown_;
    std::vector<int> runs_; // half the width of the disk's row, top row first
};

template <class Pixel>
void Tiles(float ppu, int left, int top, int right, int bottom, const Distance& shape, float reach, Pixel&& pixel) {
    // Visits the pixels of the box that lie within `reach` of the shape (or inside it), saying
    // which lie surely inside. A big shape is mostly far from its edge: one distance at a tile's centre tells whether
    // the whole tile lies outside (skipped) or deep inside (no edge to smooth). The margin allows for the shapes whose
    // distance is only close to true away from the edge.
    constexpr int kTile = 8;
    const float margin = (kTile * 0.7072f * 1.5f + 1) / ppu;
    for (int ty = top; ty < bottom; ty += kTile)
        for (int tx = left; tx < right; tx += kTile) {
            const int tr = std::min(tx + kTile, right), tb = std::min(ty + kTile, bottom);
            const float d = shape((tx + tr) * 0.5f / ppu, (ty + tb) * 0.5f / ppu);
            if (d > reach + margin) continue;
            const bool inside = d < -margin;
            for (int py = ty; py < tb; ++py)
                for (int px = tx; px < tr; ++px)
                    pixel(px, py, inside);
        }
}

} // namespace

Rgba Mix(Rgba a, Rgba b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto lerp = [t](Uint8 x, Uint8 y) { return Byte(x + (y - x) * t); };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

Rgba Fade(Rgba c, float alpha) { return {c.r, c.g, c.b, Byte(c.a * std::clamp(alpha, 0.0f, 1.0f))}; }

namespace shape {

Distance Circle(float cx, float cy, float radius) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Distance Box(float cx, float cy, float halfWidth, float halfHeight, float radius) {
    radius = std::min({radius, halfWidth, halfHeight});
    return [=](float x, float y) {
        const float qx = std::abs(x - cx) - halfWidth + radius;
        const float qy = std::abs(y - cy) - halfHeight + radius;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Distance Ellipse(float cx, float cy, float rx, float ry) {
    return [=](float x, float y) {
        const float nx = (x - cx) / rx, ny = (y - cy) / ry;
        const float k = std::hypot(nx, ny);
        // The scaled distance divided by its gradient's length.
        const float gradient = std::hypot(nx / rx, ny / ry);
        return gradient > 0 ? k * (k - 1) / gradient : -std::min(rx, ry);
    };
}

Distance Segment(float ax, float ay, float bx, float by, float halfWidth) {
    return [=](float x, float y) {
        const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        const float length = dx * dx + dy * dy;
        const float h = length > 0 ? std::clamp((px * dx + py * dy) / length, 0.0f, 1.0f) : 0;
        return std::hypot(px - dx * h, py - dy * h) - halfWidth;
    };
}

Distance Polygon(std::vector<SDL_FPoint> points) {
    return [points = std::move(points)](float x, float y) {
        if (points.empty()) return 1e9f;
        float nearest = 1e30f;
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const SDL_FPoint a = points[i], b = points[j];
            const float ex = b.x - a.x, ey = b.y - a.y, wx = x - a.x, wy = y - a.y;
            const float length = ex * ex + ey * ey;
            const float h = length > 0 ? std::clamp((wx * ex + wy * ey) / length, 0.0f, 1.0f) : 0;
            nearest = std::min(nearest, std::hypot(wx - ex * h, wy - ey * h));
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside ? -nearest : nearest;
    };
}

Distance Union(Distance a, Distance b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Distance Intersect(Distance a, Distance b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Distance Subtract(Distance a, Distance b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Distance Outline(Distance a, float halfWidth) {
    return [a = std::move(a), halfWidth](float x, float y) { return std::abs(a(x, y)) - halfWidth; };
}

} // namespace shape

Painter::Painter(SDL_Surface& target, float pixelsPerUnit, SdlFonts& fonts)
    : target_(target), ppu_(pixelsPerUnit), fonts_(fonts) {}

void Painter::Blend(int x, int y, Rgba c, float coverage) {
    const float sa = c.a / 255.0f * coverage;
    if (sa <= 0) return;
    Uint8* p = static_cast<Uint8*>(target_.pixels) + y * target_.pitch + x * 4;
    if (sa >= 1) {
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        return;
    }
    const float da = p[3] / 255.0f;
    const float oa = sa + da * (1 - sa);
    // Straight alpha: a colour laid over a transparent pixel keeps its own colour at the edges.
    auto over = [&](Uint8 src, Uint8 dst) { return Byte((src * sa + dst * da * (1 - sa)) / oa); };
    p[0] = over(c.r, p[0]);
    p[1] = over(c.g, p[1]);
    p[2] = over(c.b, p[2]);
    p[3] = Byte(oa * 255);
}

void Painter::Fill(const Distance& shape, Rgba colour) {
    Fill(shape, [colour](float, float) { return colour; });
}

void Painter::Fill(const Distance& shape, const Paint& paint) { Fill(shape, paint, {0, 0, width(), height()}); }

void Painter::Fill(const Distance& shape, const Paint& paint, SDL_FRect bounds) {
    const int left = std::max(0, static_cast<int>(std::floor(bounds.x * ppu_)) - 1);
    const int top = std::max(0, static_cast<int>(std::floor(bounds.y * ppu_)) - 1);
    const int right = std::min(target_.w, static_cast<int>(std::ceil((bounds.x + bounds.w) * ppu_)) + 1);
    const int bottom = std::min(target_.h, static_cast<int>(std::ceil((bounds.y + bounds.h) * ppu_)) + 1);
    Tiles(ppu_, left, top, right, bottom, shape, 0, [&](int px, int py, bool inside) {
        const float x = (px + 0.5f) / ppu_, y = (py + 0.5f) / ppu_;
        const float coverage = inside ? 1 : std::clamp(0.5f - shape(x, y) * ppu_, 0.0f, 1.0f);
        if (coverage > 0) Blend(px, py, paint(x, y), coverage);
    });
}

void Painter::Glow(const Distance& shape, Rgba colour, float spread) {
    Tiles(ppu_, 0, 0, target_.w, target_.h, shape, spread * 3, [&](int px, int py, bool inside) {
        if (inside) return;
        const float d = shape((px + 0.5f) / ppu_, (py + 0.5f) / ppu_);
        if (d <= 0 || d > spread * 3) return;
        Blend(px, py, colour, std::exp(-d / spread) * (1 - d / (spread * 3)));
    });
}

void Painter::Text(std::string_view text, float x, float y, const TextStyle& style, Rgba colour) {
    Text(text, x, y, style, [colour](float, float) { return colour; });
}

void Painter::Text(std::string_view text, float x, float y, const TextStyle& style, const Paint& paint) {
    const float wanted = style.height * ppu_;
    if (wanted < 1 || text.empty()) return;
    // Sized by its ink, measured at a first guess and set again, since a font's pixel size says
    // little about how tall a given line's letters or a suit sign come out.
    int pixels = std::max(1, static_cast<int>(std::lround(wanted * 1.4f)));
    Coverage glyphs = Render(fonts_.At(pixels, style.bold), text);
    if (glyphs.ink.h <= 0) return;
    float scale = wanted / static_cast<float>(glyphs.ink.h);
    if (style.maxWidth > 0) scale = std::min(scale, style.maxWidth * ppu_ / static_cast<float>(glyphs.ink.w));
    const int better = std::max(1, static_cast<int>(std::lround(pixels * scale)));
    if (better != pixels) glyphs = Render(fonts_.At(better, style.bold), text);
    if (glyphs.ink.h <= 0) return;

    const SDL_Rect ink = glyphs.ink;
    const int originX = static_cast<int>(std::lround(x * ppu_ - ink.w / 2.0f));
    const int originY = static_cast<int>(std::lround(y * ppu_ - ink.h / 2.0f));
    auto coverageAt = [&](int ix, int iy) -> float {
        if (ix < 0 || iy < 0 || ix >= ink.w || iy >= ink.h) return 0;
        if (style.upsideDown) {
            ix = ink.w - 1 - ix;
            iy = ink.h - 1 - iy;
        }
        return glyphs.alpha[static_cast<std::size_t>(ink.y + iy) * glyphs.width + ink.x + ix] / 255.0f;
    };
    const int rim = static_cast<int>(std::ceil(style.outline * ppu_));
    const Rim outline = rim > 0 ? Rim(coverageAt, ink.w, ink.h, rim) : Rim();
    for (int iy = -rim; iy < ink.h + rim; ++iy)
        for (int ix = -rim; ix < ink.w + rim; ++ix) {
            const int px = originX + ix, py = originY + iy;
            if (px < 0 || py < 0 || px >= target_.w || py >= target_.h) continue;
            if (rim > 0) Blend(px, py, style.outlineColour, outline.At(ix, iy));
            const float coverage = coverageAt(ix, iy);
            if (coverage > 0) Blend(px, py, paint((px + 0.5f) / ppu_, (py + 0.5f) / ppu_), coverage);
        }
}

void Painter::MirrorTopToBottom() {
    const int half = target_.h / 2;
    for (int y = 0; y < half; ++y) {
        const auto* from = static_cast<const Uint8*>(target_.pixels) + y * target_.pitch;
        auto* to = static_cast<Uint8*>(target_.pixels) + (target_.h - 1 - y) * target_.pitch;
        for (int x = 0; x < target_.w; ++x) {
            const Uint8* p = from + (target_.w - 1 - x) * 4;
            std::copy(p, p + 4, to + x * 4);
        }
    }
}
