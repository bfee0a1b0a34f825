#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Sprite.h"
#include "platform/sdl/SdlArt.h"
#include "platform/util/Log.h"

namespace {

constexpr SDL_Color kFelt{12, 84, 52, 255};

// Active objects depth first in sibling order: the order in which later ones draw on top.
void CollectActive(const GameObject& object, std::vector<const GameObject*>& into) {
    if (!object.activeSelf()) return;
    into.push_back(&object);
    for (int i = 0; i < object.ChildCount(); ++i)
        CollectActive(*object.GetChild(i), into);
}

std::vector<const GameObject*> ActiveObjects(const Engine& engine) {
    std::vector<const GameObject*> objects;
    for (const GameObject* root : engine.Roots())
        CollectActive(*root, objects);
    return objects;
}

Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

template <class T> const T* Enabled(const GameObject& object) {
    const T* found = object.GetComponent<T>();
    return found && found->enabled ? found : nullptr;
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::vector<std::string> drawLayers)
    : renderer_(renderer), drawLayers_(std::move(drawLayers)) {
    SDL_RenderGetLogicalSize(renderer_, &width_, &height_);
    if (width_ <= 0 || height_ <= 0) SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    SurfacePtr white(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    if (white) {
        SDL_FillRect(white.get(), nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
        white_ = Upload(white.get(), 1, 1);
    }
}

SdlRenderer::~SdlRenderer() = default;

SdlRenderer::View SdlRenderer::WorldView(float cameraHalfHeight) const {
    const float halfHeight = cameraHalfHeight > 0 ? cameraHalfHeight : kCanvasHalfHeight;
    return {width_ / 2.0f, height_ / 2.0f, height_ / (2 * halfHeight)};
}

SdlRenderer::View SdlRenderer::CanvasView() const { return WorldView(kCanvasHalfHeight); }

SdlRenderer::Texture SdlRenderer::Upload(SDL_Surface* surface, float width, float height) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture) {
        LogError(std::string("Window: a texture was not made: ") + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return {std::shared_ptr<SDL_Texture>(texture, SDL_DestroyTexture), width, height};
}

SdlRenderer::Texture SdlRenderer::SpriteTexture(const Sprite& sprite) {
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
    auto found = art_.find(sprite.name);
    if (found != art_.end()) return found->second;
    Art art = MakeArt(sprite.name, fonts_);
    Texture texture = art.surface ? Upload(art.surface.get(), art.width, art.height) : Texture{};
    art_.emplace(sprite.name, texture);
    return texture;
}

SdlRenderer::Texture SdlRenderer::TextTexture(const std::string& text, int pixels) {
    TextEntry& entry = texts_[{pixels, text}];
    entry.used = true;
    // A text that could not be made (no font, too long for a texture) is not tried again every frame.
    if (entry.tried) return entry.texture;
    entry.tried = true;
    TTF_Font* font = fonts_.At(pixels);
    if (!font) return {};
    SurfacePtr surface(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}), SDL_FreeSurface);
    if (!surface) return {};
    // Sized in canvas units, so texts scale with the rest of the UI.
    const float perUnit = CanvasView().pixelsPerUnit;
    entry.texture = Upload(surface.get(), surface->w / perUnit, surface->h / perUnit);
    return entry.texture;
}

void SdlRenderer::DrawQuad(const Texture& texture, const View& view, const GameObject& object, Vec2 size, Vec2 pivot,
                           Color color) {
    if (!texture.texture || color.a <= 0) return;
    const Vec3 scale = object.worldScale();
    const float width = size.x * std::abs(scale.x) * view.pixelsPerUnit;
    const float height = size.y * std::abs(scale.y) * view.pixelsPerUnit;
    if (width <= 0 || height <= 0) return;
    // A negative scale mirrors the picture about its pivot.
    const float pivotX = (scale.x < 0 ? 1 - pivot.x : pivot.x) * width;
    const float pivotY = (scale.y < 0 ? pivot.y : 1 - pivot.y) * height;
    const SDL_FPoint at = view.Screen(object.worldPosition());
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

void SdlRenderer::DrawWorld(const std::vector<const GameObject*>& objects, const View& view) {
    struct Entry {
        const SpriteRenderer* sprite;
        std::size_t layer;
    };
    std::vector<Entry> entries;
    for (const GameObject* object : objects) {
        const auto* sprite = Enabled<SpriteRenderer>(*object);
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
        const Texture texture = SpriteTexture(sprite);
        DrawQuad(texture, view, entry.sprite->gameObject(), {texture.width, texture.height}, sprite.pivot,
                 entry.sprite->color);
    }
}

void SdlRenderer::DrawUi(const std::vector<const GameObject*>& objects, const View& view) {
    for (const GameObject* object : objects) {
        if (const auto* image = Enabled<Image>(*object)) {
            const Texture texture = image->sprite.IsSet() ? SpriteTexture(image->sprite) : white_;
            DrawQuad(texture, view, *object, image->size, {0.5f, 0.5f}, image->color);
        }
        if (const auto* text = Enabled<Text>(*object); text && !text->text.empty()) {
            const int pixels =
                static_cast<int>(std::lround(static_cast<float>(text->fontSize) * height_ / kReferenceHeight));
            const Texture texture = TextTexture(text->text, pixels);
            DrawQuad(texture, view, *object, {texture.width, texture.height}, {0.5f, 0.5f}, text->color);
        }
    }
}

void SdlRenderer::Draw(const Engine& engine, float cameraHalfHeight) {
    for (auto& [key, entry] : texts_)
        entry.used = false;
    SDL_SetRenderDrawColor(renderer_, kFelt.r, kFelt.g, kFelt.b, kFelt.a);
    SDL_RenderClear(renderer_);
    const std::vector<const GameObject*> objects = ActiveObjects(engine);
    DrawWorld(objects, WorldView(cameraHalfHeight));
    DrawUi(objects, CanvasView());
    std::erase_if(texts_, [](const auto& entry) { return !entry.second.used; });
    std::erase_if(pictures_, [](const auto& entry) { return entry.second.picture.expired(); });
}

SdlRenderer::Box SdlRenderer::ScreenBox(const GameObject& object, const Image& image) const {
    const View view = CanvasView();
    const Vec3 scale = object.worldScale();
    const float width = image.size.x * std::abs(scale.x) * view.pixelsPerUnit;
    const float height = image.size.y * std::abs(scale.y) * view.pixelsPerUnit;
    const SDL_FPoint at = view.Screen(object.worldPosition());
    return {at.x - width / 2, at.y - height / 2, width, height};
}

SdlRenderer::Hit SdlRenderer::ControlAt(const Engine& engine, float x, float y) const {
    const std::vector<const GameObject*> objects = ActiveObjects(engine);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const auto* image = Enabled<Image>(**it);
        if (!image || !ScreenBox(**it, *image).Contains(x, y)) continue;
        Hit hit;
        for (const GameObject* node = *it; node; node = node->parent()) {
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
    const Box box = ScreenBox(slider.gameObject(), *track);
    const float along = box.width > 0 ? std::clamp((x - box.left) / box.width, 0.0f, 1.0f) : 0;
    return slider.minValue() + along * (slider.maxValue() - slider.minValue());
}
