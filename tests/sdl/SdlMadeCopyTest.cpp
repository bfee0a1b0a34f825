#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Sprite.h"
#include "platform/sdl/SdlRenderer.h"
#include "tests/sdl/PainterFixture.h"

// SDL's software renderer scales and turns a copy afresh every time it is drawn; the renderer makes
// the copies that rest into textures of their own, once per look, and only blends them after.
namespace {

// One screen pixel in world units, under the default camera.
constexpr float kPixel = 1.0f / 48;

class MadeCopies : public PainterFixture {
protected:
    Ref<GameObject> Chip(Vec3 at, float rotation, float scale = 1) {
        Ref<GameObject> chip;
        Window().engine().LoadScene([&] {
            GameObject& object = NewGameObject("Chip");
            object.localPosition = at;
            object.localRotation = rotation;
            object.localScale = {scale, scale, 1};
            object.AddComponent<SpriteRenderer>().sprite = Sprite{"chip_100", nullptr, {0.5f, 0.5f}};
            chip = object;
        });
        return chip;
    }
};

TEST_F(MadeCopies, ChipsLyingAtOneAngleShareOneCopyWhereverTheyLie) {
    Window().engine().LoadScene([] {
        for (Vec3 at : {Vec3{-2, 0, 0}, Vec3{1.3f + 0.4f * kPixel, 0.7f, 0}, Vec3{3, -2.1f + 0.3f * kPixel, 0}}) {
            GameObject& chip = NewGameObject("Chip");
            chip.localPosition = at;
            chip.localRotation = 30;
            chip.AddComponent<SpriteRenderer>().sprite = Sprite{"chip_100", nullptr, {0.5f, 0.5f}};
        }
    });
    ASSERT_TRUE(painter);
    Draw();
    DrawWhole();
    EXPECT_EQ(painter->MadeCopies(), 1u);
}

TEST_F(MadeCopies, AChipSlidingAtItsAngleKeepsItsCopy) {
    Ref<GameObject> chip = Chip({0, 0, 0}, 30);
    ASSERT_TRUE(painter);
    // Drawn in two frames running, the look is taken to rest.
    Draw();
    chip->localPosition.x += 3 * kPixel;
    Draw();
    ASSERT_EQ(painter->MadeCopies(), 1u);
    const std::size_t bytes = painter->MadeCopyBytes();
    for (int frame = 0; frame < 20; ++frame) {
        chip->localPosition.x += 0.37f * kPixel;
        chip->localPosition.y -= 1.61f * kPixel;
        Draw();
        EXPECT_EQ(painter->MadeCopies(), 1u) << "frame " << frame;
        EXPECT_EQ(painter->MadeCopyBytes(), bytes) << "frame " << frame;
    }
}

struct Passage {
    const char* what;
    std::function<void(GameObject&, float)> step; // the object at `along` (0..1) of a tween
};
void PrintTo(const Passage& c, std::ostream* os) { *os << c.what; }

const Passage passages[] = {
    {"a chip growing",
     [](GameObject& o, float along) {
         o.localScale = {0.5f + along, 0.5f + along, 1};
     }},
    {"a card turning over",
     [](GameObject& o, float along) {
         o.localScale = {1 - 0.9f * along, 1, 1};
     }},
    {"a card turning as it flies",
     [](GameObject& o, float along) {
         o.localScale = {3, 3, 1};
         o.localRotation = 170 * along;
         o.localPosition = {-3 + 6 * along, 1 - 2 * along, 0};
     }},
};

class MadeCopiesInPassing : public MadeCopies, public testing::WithParamInterface<Passage> {};

TEST_P(MadeCopiesInPassing, AreNotKeptForWhatATweenPassesThrough) {
    Ref<GameObject> chip = Chip({0, 0, 0}, 0);
    ASSERT_TRUE(painter);
    for (int frame = 0; frame <= 36; ++frame) {
        GetParam().step(*chip, frame / 36.0f);
        Draw();
        ASSERT_LE(painter->MadeCopies(), 1u) << "frame " << frame;
    }
    chip->SetActive(false);
    Draw();
    EXPECT_EQ(painter->MadeCopies(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Renderer, MadeCopiesInPassing, testing::ValuesIn(passages));

TEST_F(MadeCopies, AFlyingChipsTurnsAreMadeOnceAndTheNextChipsFlightMakesNone) {
    Ref<GameObject> chip = Chip({0, 0, 0}, 0);
    ASSERT_TRUE(painter);
    const auto fly = [&] {
        for (int frame = 0; frame <= 36; ++frame) {
            chip->localRotation = 170 * frame / 36.0f;
            chip->localPosition = {-3 + 6 * frame / 36.0f, 1 - 2 * frame / 36.0f, 0};
            Draw();
        }
    };
    fly();
    const std::size_t made = painter->MadeCopies();
    // Far fewer looks than frames: the turn is drawn in steps too fine to see at a chip's size.
    EXPECT_GT(made, 5u);
    EXPECT_LT(made, 36u);
    fly();
    EXPECT_EQ(painter->MadeCopies(), made);
}

TEST_F(MadeCopies, AreLetGoOnceTheirLookHasNotBeenDrawnForAWhile) {
    Ref<GameObject> chip, other;
    Window().engine().LoadScene([&] {
        for (Ref<GameObject>* made : {&chip, &other}) {
            GameObject& object = NewGameObject("Chip");
            object.localPosition = {made == &chip ? 0.0f : 3.0f, 0, 0};
            object.localRotation = made == &chip ? 30.0f : 0.0f;
            object.AddComponent<SpriteRenderer>().sprite = Sprite{"chip_100", nullptr, {0.5f, 0.5f}};
            *made = object;
        }
    });
    ASSERT_TRUE(painter);
    Draw();
    DrawWhole();
    // The other lies unturned, but the art is made a little larger than it is drawn: scaled.
    ASSERT_EQ(painter->MadeCopies(), 2u);
    // Gone with the hand, like the chips of the pot; the frames go on drawing the other.
    chip->SetActive(false);
    for (std::uint64_t frame = 0; frame <= SdlRenderer::kMadeCopyKeptDraws; ++frame) {
        other->localPosition.y = frame % 2 ? 0.5f : 0;
        Draw();
    }
    EXPECT_EQ(painter->MadeCopies(), 1u);
}

TEST_F(MadeCopies, AChipScaledThroughManySizesKeepsTheCopiesWithinTheirBudget) {
    Ref<GameObject> chip = Chip({0, 0, 0}, 20);
    ASSERT_TRUE(painter);
    for (int size = 0; size < 400; ++size) {
        chip->localScale = {1 + size * 0.01f, 1 + size * 0.01f, 1};
        // Resting at each size for two frames, each is made.
        Draw();
        chip->localPosition.x = -chip->localPosition.x + kPixel;
        Draw();
        ASSERT_GT(painter->MadeCopies(), 0u) << "size " << size;
        ASSERT_LE(painter->MadeCopyBytes(), SdlRenderer::kMadeCopyBytes) << "size " << size;
    }
}

} // namespace
