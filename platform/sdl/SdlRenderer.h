#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/ui/Ui.h"

// Draws the scene into a renderer whose logical size is fixed, and finds the control under a point.
//
// The world: every active SpriteRenderer at its world position, rotation and scale, through a camera
// centred on the origin that shows `cameraHalfHeight` world units above and below the centre. They
// stack by draw layer, in the order of `drawLayers` (layers not in the list last), then by
// sortingOrder, then in hierarchy order.
//
// The UI: objects with an Image or a Text, drawn over the whole world in hierarchy order (later on
// top; on one object the Image under the Text). Their canvas is the world's own plane under a fixed
// camera of kCanvasHalfHeight: a UI object's world position is its place on the screen, (0, 0) the
// centre and y up, whatever the world camera shows. A Text's font size is in pixels of a screen
// kReferenceHeight pixels high. Rotation and scale apply to both.
class SdlRenderer {
public:
    static constexpr float kCanvasHalfHeight = 5;
    static constexpr int kReferenceHeight = 960;
    // Pixels of a downloaded picture per world unit.
    static constexpr float kPicturePixelsPerUnit = 100;

    // Draws into `renderer` (which must outlive this) at its logical size; `drawLayers` bottom first.
    SdlRenderer(SDL_Renderer* renderer, std::vector<std::string> drawLayers);
    // Frees every texture it made.
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears to the table's felt and draws the world, then the UI. Textures of pictures that are
    // gone and of texts not drawn this frame are freed.
    void Draw(const Engine& engine, float cameraHalfHeight);

    // What a press at logical pixel (x, y) lands on. The topmost UI Image under the point takes the
    // press; it goes to the first Button or Slider on that object or up its parents, and to nothing
    // when there is none (a panel's backdrop shields the controls under it). Rotation is ignored.
    struct Hit {
        Ref<Button> button;
        Ref<Slider> slider;
        float sliderValue = 0; // the slider's value under the point, left end minimum
    };
    Hit ControlAt(const Engine& engine, float x, float y) const;
    // The value of `slider` with the pointer at logical x: its left end is the minimum and its right
    // end the maximum, clamped beyond them. Its track is the Image on its object; without one the
    // value stays.
    float SliderValueAt(const Slider& slider, float x) const;

private:
    struct Texture {
        std::shared_ptr<SDL_Texture> texture; // null: draw nothing
        float width = 0;                      // world units, before scale
        float height = 0;                     // world units, before scale
    };
    struct PictureEntry {
        std::weak_ptr<const Picture> picture; // the address alone could be reused by a later picture
        Texture texture;
    };
    struct TextEntry {
        Texture texture;
        bool used = false;
        bool tried = false;
    };
    struct View {
        float centreX, centreY, pixelsPerUnit;
        SDL_FPoint Screen(Vec3 world) const {
            return {centreX + world.x * pixelsPerUnit, centreY - world.y * pixelsPerUnit};
        }
    };

    struct Box {
        float left, top, width, height;
        bool Contains(float x, float y) const { return x >= left && x < left + width && y >= top && y < top + height; }
    };

    Box ScreenBox(const GameObject& object, const Image& image) const;
    View WorldView(float cameraHalfHeight) const;
    View CanvasView() const;
    Texture SpriteTexture(const Sprite& sprite);
    Texture TextTexture(const std::string& text, int pixels);
    Texture Upload(SDL_Surface* surface, float width, float height);
    void DrawQuad(const Texture& texture, const View& view, const GameObject& object, Vec2 size, Vec2 pivot,
                  Color color);
    void DrawWorld(const std::vector<const GameObject*>& objects, const View& view);
    void DrawUi(const std::vector<const GameObject*>& objects, const View& view);

    SDL_Renderer* renderer_;
    std::vector<std::string> drawLayers_;
    int width_ = 0;
    int height_ = 0;
    SdlFonts fonts_;
    Texture white_;
    std::map<std::string, Texture> art_;
    std::map<const Picture*, PictureEntry> pictures_;
    std::map<std::pair<int, std::string>, TextEntry> texts_;
};
