/*
 * Draws one small scene through two renderers into two in-memory surfaces and compares the pixels,
 * once for each row of a table of scene changes. The scene lives in the engine of the fixture's
 * window, and both painters read it from there. One painter lives through the whole test and so
 * carries over what it remembers from draw to draw; the other is replaced before each of its
 * draws. A test loads the scene, draws it, applies the row's preparation and draws again, then
 * applies the change and draws a last time, comparing the surfaces after the second and third
 * rounds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Sprite.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/ui/Ui.h"
#include "tests/sdl/WindowFixture.h"
#include "tests/support/CaseName.h"

// A Draw works out again only the objects the engine marked as changed, and everything under one
// whose transform changed; the rest it draws as it drew them last. Whatever the change, what it
// leaves on the screen is what a renderer that remembers nothing draws.
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Members are declared in the order they depend on each other: the renderer draws into the surface
// and the painter gets the renderer's pointer. Destruction runs in reverse, so neither outlives
// what it uses. If SDL fails to make the surface or the renderer, the painter stays null, which
// the test asserts against.
struct Screen {
    // Four bytes a pixel, which FirstDifference counts on.
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888), SDL_FreeSurface};
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer{
        surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr, SDL_DestroyRenderer};
    std::unique_ptr<SdlRenderer> painter;
    Screen() { Reset(); }
    // Only the painter is replaced; the surface keeps the pixels of the last draw.
    void Reset() {
        if (renderer)
            painter = std::make_unique<SdlRenderer>(renderer.get(), std::vector<std::string>{"Back", "Front"});
    }
};

// Two seats, each an avatar and a name under it; two cards of one face; a button with a caption; a
// slider; a panel with a label.
struct Table {
    Ref<GameObject> seat, otherSeat, avatar, name, card, otherCard, button, caption, slider, panel, label;
    // Handed to Draw as an argument, so the rows that hold or let go of the button alter no object
    // in the scene.
    const GameObject* pressed = nullptr; // the control the player holds down
};

struct Change {
    const char* what;
    std::function<void(Table&)> change;
    std::function<void(Table&)> before = [](Table&) {}; // made and drawn before the change
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Change.
void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

// Inside this namespace the function hides the type of the same name, hence ::Sprite below. Both
// helpers dereference the component unchecked: the object must have one.
SpriteRenderer& Sprite(GameObject& object) { return *object.GetComponent<SpriteRenderer>(); }
Text& TextOf(GameObject& object) { return *object.GetComponent<Text>(); }

const Change changes[] = {
    {"a seat slides and its avatar and name go with it",
     [](Table& t) {
         // Only the seat is written. The name keeps its local (0, -1.2) and so lands at (2.5,
         // -2.2).
         t.seat->localPosition = {2.5f, -1, 0};
     }},
    {"a seat turns", [](Table& t) { t.seat->localRotation = 20; }},
    {"a panel shrinks with its label",
     [](Table& t) {
         t.panel->localScale = {0.6f, 0.6f, 1};
     }},
    {"a button stops taking taps and its caption dims",
     [](Table& t) { t.button->GetComponent<Button>()->interactable = false; }},
    {"the held button is let go", [](Table& t) { t.pressed = nullptr; }, [](Table& t) { t.pressed = t.button; }},
    {"a button is held", [](Table& t) { t.pressed = t.button; }},
    {"a sprite is disabled", [](Table& t) { Sprite(*t.avatar).enabled = false; }},
    {"a text is disabled", [](Table& t) { TextOf(*t.name).enabled = false; }},
    {"a card goes down a layer", [](Table& t) { Sprite(*t.card).sortingLayerName = "Back"; }},
    {"a chip is made on a seat",
     [](Table& t) {
         GameObject& chip = NewGameObject("chip", t.seat);
         chip.localPosition = {0.3f, -0.4f, 0};
         SpriteRenderer& sprite = chip.AddComponent<SpriteRenderer>();
         sprite.sprite = ::Sprite{"chip_500", nullptr, {0.5f, 0.5f}};
         sprite.sortingLayerName = "Front";
         sprite.sortingOrder = 5;
     }},
    {"a seat is destroyed", [](Table& t) { Destroy(t.otherSeat); }},
    {"an avatar moves to the other seat", [](Table& t) { t.avatar->SetParent(t.otherSeat, false); }},
    {"a label goes under a panel", [](Table& t) { t.label->SetSiblingIndex(t.panel->GetSiblingIndex()); },
     [](Table& t) { t.label->SetParent(nullptr); }},
    {"an avatar's face changes by name", [](Table& t) { Sprite(*t.avatar).sprite.name = "avatar_7"; }},
    {"a name is renamed", [](Table& t) { TextOf(*t.name).text = "Trần Văn Hùng"; }},
    {"a caption grows", [](Table& t) { TextOf(*t.caption).fontSize = 30; }},
    {"a slider is dragged", [](Table& t) { t.slider->GetComponent<Slider>()->SetValue(0.8f); }},
    {"a hidden seat shows again with what changed under it meanwhile",
     [](Table& t) {
         // Both edits come before SetActive, while the seat is still hidden, so they fall on
         // objects that are not being drawn at the time.
         Sprite(*t.avatar).sprite.name = "avatar_2";
         t.name->localPosition.y -= 0.3f;
         t.seat->SetActive(true);
     },
     [](Table& t) { t.seat->SetActive(false); }},
    {"a card grows, so its face is made larger for the other card too",
     [](Table& t) {
         // Both cards use the art "14b", and the other one is not touched here, yet it too must
         // match the fresh drawing.
         t.card->localScale = {2.5f, 2.5f, 1};
     }},
    {"a panel's backing comes up over the whole screen",
     [](Table& t) {
         // At the canvas's 72 pixels a unit the screen is about 17.8 by 10 units. Centred at y =
         // 2.5, a box 20 high reaches from -7.5 to 12.5, past both edges.
         t.panel->GetComponent<Image>()->size = {40, 20};
     }},
};

class DrawnChanges : public WindowFixture, public testing::WithParamInterface<Change> {
protected:
    // The scene function fills t by reference, so this relies on LoadScene having run it before it
    // returns.
    Table Load() {
        Table t;
        Window().engine().LoadScene([&] {
            const auto sprite = [](const char* name, const char* art, Vec3 at, const char* layer, GameObject* parent) {
                GameObject& object = NewGameObject(name, parent);
                object.localPosition = at;
                SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
                renderer.sprite = ::Sprite{art, nullptr, {0.5f, 0.5f}};
                renderer.sortingLayerName = layer;
                return Ref<GameObject>(object);
            };
            const auto text = [](const char* name, const char* words, Vec3 at, GameObject* parent) {
                GameObject& object = NewGameObject(name, parent);
                object.localPosition = at;
                object.AddComponent<Text>().text = words;
                return Ref<GameObject>(object);
            };
            // No row changes the table, so its Ref is dropped.
            sprite("Table", "table", {}, "Back", nullptr);
            t.seat = NewGameObject("Seat");
            t.seat->localPosition = {-4, 1.5f, 0};
            t.avatar = sprite("Avatar", "avatar_3", {}, "Front", t.seat);
            t.name = text("Name", "Minh", {0, -1.2f, 0}, t.seat);
            t.otherSeat = NewGameObject("Other seat");
            t.otherSeat->localPosition = {4, 1.5f, 0};
            sprite("Other avatar", "avatar_4", {}, "Front", t.otherSeat);
            t.card = sprite("Card", "14b", {-0.6f, -0.5f, 0}, "Front", nullptr);
            t.otherCard = sprite("Other card", "14b", {0.6f, -0.5f, 0}, "Front", nullptr);
            GameObject& button = NewGameObject("Button");
            button.localPosition = {-2, -3.5f, 0};
            button.AddComponent<Image>().size = {2, 0.7f};
            button.AddComponent<Button>();
            t.button = button;
            t.caption = text("Caption", "Theo", {}, &button);
            GameObject& slider = NewGameObject("Slider");
            slider.localPosition = {2, -3.5f, 0};
            slider.AddComponent<Image>().size = {3, 0.2f};
            // Away from the 0.8 the drag row sets, so that row really moves the knob.
            slider.AddComponent<Slider>().SetValue(0.3f);
            t.slider = slider;
            GameObject& panel = NewGameObject("Panel");
            panel.localPosition = {0, 2.5f, 0};
            Image& backing = panel.AddComponent<Image>();
            backing.size = {3, 1.2f};
            backing.color = {0.05f, 0.12f, 0.09f, 1};
            t.panel = panel;
            t.label = text("Label", "Ván 12", {0, 0, 0}, &panel);
        });
        return t;
    }

    void DrawBoth(const Table& t) {
        building.painter->Draw(Window().engine(), 0, t.pressed);
        // Reset comes right before the draw, so nothing from the previous round can reach it.
        fresh.Reset();
        fresh.painter->Draw(Window().engine(), 0, t.pressed, true);
    }

    // The first pixel where the two screens differ, as "x,y", or empty.
    std::string FirstDifference() const {
        for (int y = 0; y < kHeight; ++y) {
            // Rows are stepped by pitch, which SDL may make larger than the width times four.
            const auto* a = static_cast<const Uint8*>(building.surface->pixels) + y * building.surface->pitch;
            const auto* b = static_cast<const Uint8*>(fresh.surface->pixels) + y * fresh.surface->pitch;
            // Compares 5120 bytes at once, so equal rows skip the pixel loop.
            if (std::memcmp(a, b, kWidth * 4) == 0) continue;
            // Only three of the four bytes count: the format's fourth is unused, and on a
            // little-endian machine it comes last. A row differing in that byte alone falls
            // through to the next.
            for (int x = 0; x < kWidth; ++x)
                if (std::memcmp(a + x * 4, b + x * 4, 3) != 0) return std::to_string(x) + "," + std::to_string(y);
        }
        return "";
    }

    Screen building, fresh;
};

TEST_P(DrawnChanges, WhatAChangeLeavesIsWhatARendererThatRemembersNothingDraws) {
    Table t = Load();
    ASSERT_TRUE(building.painter && fresh.painter);
    // Gives the lasting painter something to remember before anything changes.
    DrawBoth(t);
    GetParam().before(t);
    DrawBoth(t);
    // Stops here if the surfaces already differ, so a later difference belongs to the change
    // alone.
    ASSERT_EQ(FirstDifference(), "") << "before the change";
    GetParam().change(t);
    DrawBoth(t);
    EXPECT_EQ(FirstDifference(), "");
    // Equal screens would also result from a change that altered no pixel, so the painter must
    // report some painting too.
    EXPECT_GT(building.painter->RepaintedPixels(), 0);
}

// googletest needs distinct names within a suite, so no two rows may end up with the same one.
INSTANTIATE_TEST_SUITE_P(Renderer, DrawnChanges, testing::ValuesIn(changes), NamedAfterWhat{});

} // namespace
