#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "platform/engine/GameObject.h"
#include "platform/engine/Sprite.h"
#include "platform/sdl/SdlArt.h"
#include "platform/sdl/SdlOpaque.h"
#include "platform/util/Log.h"

namespace {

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

// The focus ring: a white band this wide (canvas units) around the focused button's box, under it;
// white stands out from the gold buttons and the dark panels alike.
constexpr float kFocusRing = 0.08f;
constexpr Color kFocusColour{1, 1, 1, 1};

// A draw call's part of its object.
enum Part : int { kSpritePart, kFocusPart, kImagePart, kSliderLitPart, kKnobPart, kTextPart };

// Scaled copies sample a pixel or so beyond their box.
constexpr int kBoundsMargin = 2;

// A turned copy is drawn at steps of a whole number of degrees that divides the circle, as coarse
// as moves the corners of its box by at most this many pixels from one step to the next: too little
// to tell apart at its size, so the last frames of a turn, easing in by hundredths of a degree,
// draw nothing new, and a small object (a chip: some 60 steps) has few looks, each made once.
constexpr double kTurnStepPixels = 2;

double TurnStep(double angle, float width, float height) {
    const double radius = 0.5 * std::hypot(width, height);
    const double widest = radius > 0 ? kTurnStepPixels / radius * 180 / 3.14159265358979323846 : 1;
    double step = 1;
    for (const double divisor : {2, 3, 4, 5, 6, 8, 9, 10, 12, 15})
        if (divisor <= widest) step = divisor;
    return std::round(angle / step) * step;
}

Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

template <class T> const T* Enabled(const GameObject& object) {
    const T* found = object.GetComponent<T>();
    return found && found->enabled ? found : nullptr;
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::vector<std::string> drawLayers)
    : renderer_(renderer), drawLayers_(std::move(drawLayers)) {
    // A GPU's back buffer is undefined after a present; the software renderer draws straight into
    // the window's own surface, which keeps every pixel.
    SDL_RendererInfo info;
    keepsPixels_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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
    repaintAll_ = true;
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
    return {std::shared_ptr<SDL_Texture>(texture, SDL_DestroyTexture),
            width,
            height,
            OpaqueCore(*surface),
            {surface->w, surface->h}};
}

SdlRenderer::Texture SdlRenderer::SpriteTexture(const std::string& name, const std::shared_ptr<const Picture>& shared,
                                                float pixelsPerUnit) {
    if (const Picture* picture = shared.get()) {
        auto found = pictures_.find(picture);
        if (found != pictures_.end() && found->second.picture.lock().get() == picture) return found->second.texture;
        Texture texture;
        const auto bytes = static_cast<std::size_t>(std::max(picture->width, 0)) *
                           static_cast<std::size_t>(std::max(picture->height, 0)) * 4;
        if (bytes == 0 || picture->rgba.size() != bytes) {
            // Read as it claims, such a picture would run past its pixels.
            LogError("Window: a " + std::to_string(picture->width) + "x" + std::to_string(picture->height) +
                     " picture with " + std::to_string(picture->rgba.size()) + " bytes is not drawn");
            pictures_[picture] = {shared, texture};
            return texture;
        }
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture->rgba.data()),
                                                              picture->width, picture->height, 32, picture->width * 4,
                                                              SDL_PIXELFORMAT_RGBA32),
                           SDL_FreeSurface);
        if (surface)
            texture =
                Upload(surface.get(), picture->width / kPicturePixelsPerUnit, picture->height / kPicturePixelsPerUnit);
        pictures_[picture] = {shared, texture};
        return texture;
    }
    if (name.empty()) return {};
    const float density = ArtDensity(pixelsPerUnit);
    ArtEntry& entry = art_[name];
    if (entry.pixelsPerUnit >= density) return entry.texture;
    artRemade_ = artRemade_ || entry.texture.texture;
    Art art = MakeArt(name, fonts_, density);
    entry.texture = art.surface ? Upload(art.surface.get(), art.width, art.height) : Texture{};
    entry.pixelsPerUnit = density;
    return entry.texture;
}

