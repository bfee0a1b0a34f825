/*
 * Exercises showing and hiding named panels, mainly the hide that plays a shrinking transition
 * over several frames. The fixture registers one showing and one hidden panel, and the tests call
 * Show or Hide, step the harness frame by frame, and compare the manager's answer with the panel
 * object's own state and scale. Between them they interrupt the transition in several ways: a
 * second hide, a show, an instant hide, killed animations and a destroyed panel. The lifetime
 * tests at the end cover the static instance and keys across scene reloads.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Input.h"
#include "platform/ui/PanelManager.h"
#include "tests/support/Harness.h"

namespace {

// The fixture registers its panels without naming a category, so this is the one Show has to be
// given to find them.
constexpr const char* kCategory = PanelManager::kUncategorized;
// 0.25 s at 60 Hz.
constexpr int kHideFrames = 15;

// A manager with "Pause" (showing, scaled 2) and "Guide" (hidden) registered.
class PanelManagerTest : public ::testing::Test {
protected:
    // The panels are held by Ref because some tests destroy them. Both handles stand before the
    // harness, since the scene builder assigns to them while the harness is being constructed.
    Ref<GameObject> pause;
    Ref<GameObject> guide;
    Harness harness{[this] {
        GameObject& canvas = NewGameObject("Canvas");
        PanelManager& manager = canvas.AddComponent<PanelManager>();
        GameObject& pausePanel = NewGameObject("PausedPanel", &canvas);
        // A resting scale other than 1 tells a panel restored to its own size from one reset to
        // the default.
        pausePanel.localScale = {2, 2, 2};
        GameObject& guidePanel = NewGameObject("GuidePanel", &canvas);
        // The guide is switched off before it is registered, so it starts out hidden.
        guidePanel.SetActive(false);
        manager.Register("Pause", pausePanel);
        manager.Register("Guide", guidePanel);
        pause = &pausePanel;
        guide = &guidePanel;
    }};
    // This must stay below the harness: the instance exists only once the scene builder has added
    // the manager.
    PanelManager& panels = *PanelManager::instance;

    // Frames run, one at a time, until `name` stops showing; -1 when it still shows after `limit`.
    int FramesUntilHidden(const std::string& name, int limit = 60) {
        // A frame runs before each check, so a panel that hides on the 15th frame gives 15, and
        // the smallest possible answer is 1 even for a panel hidden already.
        for (int frames = 1; frames <= limit; ++frames) {
            harness.RunFrames(1);
            if (!panels.IsShowing(name)) return frames;
        }
        return -1;
    }
};

TEST_F(PanelManagerTest, ShowActivatesAndInstantHideDeactivatesAtOnce) {
    panels.Show("Guide", kCategory);
    EXPECT_TRUE(panels.IsShowing("Guide"));
    EXPECT_TRUE(guide->activeSelf());

    // No frame runs between the show and this hide, so both have to take effect inside their
    // calls.
    panels.Hide("Guide", true);
    EXPECT_FALSE(panels.IsShowing("Guide"));
    EXPECT_FALSE(guide->activeSelf());
}

TEST_F(PanelManagerTest, AHideThatIsNotInstantShowsUntilItsTransitionEnds) {
    harness.RunFrames(3);
    panels.Hide("Pause", false);
    EXPECT_TRUE(panels.IsShowing("Pause"));

    // Integer division makes this 7 frames, about halfway, where the scale should lie strictly
    // between 0 and 2.
    harness.RunFrames(kHideFrames / 2);
    EXPECT_TRUE(panels.IsShowing("Pause"));
    EXPECT_LT(pause->localScale.x, 2.0f) << "the panel shrinks while it hides";
    EXPECT_GT(pause->localScale.x, 0.0f);

    const int rest = FramesUntilHidden("Pause");
    // With 7 frames gone, `rest` may be 7 to 9.
    EXPECT_NEAR(kHideFrames / 2 + rest, kHideFrames, 1);
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_EQ(pause->localScale, (Vec3{2, 2, 2})) << "a hidden panel keeps its size for the next show";
}

TEST_F(PanelManagerTest, HidingAgainDuringTheTransitionNeitherRestartsNorStopsIt) {
    panels.Hide("Pause", false);
    harness.RunFrames(10);
    panels.Hide("Pause", false);
    // A restarted transition would end near frame 25, and a stopped one would return -1 and give a
    // sum of 9. Both fall outside 14 to 16.
    EXPECT_NEAR(10 + FramesUntilHidden("Pause"), kHideFrames, 1);
}

TEST_F(PanelManagerTest, ShowDuringTheHideTransitionCancelsIt) {
    panels.Hide("Pause", false);
    harness.RunFrames(5);
    panels.Show("Pause", kCategory);
    EXPECT_TRUE(panels.IsShowing("Pause"));
    EXPECT_EQ(pause->localScale, (Vec3{2, 2, 2}));

    // Here -1 is the wanted result: after 45 frames, three times the length of a hide, the panel
    // still shows.
    EXPECT_EQ(FramesUntilHidden("Pause", 3 * kHideFrames), -1) << "the cancelled transition must not hide it later";
    EXPECT_EQ(pause->localScale, (Vec3{2, 2, 2}));

    // A hide after the cancelled one gets its own full transition.
    panels.Hide("Pause", false);
    EXPECT_NEAR(FramesUntilHidden("Pause"), kHideFrames, 1);
}

TEST_F(PanelManagerTest, AnInstantHideEndsARunningTransitionAtOnce) {
    panels.Hide("Pause", false);
    harness.RunFrames(5);
    // The panel is partly shrunk at this point, so the instant hide has to restore its scale as
    // well as deactivate it.
    panels.Hide("Pause", true);
    EXPECT_FALSE(panels.IsShowing("Pause"));
    EXPECT_EQ(pause->localScale, (Vec3{2, 2, 2}));

    panels.Show("Pause", kCategory);
    // Thirty frames give a leftover of the old transition time to hide or shrink the panel again.
    harness.RunFrames(2 * kHideFrames);
    EXPECT_TRUE(panels.IsShowing("Pause"));
    EXPECT_EQ(pause->localScale, (Vec3{2, 2, 2}));
}

TEST_F(PanelManagerTest, ShowingAShowingPanelLeavesItAsItIs) {
    // The scale now differs from the one the panel was registered with, so a Show that wrote the
    // registered scale back would be noticed.
    pause->localScale = {1.5f, 1.5f, 1.5f};
    panels.Show("Pause", kCategory);
    harness.RunFrames(kHideFrames + 1);
    EXPECT_TRUE(panels.IsShowing("Pause"));
    EXPECT_EQ(pause->localScale, (Vec3{1.5f, 1.5f, 1.5f}));
}

TEST_F(PanelManagerTest, UnknownNamesAndGonePanelsAreLoggedAndChangeNothing) {
    EXPECT_FALSE(panels.IsShowing("Nope"));
    panels.Show("Nope", kCategory);
    panels.Hide("Nope", false);
    EXPECT_TRUE(harness.log.Contains("PanelManager: no panel named \"Nope\" to test"));
    EXPECT_TRUE(harness.log.Contains("PanelManager: no panel named \"Nope\" to show"));
    EXPECT_TRUE(harness.log.Contains("PanelManager: no panel named \"Nope\" to hide"));

    // The guide exists, but a show under another category is refused and leaves it hidden.
    panels.Show("Guide", "Popups");
    EXPECT_FALSE(panels.IsShowing("Guide"));
    EXPECT_TRUE(harness.log.Contains("\"Guide\" is in category \"Uncategorized\", not \"Popups\""));

    // The name stays registered when its object goes, which is why the message speaks of a panel
    // that no longer exists and not of an unknown name.
    Destroy(pause);
    EXPECT_FALSE(panels.IsShowing("Pause"));
    panels.Show("Pause", kCategory);
    EXPECT_TRUE(harness.log.Contains("PanelManager: the panel \"Pause\" to show no longer exists"));
}

TEST_F(PanelManagerTest, KillingThePanelsAnimationsDuringItsHideStillHidesItAndLaterHidesWork) {
    panels.Hide("Pause", false);
    harness.RunFrames(5);
    // This ends the shrinking without letting it finish, so the manager cannot depend on the
    // animation completing. One frame later the panel must be hidden and back at its full scale.
    Tween::Kill(pause);
    harness.RunFrames(1);

    EXPECT_FALSE(panels.IsShowing("Pause"));
    EXPECT_EQ(pause->localScale, (Vec3{2, 2, 2})) << "the next show is at full size";
    panels.Show("Pause", kCategory);
    panels.Hide("Pause", false);
    EXPECT_EQ(FramesUntilHidden("Pause"), kHideFrames);
}

TEST_F(PanelManagerTest, AHideRunsOnRealTimeSoItEndsWhileTheGameIsPaused) {
    // At time scale 0 the game's own clock stands still, so a hide measured on it would run out
    // the limit and return -1.
    harness.engine().SetTimeScale(0);
    panels.Hide("Pause", false);
    EXPECT_EQ(FramesUntilHidden("Pause"), kHideFrames);
}

// A panel on its way out has been answered: a second tap on it would act twice for one intent.
TEST_F(PanelManagerTest, AHidingPanelsControlsTakeNoTapsOrDragsUntilItIsShownAgain) {
    // The row puts the button two levels below the panel, so the block has to reach the whole
    // subtree and not just direct children.
    GameObject& row = NewGameObject("Row", pause);
    Button& inPanel = NewGameObject("Continue", &row).AddComponent<Button>();
    Slider& slider = NewGameObject("Volume", pause).AddComponent<Slider>();
    // A sibling of the panel, it shows that the block ends at the panel's edge.
    Button& elsewhere = NewGameObject("Sound", pause->parent()).AddComponent<Button>();
    int inPanelTaps = 0;
    int elsewhereTaps = 0;
    inPanel.onClick.AddListener(inPanel, [&] { ++inPanelTaps; });
    elsewhere.onClick.AddListener(elsewhere, [&] { ++elsewhereTaps; });

    harness.Click(inPanel);
    EXPECT_EQ(inPanelTaps, 1);
    // Whoever watches the controls' states (Engine::OrderChanges) hears of it both ways.
    const std::uint64_t beforeHide = harness.engine().OrderChanges();
    panels.Hide("Pause", false);
    // A watcher that compares this count would keep a stale picture of the controls if the hide
    // left it unchanged.
    EXPECT_GT(harness.engine().OrderChanges(), beforeHide);
    EXPECT_FALSE(inPanel.Pressable());
    EXPECT_FALSE(slider.Draggable());
    // At the next frame, and twice more before the last frame of the hide.
    for (int frames : {0, 5, 5}) {
        // Each round runs one more frame after its input, so the rounds take 1, 6 and 6 frames.
        // That is 13 of the 15, and the panel still shows at the last assertion.
        harness.RunFrames(frames);
        Input::Click(inPanel);
        Input::DragSlider(slider, 0.5f);
        Input::Click(elsewhere);
        harness.RunFrames(1);
        ASSERT_TRUE(panels.IsShowing("Pause"));
    }
    EXPECT_EQ(inPanelTaps, 1) << "taps during the hide are dropped";
    EXPECT_EQ(slider.value(), 0.0f) << "and so are drags";
    EXPECT_EQ(elsewhereTaps, 3) << "a control outside the panel takes its taps";

    const std::uint64_t beforeShow = harness.engine().OrderChanges();
    panels.Show("Pause", kCategory);
    EXPECT_GT(harness.engine().OrderChanges(), beforeShow);
    // The controls answer again as soon as Show returns, before any frame has run.
    EXPECT_TRUE(inPanel.Pressable());
    harness.Click(inPanel);
    EXPECT_EQ(inPanelTaps, 2);
}

TEST_F(PanelManagerTest, APanelDestroyedWhileHidingEndsQuietly) {
    panels.Hide("Pause", false);
    harness.RunFrames(3);
    Destroy(pause);
    // Clearing after the destroy leaves only what the following frames log, and those 15 frames
    // carry on past the point where the hide would have ended.
    harness.log.Clear();
    harness.RunFrames(kHideFrames);
    EXPECT_FALSE(panels.IsShowing("Pause"));
    EXPECT_TRUE(harness.LogLines().empty());
}

TEST_F(PanelManagerTest, AKeyAnswersAsItsNameDoesThroughEveryChangeAndAnUnknownNamesKeyNeverShows) {
    // Both keys are taken once, before any change, so they have to follow the panel's current
    // state and not a copy from this moment.
    const PanelManager::Key pauseKey = panels.KeyOf("Pause");
    const PanelManager::Key guideKey = panels.KeyOf("Guide");
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    GameObject* replacement = nullptr;
    // The steps build on one another and must run in this order; after each, key and name are
    // asked the same question.
    const std::vector<Step> steps = {
        {"as registered", [] {}},
        {"guide shown", [&] { panels.Show("Guide", kCategory); }},
        {"pause hiding", [&] { panels.Hide("Pause", false); }},
        {"pause half hidden", [&] { harness.RunFrames(kHideFrames / 2); }},
        {"pause hidden", [&] { harness.RunFrames(kHideFrames); }},
        {"guide hidden at once", [&] { panels.Hide("Guide", true); }},
        {"pause registered anew, showing",
         [&] {
             replacement = &NewGameObject("OtherPause");
             // Registering the name again points it at another object, and the key taken earlier
             // has to follow the name to the new panel.
             panels.Register("Pause", *replacement);
         }},
        {"the new pause hidden at once", [&] { panels.Hide("Pause", true); }},
        {"the new pause shown", [&] { panels.Show("Pause", kCategory); }},
        {"the new pause destroyed", [&] { Destroy(replacement); }},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(panels.IsShowing(pauseKey), panels.IsShowing("Pause")) << step.what;
        EXPECT_EQ(panels.IsShowing(guideKey), panels.IsShowing("Guide")) << step.what;
    }
    EXPECT_FALSE(panels.IsShowing(pauseKey));

    EXPECT_FALSE(panels.IsShowing(panels.KeyOf("Nope")));
    EXPECT_TRUE(harness.log.Contains("PanelManager: no panel named \"Nope\" to test"));
    // A default key, which came from no manager, is accepted and answers false.
    EXPECT_FALSE(panels.IsShowing(PanelManager::Key{}));
}

TEST(PanelManagerLifetimeTest, TheInstanceLivesAsLongAsTheManagersObject) {
    Ref<GameObject> holder;
    Harness harness{[&] {
        holder = &NewGameObject("Canvas");
        holder->AddComponent<PanelManager>();
    }};
    ASSERT_NE(PanelManager::instance, nullptr);
    EXPECT_EQ(PanelManager::instance, holder->GetComponent<PanelManager>());
    Destroy(holder);
    // The instance is cleared within the destroy itself, since no frame runs in between.
    EXPECT_EQ(PanelManager::instance, nullptr);
}

TEST(PanelManagerLifetimeTest, AKeyKeptPastASceneReloadNeverShowsInTheNextManager) {
    const auto build = [] {
        GameObject& canvas = NewGameObject("Canvas");
        canvas.AddComponent<PanelManager>().Register("Pause", NewGameObject("PausedPanel", &canvas));
    };
    Harness harness{build};
    const PanelManager::Key kept = PanelManager::instance->KeyOf("Pause");

    harness.engine().LoadScene(build);
    harness.RunFrames(1); // the old manager's memory goes after the frame

    ASSERT_NE(PanelManager::instance, nullptr);
    EXPECT_TRUE(PanelManager::instance->IsShowing("Pause"));
    // The new scene registers a panel under the same name and it is showing, so a key that went by
    // name or position alone would answer true here.
    EXPECT_FALSE(PanelManager::instance->IsShowing(kept));
    EXPECT_TRUE(PanelManager::instance->IsShowing(PanelManager::instance->KeyOf("Pause")));
}

} // namespace
