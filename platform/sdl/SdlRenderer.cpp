#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Sprite.h"
#include "platform/sdl/SdlArt.h"
#include "platform/util/Log.h"

namespace {

constexpr SDL_Color kFelt{12, 84, 52, 255};

// Active objects depth first in sibling order: the order in which later ones draw on top. A
// button's state shades it and everything under it.
template <class Drawn>
void CollectActive(const GameObject& object, const GameObject* pressed, float shade, std::vector<Drawn>& into) {
    if (!object.activeSelf()) return;
    if (const auto* button = object.GetComponent<Button>()) {
        if (!button->interactable || !button->enabled)
            shade = std::min(shade, SdlRenderer::kDisabledShade);
        else if (&object == pressed)
            shade = std::min(shade, SdlRenderer::kPressedShade);
    } else if (const auto* slider = object.GetComponent<Slider>();
               slider && (!slider->interactable || !slider->enabled)) {
        shade = std::min(shade, SdlRenderer::kDisabledShade);
    }
    into.push_back({&object, shade});
    for (int i = 0; i < object.ChildCount(); ++i)
        CollectActive(*object.GetChild(i), pressed, shade, into);
}

template <class Drawn> std::vector<Drawn> ActiveObjects(const Engine& engine, const GameObject* pressed) {
    std::vector<Drawn> objects;
    for (const GameObject* root : engine.Roots())
        CollectActive(*root, pressed, 1.0f, objects);
    return objects;
}

Color Shaded(Color color, float shade) { return {color.r * shade, color.g * shade, color.b * shade, color.a}; }

// Art is made at densities half an octave apart, rounded up, so a sprite drawn a little larger
// than before reuses what exists and the art is never stretched by more than 1.41.
float ArtDensity(float pixelsPerUnit) {
    const float clamped = std::clamp(pixelsPerUnit, 16.0f, 256.0f);
    return std::exp2(std::ceil(std::log2(clamped) * 2 - 1e-4f) / 2);
}

// Unused text textures kept for a panel shown again, up to this many bytes of pixels.
constexpr std::size_t kHiddenTextBytes = 4u << 20;

Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

template <class T> const T* Enabled(const GameObject& object) {
    const T* found = object.GetComponent<T>();
    return found && found->enabled ? found : nullptr;
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::vector<std::string> drawLayers)
    : renderer_(renderer), drawLayers_(std::move(drawLayers)) {
    int width = 0, height = 0;
    SDL_RenderGetLogicalSize(renderer_, &width, &height);
    if (width <= 0 || height <= 0) SDL_GetRendererOutputSize(renderer_, &width, &height);
    Resize(width, height);
    SurfacePtr white(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    if (white) {
        SDL_FillRect(white.get(), nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
        white_ = Upload(white.get(), 1, 1);
    }
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::Resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

SdlRenderer::View SdlRenderer::WorldView(float cameraHalfHeight) const {
    const float halfHeight = cameraHalfHeight > 0 ? cameraHalfHeight : kDefaultCameraHalfHeight;
    return {width_ / 2.0f, height_ / 2.0f, height_ / (2 * halfHeight)};
}

SdlRenderer::View SdlRenderer::CanvasView() const {
    View view = WorldView(cameraHalfHeight_);
    view.pixelsPerUnit *= kDefaultCameraHalfHeight / kCanvasHalfHeight;
    return view;
}

SdlRenderer::Texture SdlRenderer::Upload(SDL_Surface* surface, float width, float height) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture) {
        LogError(std::string("Window: a texture was not made: ") + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return {std::shared_ptr<SDL_Texture>(texture, SDL_DestroyTexture), width, height};
}

SdlRenderer::Texture SdlRenderer::SpriteTexture(const Sprite& sprite, float pixelsPerUnit) {
    if (const Picture* picture = sprite.picture.get()) {
        auto found = pictures_.find(picture);
        if (found != pictures_.end() && found->second.picture.lock().get() == picture) return found->second.texture;
        Texture texture;
        const auto bytes = static_cast<std::size_t>(std::max(picture->width, 0)) *
                           static_cast<std::size_t>(std::max(picture->height, 0)) * 4;
        if (bytes == 0 || picture->rgba.size() != bytes) {
            // Read as it claims, such a picture would run past its pixels.
            LogError("Window: a " + std::to_string(picture->width) + "x" + std::to_string(picture->height) +
                     " picture with " + std::to_string(picture->rgba.size()) + " bytes is not drawn");
            pictures_[picture] = {sprite.picture, texture};
            return texture;
        }
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture->rgba.data()),
                                                              picture->width, picture->height, 32, picture->width * 4,
                                                              SDL_PIXELFORMAT_RGBA32),
                           SDL_FreeSurface);
        if (surface)
            texture =
                Upload(surface.get(), picture->width / kPicturePixelsPerUnit, picture->height / kPicturePixelsPerUnit);
        pictures_[picture] = {sprite.picture, texture};
        return texture;
    }
    if (sprite.name.empty()) return {};
    const float density = ArtDensity(pixelsPerUnit);
    ArtEntry& entry = art_[sprite.name];
    if (entry.pixelsPerUnit >= density) return entry.texture;
    Art art = MakeArt(sprite.name, fonts_, density);
    entry.texture = art.surface ? Upload(art.surface.get(), art.width, art.height) : Texture{};
    entry.pixelsPerUnit = density;
    return entry.texture;
}

SdlRenderer::Texture SdlRenderer::TextTexture(const std::string& text, int pixels) {
    TextEntry& entry = texts_[{pixels, text}];
    entry.lastDrawn = draws_;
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

void SdlRenderer::DrawQuad(const Texture& texture, const View& view, const GameObject& object, Vec2 size, Vec2 pivot,
                           Color color, Vec3 offset) {
    if (!texture.texture || color.a <= 0) return;
    const Vec3 scale = object.worldScale();
    const float width = size.x * std::abs(scale.x) * view.pixelsPerUnit;
    const float height = size.y * std::abs(scale.y) * view.pixelsPerUnit;
    if (width <= 0 || height <= 0) return;
    // A negative scale mirrors the picture about its pivot.
    const float pivotX = (scale.x < 0 ? 1 - pivot.x : pivot.x) * width;
    const float pivotY = (scale.y < 0 ? pivot.y : 1 - pivot.y) * height;
    const SDL_FPoint at = view.Screen(object.worldPosition() + offset);
    const SDL_FRect box{at.x - pivotX, at.y - pivotY, width, height};
    const SDL_FPoint centre{pivotX, pivotY};
    const int flip = (scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_Texture* raw = texture.texture.get();
    SDL_SetTextureColorMod(raw, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(raw, Channel(color.a));
    // The world turns counter-clockwise with y up; the screen's y runs down.
    SDL_RenderCopyExF(renderer_, raw, nullptr, &box, -object.worldRotation(), &centre,
                      static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::DrawWorld(const std::vector<Drawn>& objects, const View& view) {
    struct Entry {
        const SpriteRenderer* sprite;
        std::size_t layer;
    };
    std::vector<Entry> entries;
    for (const Drawn& drawn : objects) {
        const auto* sprite = Enabled<SpriteRenderer>(*drawn.object);
        if (!sprite || !sprite->sprite.IsSet()) continue;
        const auto layer = std::find(drawLayers_.begin(), drawLayers_.end(), sprite->sortingLayerName);
        entries.push_back({sprite, static_cast<std::size_t>(layer - drawLayers_.begin())});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.sprite->sortingOrder < b.sprite->sortingOrder;
    });
    for (const Entry& entry : entries) {
        const Sprite& sprite = entry.sprite->sprite;
        const Vec3 scale = entry.sprite->gameObject().worldScale();
        const Texture texture =
            SpriteTexture(sprite, view.pixelsPerUnit * std::max(std::abs(scale.x), std::abs(scale.y)));
        DrawQuad(texture, view, entry.sprite->gameObject(), {texture.width, texture.height}, sprite.pivot,
                 entry.sprite->color);
    }
}

void SdlRenderer::DrawUi(const std::vector<Drawn>& objects, const View& view) {
    for (const Drawn& drawn : objects) {
        const GameObject& object = *drawn.object;
        if (const auto* image = Enabled<Image>(object)) {
            Texture texture = white_;
            if (image->sprite.IsSet()) {
                // The art's own size is stretched to the box; made for the density the box asks.
                const Vec3 scale = object.worldScale();
                const Vec2 natural = image->sprite.picture ? Vec2{1, 1} : ArtSize(image->sprite.name);
                const float density =
                    view.pixelsPerUnit * std::max(std::abs(scale.x) * image->size.x / std::max(natural.x, 1e-3f),
                                                  std::abs(scale.y) * image->size.y / std::max(natural.y, 1e-3f));
                texture = SpriteTexture(image->sprite, density);
            }
            DrawQuad(texture, view, object, image->size, {0.5f, 0.5f}, Shaded(image->color, drawn.shade));
            if (const auto* slider = Enabled<Slider>(object)) DrawSlider(*slider, *image, view, drawn.shade);
        }
        if (const auto* text = Enabled<Text>(object); text && !text->text.empty()) {
            // Font sizes are pixels of the reference screen, on which a canvas unit is this many.
            constexpr float kReferencePixelsPerUnit = kReferenceHeight / (2 * kCanvasHalfHeight);
            const int pixels = static_cast<int>(
                std::lround(static_cast<float>(text->fontSize) * view.pixelsPerUnit / kReferencePixelsPerUnit));
            const Texture texture = TextTexture(text->text, pixels);
            DrawQuad(texture, view, object, {texture.width, texture.height}, {0.5f, 0.5f},
                     Shaded(text->color, drawn.shade));
        }
    }
}

namespace {
// The knob is this many times as tall as its track, and at least kKnobLeast canvas units.
constexpr float kKnobPerTrack = 2.2f;
constexpr float kKnobLeast = 0.45f;
constexpr Color kSliderLit{0.98f, 0.78f, 0.25f, 1};

float KnobSize(Vec2 track) { return std::max(track.y * kKnobPerTrack, kKnobLeast); }
} // namespace

void SdlRenderer::DrawSlider(const Slider& slider, const Image& track, const View& view, float shade) {
    const float range = slider.maxValue() - slider.minValue();
    const float along = range > 0 ? std::clamp((slider.value() - slider.minValue()) / range, 0.0f, 1.0f) : 0;
    const GameObject& object = slider.gameObject();
    const Vec3 scale = object.worldScale();
    // The lit part runs from the left end to the value, as tall as the track and a little inside it.
    const float litWidth = track.size.x * along;
    if (litWidth > 0)
        DrawQuad(white_, view, object, {litWidth, track.size.y * 0.6f}, {0.5f, 0.5f}, Shaded(kSliderLit, shade),
                 {(litWidth - track.size.x) / 2 * scale.x, 0, 0});
    const float knob = KnobSize(track.size);
    const Texture texture = SpriteTexture(Sprite{kKnobArt, nullptr, {0.5f, 0.5f}},
                                          view.pixelsPerUnit * knob / ArtSize(kKnobArt).y * std::abs(scale.y));
    DrawQuad(texture, view, object, {knob, knob}, {0.5f, 0.5f}, Shaded(Color{}, shade),
             {(along - 0.5f) * track.size.x * scale.x, 0, 0});
}

void SdlRenderer::TrimTexts() {
    // Texts shown this frame stay; of the others, the most recently shown stay up to the budget.
    std::vector<std::pair<std::uint64_t, decltype(texts_)::iterator>> hidden;
    std::size_t bytes = 0;
    for (auto it = texts_.begin(); it != texts_.end(); ++it)
        if (it->second.lastDrawn != draws_) hidden.push_back({it->second.lastDrawn, it});
    std::sort(hidden.begin(), hidden.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [when, it] : hidden) {
        int w = 0, h = 0;
        if (it->second.texture.texture) SDL_QueryTexture(it->second.texture.texture.get(), nullptr, nullptr, &w, &h);
        bytes += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        if (bytes > kHiddenTextBytes) texts_.erase(it);
    }
}

void SdlRenderer::Draw(const Engine& engine, float cameraHalfHeight, const GameObject* pressed) {
    ++draws_;
    cameraHalfHeight_ = cameraHalfHeight > 0 ? cameraHalfHeight : kDefaultCameraHalfHeight;
    // A cached text is sized in canvas units at the scale it was made at.
    if (const float perUnit = CanvasView().pixelsPerUnit; perUnit != textPixelsPerUnit_) {
        texts_.clear();
        textPixelsPerUnit_ = perUnit;
    }
    // Black bars where the window's shape leaves the logical screen, the felt on the screen itself.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, kFelt.r, kFelt.g, kFelt.b, kFelt.a);
    const SDL_Rect screen{0, 0, width_, height_};
    SDL_RenderFillRect(renderer_, &screen);
    const std::vector<Drawn> objects = ActiveObjects<Drawn>(engine, pressed);
    DrawWorld(objects, WorldView(cameraHalfHeight));
    DrawUi(objects, CanvasView());
    TrimTexts();
    std::erase_if(pictures_, [](const auto& entry) { return entry.second.picture.expired(); });
}

SdlRenderer::Box SdlRenderer::ScreenBox(const GameObject& object, Vec2 size) const {
    const View view = CanvasView();
    const Vec3 scale = object.worldScale();
    const float width = size.x * std::abs(scale.x) * view.pixelsPerUnit;
    const float height = size.y * std::abs(scale.y) * view.pixelsPerUnit;
    const SDL_FPoint at = view.Screen(object.worldPosition());
    return {at.x - width / 2, at.y - height / 2, width, height};
}

SdlRenderer::Box SdlRenderer::HitBox(const GameObject& object, const Image& image) const {
    if (!object.GetComponent<Slider>()) return ScreenBox(object, image.size);
    const float knob = KnobSize(image.size);
    return ScreenBox(object, {image.size.x + knob, std::max(image.size.y, knob)});
}

SdlRenderer::Hit SdlRenderer::ControlAt(const Engine& engine, float x, float y) const {
    const std::vector<Drawn> objects = ActiveObjects<Drawn>(engine, nullptr);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const GameObject& object = *it->object;
        const auto* image = Enabled<Image>(object);
        if (!image || !HitBox(object, *image).Contains(x, y)) continue;
        Hit hit;
        for (const GameObject* node = &object; node; node = node->parent()) {
            if (auto* button = node->GetComponent<Button>()) {
                hit.button = button;
                return hit;
            }
            if (auto* slider = node->GetComponent<Slider>()) {
                hit.slider = slider;
                hit.sliderValue = SliderValueAt(*slider, x);
                return hit;
            }
        }
        return hit;
    }
    return {};
}

float SdlRenderer::SliderValueAt(const Slider& slider, float x) const {
    const auto* track = Enabled<Image>(slider.gameObject());
    if (!track) return slider.value();
    const Box box = ScreenBox(slider.gameObject(), track->size);
    const float along = box.width > 0 ? std::clamp((x - box.left) / box.width, 0.0f, 1.0f) : 0;
    return slider.minValue() + along * (slider.maxValue() - slider.minValue());
}