bool SdlRenderer::Command::SameDrawing(const Command& o) const {
    return texture == o.texture && box.x == o.box.x && box.y == o.box.y && box.w == o.box.w && box.h == o.box.h &&
           angle == o.angle && centre.x == o.centre.x && centre.y == o.centre.y && flip == o.flip && r == o.r &&
           g == o.g && b == o.b && a == o.a;
}

namespace {
int PixelWidth(SDL_Texture* texture) {
    int width = 0;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &width, nullptr);
    return width;
}

// Every pixel a copy into `box`, turned by `angle` about `centre`, can touch.
SDL_Rect Bounds(const SDL_FRect& box, double angle, SDL_FPoint centre) {
    // The turned box's corners bound what the copy touches.
    float left = box.x, top = box.y, right = box.x + box.w, bottom = box.y + box.h;
    if (std::fmod(angle, 360.0) != 0) {
        const double radians = angle * 3.14159265358979323846 / 180;
        const float c = static_cast<float>(std::cos(radians)), s = static_cast<float>(std::sin(radians));
        const float ox = box.x + centre.x, oy = box.y + centre.y;
        left = top = 1e30f;
        right = bottom = -1e30f;
        for (const SDL_FPoint corner : {SDL_FPoint{box.x, box.y}, SDL_FPoint{box.x + box.w, box.y},
                                        SDL_FPoint{box.x, box.y + box.h}, SDL_FPoint{box.x + box.w, box.y + box.h}}) {
            const float dx = corner.x - ox, dy = corner.y - oy;
            const float x = ox + dx * c - dy * s, y = oy + dx * s + dy * c;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    // Clamped so a far-off object's box cannot overflow an int.
    const auto pixel = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
    const int x0 = pixel(std::floor(left)) - kBoundsMargin, y0 = pixel(std::floor(top)) - kBoundsMargin;
    return {x0, y0, pixel(std::ceil(right)) + kBoundsMargin - x0, pixel(std::ceil(bottom)) + kBoundsMargin - y0};
}
} // namespace

std::optional<SdlRenderer::Command> SdlRenderer::Place(std::shared_ptr<SDL_Texture> texture, const View& view,
                                                       const GameObject& object, int part, Vec2 size, Vec2 pivot,
                                                       Color color, Vec3 offset) const {
    if (color.a <= 0) return std::nullopt;
    const Vec3 scale = object.worldScale();
    const float width = size.x * std::abs(scale.x) * view.pixelsPerUnit;
    const float height = size.y * std::abs(scale.y) * view.pixelsPerUnit;
    if (width <= 0 || height <= 0) return std::nullopt;
    // A negative scale mirrors the picture about its pivot.
    const float pivotX = (scale.x < 0 ? 1 - pivot.x : pivot.x) * width;
    const float pivotY = (scale.y < 0 ? pivot.y : 1 - pivot.y) * height;
    const SDL_FPoint at = view.Screen(object.worldPosition() + offset);
    SDL_FRect box{at.x - pivotX, at.y - pivotY, width, height};
    const SDL_FPoint centre{pivotX, pivotY};
    const int flip = (scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
    // The world turns counter-clockwise with y up; the screen's y runs down.
    double angle = -object.worldRotation();
    if (resampledCached_) {
        angle = TurnStep(angle, box.w, box.h);
        if (std::fmod(angle, 360.0) != 0) {
            // Placed on whole pixels, a turned copy looks the same wherever it lies, so one made copy
            // serves it as it slides (the pot going to the winner) and every other copy at its angle
            // and size.
            box.x = std::round(box.x);
            box.y = std::round(box.y);
        } else {
            // SDL draws an unturned copy, and a made copy is placed, on the whole pixels its box
            // truncates to: a slide within them draws nothing new and is nothing to repaint.
            box = {std::trunc(box.x), std::trunc(box.y), std::trunc(box.w), std::trunc(box.h)};
        }
    }
    return Command{&object,
                   part,
                   std::move(texture),
                   box,
                   angle,
                   centre,
                   flip,
                   Channel(color.r),
                   Channel(color.g),
                   Channel(color.b),
                   Channel(color.a),
                   Bounds(box, angle, centre),
                   {}};
}

void SdlRenderer::Push(const Command& command) {
    // Off the screen (the deck waiting above the table) it neither draws nor needs comparing.
    const SDL_Rect screen{0, 0, width_, height_};
    if (SDL_HasIntersection(&command.bounds, &screen)) into_->push_back(command);
}

void SdlRenderer::DrawQuad(const Texture& texture, const View& view, const GameObject& object, int part, Vec2 size,
                           Vec2 pivot, Color color, Vec3 offset) {
    if (!texture.texture) return;
    std::optional<Command> command = Place(texture.texture, view, object, part, size, pivot, color, offset);
    if (!command) return;
    // Only where copies land on whole pixels (a partial repaint) is it known which they cover.
    if (resampledCached_ && command->a == 255 && command->flip == 0 && std::fmod(command->angle, 360.0) == 0)
        command->cover = IsFill(*command) ? Inside(command->box, 1)
                                          : CoverOf(texture.core, texture.pixels.x, texture.pixels.y, command->box);
    Push(*command);
}

int SdlRenderer::LayOutFigures(const std::string& line, std::size_t figuresFrom, const Figures& figures, int pixels,
                               std::vector<TextPiece>* pieces) {
    // As SDL_ttf sets the whole line: the words, then each figure at the pen, moved by the font's
    // kerning with the figure before (what the whole line's shaping gives them too).
    int pen = 0;
    if (figuresFrom > 0) {
        const std::string words = line.substr(0, figuresFrom);
        pen = WordsPen(words, line[figuresFrom], pixels);
        if (pieces) {
            const Texture texture = TextTexture(words, pixels);
            pieces->push_back({texture.texture, 0, PixelWidth(texture.texture.get())});
        }
    }
    std::size_t before = kFigures.size();
    for (std::size_t i = figuresFrom; i < line.size(); ++i) {
        const std::size_t figure = kFigures.find(line[i]);
        if (before != kFigures.size()) pen += figures.kerning[before][figure];
        if (pieces) pieces->push_back({figures.glyphs[figure], pen, figures.widths[figure]});
        pen += figures.advances[figure];
        before = figure;
    }
    return pen;
}

void SdlRenderer::DrawText(const std::string& text, int pixels, const View& view, const GameObject& object,
                           Color color) {
    const std::size_t figuresFrom = TrailingFigures(text);
    if (figuresFrom == text.size()) {
        const Texture texture = TextTexture(text, pixels);
        DrawQuad(texture, view, object, kTextPart, {texture.width, texture.height}, {0.5f, 0.5f}, color);
        return;
    }
    const Figures* figures = FiguresAt(pixels);
    if (!figures) return;
    std::vector<TextPiece> pieces;
    const int pen = LayOutFigures(text, figuresFrom, *figures, pixels, &pieces);
    // The whole line's draw call as one texture of it would make it, then each piece's part of it.
    const float perUnit = CanvasView().pixelsPerUnit;
    const Vec2 size{static_cast<float>(pen) / perUnit, static_cast<float>(figures->height) / perUnit};
    const std::optional<Command> line = Place(nullptr, view, object, kTextPart, size, {0.5f, 0.5f}, color);
    if (!line) return;
    // Drawn pixel for pixel, each piece lands where its pixels do in the whole line's copy; scaled
    // or turned, it is scaled and turned with the line.
    const bool pixelForPixel = std::fmod(line->angle, 360.0) == 0 && static_cast<int>(line->box.w) == pen &&
                               static_cast<int>(line->box.h) == figures->height;
    const float scaleX = line->box.w / static_cast<float>(pen);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const TextPiece& piece = pieces[k];
        if (!piece.texture || piece.width <= 0) continue;
        const int from = (line->flip & SDL_FLIP_HORIZONTAL) ? pen - piece.x - piece.width : piece.x;
        Command command = *line;
        command.part = kTextPart + 1 + static_cast<int>(k);
        command.texture = piece.texture;
        command.box.x = pixelForPixel ? static_cast<float>(static_cast<int>(line->box.x) + from)
                                      : line->box.x + static_cast<float>(from) * scaleX;
        command.box.w = static_cast<float>(piece.width) * (pixelForPixel ? 1 : scaleX);
        command.centre.x = line->centre.x - (command.box.x - line->box.x);
        command.bounds = Bounds(command.box, command.angle, command.centre);
        Push(command);
    }
}

SdlRenderer::Drawing& SdlRenderer::DrawingOf(const GameObject& object) {
    const std::uint32_t slot = object.id().slot;
    if (slot >= drawings_.size()) drawings_.resize(slot + 1);
    Drawing& drawing = drawings_[slot];
    if (drawing.id != object.id()) {
        drawing = Drawing{};
        drawing.id = object.id();
    }
    return drawing;
}

SdlRenderer::Drawing* SdlRenderer::ArrangedDrawing(const GameObject& object) {
    const std::uint32_t slot = object.id().slot;
    if (slot >= drawings_.size()) return nullptr;
    Drawing& drawing = drawings_[slot];
    return drawing.id == object.id() && drawing.arranged == arrangements_ ? &drawing : nullptr;
}

void SdlRenderer::ArrangeTree(const GameObject& object, const GameObject* pressed, float shade) {
    if (!object.activeSelf()) return;
    Drawing& drawing = DrawingOf(object);
    const auto* button = object.GetComponent<Button>();
    drawing.slider = object.GetComponent<Slider>();
    // A button's state shades it and everything under it.
    if (button) {
        if (!button->interactable || !button->enabled)
            shade = std::min(shade, kDisabledShade);
        else if (&object == pressed)
            shade = std::min(shade, kPressedShade);
    } else if (drawing.slider && (!drawing.slider->interactable || !drawing.slider->enabled)) {
        shade = std::min(shade, kDisabledShade);
    }
    if (drawing.shade != shade) drawing.uiCurrent = false;
    drawing.shade = shade;
    drawing.arranged = arrangements_;
    drawing.sprite = object.GetComponent<SpriteRenderer>();
    drawing.image = object.GetComponent<Image>();
    drawing.text = object.GetComponent<Text>();
    if (drawing.sprite) {
        drawing.layer = static_cast<std::size_t>(
            std::find(drawLayers_.begin(), drawLayers_.end(), drawing.sprite->sortingLayerName.value()) -
            drawLayers_.begin());
        sprites_.push_back(&object);
    }
    if (drawing.image) images_.push_back(nodes_.size());
    nodes_.push_back({&object, shade});
    for (int i = 0; i < object.ChildCount(); ++i)
        ArrangeTree(*object.GetChild(i), pressed, shade);
}

void SdlRenderer::Arrange(const Engine& engine, const GameObject* pressed) {
    ++arrangements_;
    arrangedPressed_ = pressed ? pressed->id() : ObjectId{};
    nodes_.clear();
    images_.clear();
    sprites_.clear();
    // Depth first in sibling order: the order in which later ones draw on top.
    for (const GameObject* root : engine.Roots())
        ArrangeTree(*root, pressed, 1.0f);
    // By layer, then order, then hierarchy.
    std::stable_sort(sprites_.begin(), sprites_.end(), [this](const GameObject* a, const GameObject* b) {
        const Drawing& first = *ArrangedDrawing(*a);
        const Drawing& second = *ArrangedDrawing(*b);
        if (first.layer != second.layer) return first.layer < second.layer;
        return first.sprite->sortingOrder < second.sprite->sortingOrder;
    });
    // An object no longer drawn lets go of its textures.
    for (Drawing& drawing : drawings_)
        if (drawing.arranged != arrangements_ && drawing.id != ObjectId{}) drawing = Drawing{};
}

void SdlRenderer::InvalidateTree(const GameObject& object) {
    Drawing* drawing = ArrangedDrawing(object);
    if (!drawing) return;
    drawing->worldCurrent = drawing->uiCurrent = false;
    for (int i = 0; i < object.ChildCount(); ++i)
        InvalidateTree(*object.GetChild(i));
}

void SdlRenderer::Invalidate(const Engine::Changes& changes) {
    for (const Engine::Changes::Marked& marked : changes.objects) {
        if (marked.subtree) {
            InvalidateTree(*marked.object);
        } else if (Drawing* drawing = ArrangedDrawing(*marked.object)) {
            drawing->worldCurrent = drawing->uiCurrent = false;
        }
    }
}

void SdlRenderer::DrawSprite(const GameObject& object, Drawing& drawing, const View& view) {
    drawing.world.clear();
    drawing.worldCurrent = true;
    const SpriteRenderer* renderer = drawing.sprite;
    if (!renderer || !renderer->enabled || !renderer->sprite.IsSet()) return;
    into_ = &drawing.world;
    const Vec3 scale = object.worldScale();
    const Texture texture = SpriteTexture(renderer->sprite.name, renderer->sprite.picture,
                                          view.pixelsPerUnit * std::max(std::abs(scale.x), std::abs(scale.y)));
    DrawQuad(texture, view, object, kSpritePart, {texture.width, texture.height}, renderer->sprite.pivot,
             renderer->color);
}

std::optional<std::size_t> SdlRenderer::Backdrop(const View& view) const {
    for (auto it = images_.rbegin(); it != images_.rend(); ++it) {
        const std::size_t i = *it;
        const GameObject& object = *nodes_[i].object;
        const Image* image = drawings_[object.id().slot].image;
        // Only the plain white texture is known to be opaque everywhere; art has soft edges.
        if (!image || !image->enabled || image->sprite.IsSet() || image->color.a < 1 ||
            std::fmod(object.worldRotation(), 360.0f) != 0)
            continue;
        const Vec3 scale = object.worldScale();
        const float width = image->size.x * std::abs(scale.x) * view.pixelsPerUnit;
        const float height = image->size.y * std::abs(scale.y) * view.pixelsPerUnit;
        const SDL_FPoint at = view.Screen(object.worldPosition());
        if (at.x - width / 2 <= 0 && at.y - height / 2 <= 0 && at.x + width / 2 >= static_cast<float>(width_) &&
            at.y + height / 2 >= static_cast<float>(height_))
            return i;
    }
    return std::nullopt;
}

void SdlRenderer::DrawUi(const GameObject& object, Drawing& drawing, const View& view) {
    drawing.ui.clear();
    drawing.uiCurrent = true;
    into_ = &drawing.ui;
    if (const Image* image = drawing.image; image && image->enabled) {
        const Vec2 size = image->size;
        Texture texture = white_;
        if (image->sprite.IsSet()) {
            // The art's own size is stretched to the box; made for the density the box asks.
            const Vec3 scale = object.worldScale();
            const Vec2 natural = image->sprite.picture ? Vec2{1, 1} : ArtSize(image->sprite.name);
            const float density =
                view.pixelsPerUnit * std::max(std::abs(scale.x) * size.x / std::max(natural.x, 1e-3f),
                                              std::abs(scale.y) * size.y / std::max(natural.y, 1e-3f));
            texture = SpriteTexture(image->sprite.name, image->sprite.picture, density);
        }
        if (object.id() == focused_)
            DrawQuad(white_, view, object, kFocusPart, {size.x + 2 * kFocusRing, size.y + 2 * kFocusRing}, {0.5f, 0.5f},
                     kFocusColour);
        DrawQuad(texture, view, object, kImagePart, size, {0.5f, 0.5f}, Shaded(image->color, drawing.shade));
        if (const Slider* slider = drawing.slider; slider && slider->enabled)
            DrawSlider(*slider, *image, view, drawing.shade);
    }
    if (const Text* text = drawing.text; text && text->enabled && !text->text.empty()) {
        const int pixels = static_cast<int>(
            std::lround(static_cast<float>(text->fontSize) * view.pixelsPerUnit / kReferencePixelsPerUnit));
        const Fitted& fitted = text->maxWidth > 0
                                   ? FitText(text->text, pixels, static_cast<int>(text->maxWidth * view.pixelsPerUnit))
                                   : Fitted{text->text, pixels};
        DrawText(fitted.text, fitted.pixels, view, object, Shaded(text->color, drawing.shade));
    }
}

bool SdlRenderer::PatchCalls(const std::vector<Command>& calls, std::size_t at) {
    if (calls.size() != scratch_.size() || at + calls.size() > commands_.size()) return false;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const Command& now = calls[i];
        const Command& then = scratch_[i];
        // The background is drawn once into its texture: a change there is for a list made afresh.
        if (now.part != then.part || at + i < backgroundCount_) return false;
        if (now.SameDrawing(then)) continue;
        patchedBoxes_.push_back(then.bounds);
        patchedBoxes_.push_back(now.bounds);
        patchedCalls_.push_back(at + i);
        commands_[at + i] = now;
    }
    return true;
}

