#pragma once

#include <array>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/services/Device.h"
#include "platform/ui/Ui.h"
#include "table/TableController.h"

// Lays the scene, made for a 16:9 screen without insets (scene/Layout.h), out for the screen it is
// on: what is pinned to a side or to the top keeps its distance to it, out into a wider screen
// (whose felt widens with it) and in from a narrower one, whose camera shows more (a 4:3 screen,
// under UIController::ApplyCameraRule); what is pinned to the foot stays where it was made, over
// the banner; and on every screen each stays clear of its edge's inset (a notch, rounded corners,
// the home indicator). It looks at the screen every frame and lays out
// again only when the screen or the camera changed; the insets change with the screen.
class ScreenFit : public Behaviour {
public:
    ScreenFit() { showsOnly = true; }
    // The edges a pinned object keeps to: x -1 the left, 1 the right; y -1 the bottom, 1 the top;
    // 0 neither.
    struct Edges {
        int x = 0;
        int y = 0;
    };
    // The scene's own screen, in canvas units.
    static constexpr float kLayoutWidth = 160.0f / 9.0f;
    static constexpr float kLayoutHeight = 10;

    // Keeps `object` at the place it has now on the scene's own screen, and at the same distance
    // from `edges` on another. A `world` object (a seat) is placed in the world, which the camera
    // shows at 1.5 units to the canvas unit.
    void Pin(GameObject& object, Edges edges, bool world = false);
    // Widens `image`, and the text on it, with the screen: by what each side reaches beyond the
    // scene's own (narrower on a narrower screen).
    void Stretch(Image& image, Text& text);
    // The felt, as wide as the screen's.
    Ref<GameObject> felt;
    // The table, whose dealer marker points and seats' plates follow their seats: the side of each
    // scene position.
    Ref<TableController> table;
    std::array<int, 6> dealerSides{};

protected:
    void Start() override;
    void Update() override;

private:
    struct Pinned {
        Ref<GameObject> object;
        Vec3 home;
        Edges edges;
        bool world;
        Vec2 clearance; // from its edges on the scene's own screen, canvas units
    };
    // How far a thing pinned to `edges`, `clearance` from them on the scene's own screen, is moved
    // from its place there, in canvas units, for the last screen laid out for: with the screen's
    // sides, and in from an inset only as far as it reaches into it.
    Vec3 Shift(Edges edges, Vec2 clearance) const;
    void LayOut();

    struct Stretched {
        Ref<Image> image;
        Ref<Text> text;
        float width;
        float textWidth;
    };
    std::vector<Pinned> pinned_;
    std::vector<Stretched> stretched_;
    ScreenSize screen_{};
    float camera_ = 0;
    std::array<Vec3, 6> dealerHome_{};
    std::array<Vec3, 6> plateHome_{};
    // What the screen's shape and insets make of the canvas: how much farther each side and each
    // edge reach than the scene's own (less on a narrower screen), and each inset, in canvas units.
    float extra_ = 0, extraHigh_ = 0;
    float left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};
