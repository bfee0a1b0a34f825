/*
 * Builds a small scene, changes it and compares the engine's change report with the object names
 * and order flag expected. Taking the report empties it, and the scene takes it once at the end of
 * its own construction, so a later take shows only what the test did. The table covers single
 * changes through one parameterised test. The tests after it follow a tween over several frames,
 * objects destroyed while marked, and the visible-state number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Ui.h"
#include "tests/support/CaseName.h"

// What the engine tells the renderer changed: each write of a drawn value that changes it marks its
// object, a transform everything under it too, and the scene operations the order.
namespace {

// The members build the scene in declaration order, so headless has to stay first: its engine must
// exist before an object is made and outlive the references below.
struct Scene {
    Headless headless;
    GameObject& seat = NewGameObject("seat");
    GameObject& avatar = NewGameObject("avatar", &seat);
    SpriteRenderer& sprite = avatar.AddComponent<SpriteRenderer>();
    Text& label = NewGameObject("label", &seat).AddComponent<Text>();
    Image& box = NewGameObject("box").AddComponent<Image>();
    // Shares the game object of the image, which is why a slider change is expected to mark "box".
    Slider& slider = box.gameObject().AddComponent<Slider>();
    Button& button = NewGameObject("button").AddComponent<Button>();

    Scene() {
        sprite.sprite = Sprite{"chip_100", nullptr, {0.5f, 0.5f}};
        label.text = "Tổng: $ 0";
        Take();
    }
    Engine::Changes Take() {
        Engine::Changes changes;
        headless.engine().TakeChanges(changes);
        return changes;
    }
    // The marked objects' names, "+" after those whose subtree changed.
    static std::string Names(const Engine::Changes& changes) {
        std::string names;
        // Joins the names with spaces in the order reported, for example "seat+ label". It reads
        // the name through the pointer, so a reported object must still be alive.
        for (const Engine::Changes::Marked& marked : changes.objects)
            names += (names.empty() ? "" : " ") + marked.object->name + (marked.subtree ? "+" : "");
        return names;
    }
};

struct Case {
    const char* what;
    std::function<void(Scene&)> change;
    const char* marked; // Scene::Names of what it marked
    // Expected Changes::order. It is true in the rows that touch sorting order, enabled, active or
    // interactable state, parenting or the set of objects, and false for other values.
    bool order;
};

const Case cases[] = {
    {"a position",
     [](Scene& s) {
         // Only the seat is expected by name; its "+" stands for the avatar and the label under
         // it.
         s.seat.localPosition = {1, 2, 0};
     },
     "seat+", false},
    {"one axis of a position", [](Scene& s) { s.avatar.localPosition.x += 0.5f; }, "avatar+", false},
    {"a rotation", [](Scene& s) { s.seat.localRotation = 30; }, "seat+", false},
    {"one axis of a scale", [](Scene& s) { s.seat.localScale.y = 2; }, "seat+", false},
    {"a sprite image by its name", [](Scene& s) { s.sprite.sprite.name = "back"; }, "avatar", false},
    {"a sprite tint", [](Scene& s) { s.sprite.color.a = 0.5f; }, "avatar", false},
    {"a sprite sorting order", [](Scene& s) { s.sprite.sortingOrder = 3; }, "avatar", true},
    {"a text", [](Scene& s) { s.label.text = "Tổng: $ 10,000"; }, "label", false},
    {"a text size", [](Scene& s) { s.label.fontSize = 23; }, "label", false},
    {"an image size", [](Scene& s) { s.box.size.x = 3; }, "box", false},
    {"a slider value", [](Scene& s) { s.slider.SetValue(0.5f); }, "box", false},
    {"a button made not interactable", [](Scene& s) { s.button.interactable = false; }, "button", true},
    {"a behaviour disabled", [](Scene& s) { s.label.enabled = false; }, "label", true},
    {"an object hidden", [](Scene& s) { s.seat.SetActive(false); }, "seat", true},
    {"an object moved to another parent", [](Scene& s) { s.avatar.SetParent(&s.box.gameObject()); }, "avatar+", true},
    {"an object made", [](Scene& s) { NewGameObject("chip", &s.seat); }, "chip", true},
    {"an object destroyed", [](Scene& s) { Destroy(&s.avatar); }, "", true},
    {"a value written as it was", [](Scene& s) { s.label.text = "Tổng: $ 0"; }, "", false},
    {"a copy of a position written",
     [](Scene& s) {
         // The type auto picks must be detached from the seat: setting x to 4 on the copy may mark
         // nothing.
         auto position = s.seat.localPosition;
         position.x = 4;
     },
     "", false},
    {"a value written twice",
     [](Scene& s) {
         // Both writes fall on one object between two takes, so the name is expected once, not as
         // "avatar+ avatar+".
         s.avatar.localPosition.x = 1;
         s.avatar.localPosition.y = 1;
     },
     "avatar+", false},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class Marks : public testing::TestWithParam<Case> {};

TEST_P(Marks, AWriteMarksWhatItChanges) {
    Scene scene;
    GetParam().change(scene);
    const Engine::Changes changes = scene.Take();
    EXPECT_EQ(Scene::Names(changes), GetParam().marked);
    EXPECT_EQ(changes.order, GetParam().order);
    EXPECT_EQ(Scene::Names(scene.Take()), "") << "taken once";
}

INSTANTIATE_TEST_SUITE_P(Engine, Marks, testing::ValuesIn(cases), NamedAfterWhat{});

TEST(SceneChanges, AnAnimationMarksItsObjectOnEveryFrameItMoves) {
    Scene scene;
    Tween::Move(&scene.avatar, {3, 0, 0}, 0.1f);
    // The 0.1 s move takes six frames of 1/60 s, so the seventh frame must report nothing.
    for (int frame = 0; frame < 6; ++frame) {
        scene.headless.RunFrames(1);
        EXPECT_EQ(Scene::Names(scene.Take()), "avatar+") << "frame " << frame;
    }
    scene.headless.RunFrames(1);
    EXPECT_EQ(Scene::Names(scene.Take()), "");
}

TEST(SceneChanges, AnObjectDestroyedAfterItWasMarkedIsNotHandedOut) {
    Scene scene;
    scene.label.text = "Ván 2";
    scene.avatar.localPosition.x = 1;
    // Destroyed between the mark and the take: the label's mark has to go with it while the
    // avatar's stays.
    Destroy(&scene.label.gameObject());
    EXPECT_EQ(Scene::Names(scene.Take()), "avatar+");

    scene.avatar.localPosition.x = 2;
    Destroy(&scene.avatar);
    scene.headless.RunFrames(1); // its memory goes
    EXPECT_EQ(Scene::Names(scene.Take()), "");
}

TEST(SceneChanges, EveryChangeCountsInTheVisibleStateAndAnEqualWriteDoesNot) {
    Scene scene;
    Engine& engine = scene.headless.engine();
    const std::uint64_t before = engine.VisibleState();
    scene.label.text = "Tổng: $ 0";
    // Equal to the scale the seat already has, just as the text above equals the one set by the
    // Scene constructor.
    scene.seat.localScale = {1, 1, 1};
    EXPECT_EQ(engine.VisibleState(), before);
    scene.label.text = "Ván 1";
    EXPECT_NE(engine.VisibleState(), before);
}

} // namespace