bool SdlRenderer::Patch(const View& world, const View& canvas, std::optional<std::size_t> backdrop) {
    patchedCalls_.clear();
    patchedBoxes_.clear();
    if (!backdrop) {
        for (const GameObject* object : sprites_) {
            Drawing& drawing = drawings_[object->id().slot];
            if (drawing.worldCurrent) continue;
            scratch_.swap(drawing.world);
            DrawSprite(*object, drawing, world);
            if (!PatchCalls(drawing.world, drawing.worldAt)) return false;
        }
    }
    for (std::size_t i = backdrop.value_or(0); i < nodes_.size(); ++i) {
        Drawing& drawing = drawings_[nodes_[i].object->id().slot];
        if (drawing.uiCurrent) continue;
        scratch_.swap(drawing.ui);
        DrawUi(*nodes_[i].object, drawing, canvas);
        if (!PatchCalls(drawing.ui, drawing.uiAt)) return false;
    }
    return !artRemade_;
}

void SdlRenderer::Collect(const View& world, const View& canvas, std::optional<std::size_t> backdrop, bool keep) {
    patched_ = keep && listKept_ && backdrop == listedBackdrop_ && Patch(world, canvas, backdrop);
    if (patched_) return;
    listKept_ = false;
    listedBackdrop_ = backdrop;
    // Art made again larger shows in every copy of it, as a renderer that remembers nothing would
    // draw them: once that happens the calls are all worked out again.
    do {
        if (artRemade_)
            for (Drawing& drawing : drawings_)
                drawing.worldCurrent = drawing.uiCurrent = false;
        artRemade_ = false;
        commands_.clear();
        if (!backdrop) {
            for (const GameObject* object : sprites_) {
                Drawing& drawing = drawings_[object->id().slot];
                if (!drawing.worldCurrent) DrawSprite(*object, drawing, world);
                drawing.worldAt = commands_.size();
                commands_.insert(commands_.end(), drawing.world.begin(), drawing.world.end());
            }
        }
        for (std::size_t i = backdrop.value_or(0); i < nodes_.size(); ++i) {
            Drawing& drawing = drawings_[nodes_[i].object->id().slot];
            if (!drawing.uiCurrent) DrawUi(*nodes_[i].object, drawing, canvas);
            drawing.uiAt = commands_.size();
            commands_.insert(commands_.end(), drawing.ui.begin(), drawing.ui.end());
        }
    } while (artRemade_);
}

