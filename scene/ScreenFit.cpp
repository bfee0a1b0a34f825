#include "scene/ScreenFit.h"

#include <algorithm>
#include <cmath>

#include "platform/services/Platform.h"

namespace {
// The world is drawn 1.5 units to the canvas unit (SdlRenderer: a camera half-height of 7.5 over a
// canvas half-height of 5), whatever the camera.
constexpr float kWorldPerCanvas = 1.5f;
constexpr float kDefaultCameraHalfHeight = 7.5f;
// The shapes the window draws; beyond them it letterboxes (SdlBackend.h).
constexpr float kNarrowest = 4.0f / 3.0f;
constexpr float kWidest = 21.0f / 9.0f;
} // namespace

void ScreenFit::Pin(GameObject& object, Edges edges, bool world) {
    const Vec3 home = object.localPosition;
    const float perCanvas = world ? kWorldPerCanvas : 1;
    Vec2 half{};
    if (const Image* image = object.GetComponent<Image>()) half = {Vec2(image->size).x / 2, Vec2(image->size).y / 2};
    const Vec2 clearance{kLayoutWidth / 2 - std::abs(home.x / perCanvas) - half.x,
                         kLayoutHeight / 2 - std::abs(home.y / perCanvas) - half.y};
    pinned_.push_back({object, home, edges, world, clearance});
}

void ScreenFit::Stretch(Image& image, Text& text) {
    stretched_.push_back({image, text, Vec2(image.size).x, text.maxWidth});
}

Vec3 ScreenFit::Shift(Edges edges, Vec2 clearance) const {
    const auto into = [](float inset, float clear) { return std::max(0.0f, inset - clear); };
    Vec3 shift{};
    if (edges.x < 0) shift.x = into(left_, clearance.x) - extra_;
    if (edges.x > 0) shift.x = extra_ - into(right_, clearance.x);
    // The banner keeps to the canvas's foot whatever the screen, and so does what keeps clear of it.
    if (edges.y < 0) shift.y = into(bottom_, clearance.y);
    if (edges.y > 0) shift.y = extraHigh_ - into(top_, clearance.y);
    return shift;
}

void ScreenFit::Start() {
    if (table) dealerHome_ = table->dealerPoints;
    if (table)
        for (std::size_t i = 0; i < plateHome_.size(); ++i)
            if (table->initPlayerViews[i]) plateHome_[i] = table->initPlayerViews[i]->platePoint;
    LayOut();
}

void ScreenFit::Update() { LayOut(); }

void ScreenFit::LayOut() {
    const Device* device = Platform().device;
    if (!device) return;
    const ScreenSize screen = device->Screen();
    const float camera = device->CameraHalfHeight() > 0 ? device->CameraHalfHeight() : kDefaultCameraHalfHeight;
    if (screen.width == screen_.width && screen.height == screen_.height && camera == camera_) return;
    // A rotation brings new insets with a new size; they are read only then.
    const ScreenInsets insets = device->SafeArea();
    screen_ = screen;
    camera_ = camera;

    const float width = static_cast<float>(std::max(screen.width, 1));
    const float height = static_cast<float>(std::max(screen.height, 1));
    const float shape = std::clamp(width / height, kNarrowest, kWidest);
    // The part of the window the picture takes; the bars beside it are part of the insets.
    const float shownWidth = std::min(width, height * shape), shownHeight = std::min(height, width / shape);
    const float barX = (width - shownWidth) / 2, barY = (height - shownHeight) / 2;
    const float canvasHeight = 2 * camera / kWorldPerCanvas;
    const float perPixel = canvasHeight / shownHeight;
    const auto inset = [&](int pixels, float bar) {
        return std::max(0.0f, static_cast<float>(pixels) - bar) * perPixel;
    };
    left_ = inset(insets.left, barX);
    right_ = inset(insets.right, barX);
    top_ = inset(insets.top, barY);
    bottom_ = inset(insets.bottom, barY);
    const float canvasWidth = canvasHeight * shape;
    extra_ = (canvasWidth - kLayoutWidth) / 2;
    extraHigh_ = (canvasHeight - kLayoutHeight) / 2;

    // What keeps to a side moves as one, so a row stays a row: as far as the nearest to that side
    // needs. Along the foot and the top each moves only as far as it reaches into the inset.
    float leftClear = kLayoutWidth, rightClear = kLayoutWidth;
    for (const Pinned& pin : pinned_) {
        if (pin.edges.x < 0) leftClear = std::min(leftClear, pin.clearance.x);
        if (pin.edges.x > 0) rightClear = std::min(rightClear, pin.clearance.x);
    }
    for (const Pinned& pin : pinned_) {
        if (!pin.object) continue;
        Vec3 shift = Shift(pin.edges, {pin.edges.x < 0 ? leftClear : rightClear, pin.clearance.y});
        if (pin.world) shift = {shift.x * kWorldPerCanvas, shift.y * kWorldPerCanvas, 0};
        pin.object->localPosition = {pin.home.x + shift.x, pin.home.y + shift.y, pin.home.z};
    }
    for (const Stretched& stretch : stretched_) {
        if (!stretch.image || !stretch.text) continue;
        stretch.image->size = {stretch.width + 2 * extra_, Vec2(stretch.image->size).y};
        stretch.text->maxWidth = stretch.textWidth + 2 * extra_;
    }
    if (felt) felt->localScale = {std::max(1.0f, canvasWidth / kLayoutWidth), 1, 1};
    if (table)
        for (std::size_t i = 0; i < dealerSides.size(); ++i) {
            // With its seat, whose cards lie well clear of the screen's edge.
            const float shift = Shift({dealerSides[i], 0}, {kLayoutWidth, kLayoutHeight}).x * kWorldPerCanvas;
            table->dealerPoints[i] = {dealerHome_[i].x + shift, dealerHome_[i].y, 0};
            // The chips of a bet fly from the seat's plate.
            if (table->initPlayerViews[i])
                table->initPlayerViews[i]->platePoint = {plateHome_[i].x + shift, plateHome_[i].y, 0};
        }
}