namespace {
// The knob is this many times as tall as its track, and at least kKnobLeast canvas units.
constexpr float kKnobPerTrack = 2.2f;
constexpr float kKnobLeast = 0.45f;
constexpr Color kSliderLit{0.98f, 0.78f, 0.25f, 1};

// A knob with a grip is drawn large enough to be seen as what the finger takes.
constexpr float kKnobPerGrip = 0.6f;

float KnobSize(const Slider& slider, Vec2 track) {
    return std::max({track.y * kKnobPerTrack, kKnobLeast, static_cast<float>(slider.grip) * kKnobPerGrip});
}
// The square that takes a press, around the knob's centre.
float GripSize(const Slider& slider, Vec2 track) {
    return std::max(KnobSize(slider, track), static_cast<float>(slider.grip));
}
// How far the knob's centre moves from one end of the range to the other: its grip stays on the track.
float KnobTravel(const Slider& slider, Vec2 track) { return std::max(track.x - GripSize(slider, track), 0.0f); }
// Where the knob's centre lies along the track, from the track's centre, in units before scale.
float KnobAt(const Slider& slider, Vec2 track) {
    const float range = slider.maxValue() - slider.minValue();
    const float along = range > 0 ? std::clamp((slider.value() - slider.minValue()) / range, 0.0f, 1.0f) : 0;
    return (along - 0.5f) * KnobTravel(slider, track);
}
} // namespace

void SdlRenderer::DrawSlider(const Slider& slider, const Image& track, const View& view, float shade) {
    const GameObject& object = slider.gameObject();
    const Vec3 scale = object.worldScale();
    const float knob = KnobSize(slider, track.size);
    // The knob stays on the track: at either end of the range its grip's edge meets the track's end.
    const float knobAt = KnobAt(slider, track.size);
    // The lit part runs from the left end to the knob, as tall as the track and a little inside it.
    const float litWidth = track.size.x / 2 + knobAt;
    if (litWidth > 0)
        DrawQuad(white_, view, object, kSliderLitPart, {litWidth, track.size.y * 0.6f}, {0.5f, 0.5f},
                 Shaded(kSliderLit, shade), {(litWidth - track.size.x) / 2 * scale.x, 0, 0});
    const Texture texture =
        SpriteTexture(kKnobArt, nullptr, view.pixelsPerUnit * knob / ArtSize(kKnobArt).y * std::abs(scale.y));
    DrawQuad(texture, view, object, kKnobPart, {knob, knob}, {0.5f, 0.5f}, Shaded(Color{}, shade),
             {knobAt * scale.x, 0, 0});
}

void SdlRenderer::Copy(const Command& command) {
    // Stretched from the one white pixel, a plain box would make SDL's software renderer scale it
    // into a temporary surface the box's size and then blend that; a fill touches each pixel once.
    if (IsFill(command)) {
        SDL_SetRenderDrawBlendMode(renderer_, command.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, command.r, command.g, command.b, command.a);
        SDL_RenderFillRectF(renderer_, &command.box);
        return;
    }
    if (resampledCached_ && Resamples(command)) {
        CopyResampled(command);
        return;
    }
    CopyDirect(command);
}

void SdlRenderer::CopyDirect(const Command& command) {
    SDL_Texture* raw = command.texture.get();
    SDL_SetTextureColorMod(raw, command.r, command.g, command.b);
    SDL_SetTextureAlphaMod(raw, command.a);
    SDL_RenderCopyExF(renderer_, raw, nullptr, &command.box, command.angle, &command.centre,
                      static_cast<SDL_RendererFlip>(command.flip));
}

void SdlRenderer::Draw(Engine& engine, float cameraHalfHeight, const GameObject* pressed, bool whole,
                       const GameObject* focused) {
    ++draws_;
    cameraHalfHeight_ = cameraHalfHeight > 0 ? cameraHalfHeight : kDefaultCameraHalfHeight;
    // A cached text is sized in canvas units at the scale it was made at.
    const float perUnit = CanvasView().pixelsPerUnit;
    const bool rescaled = perUnit != textPixelsPerUnit_;
    if (rescaled) {
        texts_.clear();
        figures_.clear();
        textPixelsPerUnit_ = perUnit;
    }
    // A partial repaint needs each logical pixel to be one of the screen's: a scaled background cut
    // at a region's edge would sample differently there. Bars beside the logical screen (a page's
    // canvas wider than 16:9) only move it by whole pixels.
    float scaleX = 0, scaleY = 0;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    const bool partial = keepsPixels_ && scaleX == 1 && scaleY == 1;
    // Only what the engine marked is worked out again; anything that moves every call is worked out
    // afresh (a whole repaint is as a renderer that remembers nothing would make it).
    engine.TakeChanges(changes_);
    const bool afresh = whole || repaintAll_ || partial != resampledCached_ || rescaled;
    if (afresh) {
        for (Drawing& drawing : drawings_)
            drawing.worldCurrent = drawing.uiCurrent = false;
    }
    // A partial repaint rounds turned copies to whole pixels.
    resampledCached_ = partial;
    const bool rearranged =
        changes_.order || (pressed ? pressed->id() : ObjectId{}) != arrangedPressed_ || arrangements_ == 0;
    if (rearranged) Arrange(engine, pressed);
    Invalidate(changes_);
    if (const ObjectId focusedNow = focused ? focused->id() : ObjectId{}; focusedNow != focused_) {
        // The ring is part of the button's own drawing, before and after.
        for (const ObjectId id : {focused_, focusedNow})
            if (id.slot < drawings_.size() && drawings_[id.slot].id == id) drawings_[id.slot].uiCurrent = false;
        focused_ = focusedNow;
    }
    const View canvas = CanvasView();
    // Under a screen's opaque backdrop nothing shows: the table's art is not even made until seen.
    Collect(WorldView(cameraHalfHeight), canvas, Backdrop(canvas), !afresh && !rearranged);
    const std::vector<SDL_Rect> regions = ChangedRegions(whole || repaintAll_ || !partial);
    if (!partial) {
        background_.reset();
        backgroundCount_ = 0;
    } else if (PlainBackground()) {
        // Fills are cheaper to repeat in each region than a screen-sized texture is to keep.
        background_.reset();
        backgroundCount_ = BackgroundCount(commands_);
    } else if (!BackgroundKept() || whole || repaintAll_) {
        BakeBackground();
    }
    Replay(regions);
    repaintAll_ = false;
    if (patched_) {
        for (const std::size_t at : patchedCalls_)
            shown_[at] = commands_[at];
    } else {
        shown_.swap(commands_);
        commands_ = shown_;
        listKept_ = true;
    }
    TrimMadeCopies();
    // Only a text added can take the cache past its budget.
    if (textsAdded_) TrimTexts();
    textsAdded_ = false;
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
    const Vec2 size = image.size;
    const Slider* slider = object.GetComponent<Slider>();
    if (!slider) return ScreenBox(object, size);
    const float grip = GripSize(*slider, size);
    Box box = ScreenBox(object, {grip, grip});
    box.left += KnobAt(*slider, size) * object.worldScale().x * CanvasView().pixelsPerUnit;
    return box;
}

SDL_FRect SdlRenderer::TapArea(const GameObject& object, const Image& image) const {
    const Box box = HitBox(object, image);
    return {box.left, box.top, box.width, box.height};
}

float SdlRenderer::DrawnTextSize(const Text& text) {
    const float perUnit = CanvasView().pixelsPerUnit;
    const int pixels =
        static_cast<int>(std::lround(static_cast<float>(text.fontSize) * perUnit / kReferencePixelsPerUnit));
    const int fitted =
        text.maxWidth > 0 ? FitText(text.text, pixels, static_cast<int>(text.maxWidth * perUnit)).pixels : pixels;
    return static_cast<float>(fitted) * std::abs(text.gameObject().worldScale().y);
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
                const Box grip = HitBox(object, *image);
                hit.grabOffset = x - (grip.left + grip.width / 2);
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
    // Under the knob's centre, which stops half a knob short of each end: a press anywhere on the
    // knob drawn at an end means that end.
    const Box box = ScreenBox(slider.gameObject(), {KnobTravel(slider, track->size), track->size.y});
    const float along = box.width > 0 ? std::clamp((x - box.left) / box.width, 0.0f, 1.0f) : 0;
    return slider.minValue() + along * (slider.maxValue() - slider.minValue());
}
