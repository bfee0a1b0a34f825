/*
 * Drives buttons, sliders and the back key through a Harness that runs the engine frame by frame,
 * and checks what handlers and behaviours see and in which frame. Player input is queued by Input
 * and takes effect at the start of the next frame, before the behaviours' Update, while calls such
 * as SetValue act at once. The probe records frame numbers from inside Update, and it also owns
 * most listeners, since a listener lives only as long as the behaviour it was added for. Harness
 * helpers such as Click, Back and SetSlider queue the input and run the frame that delivers it,
 * which matters when counting frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/ui/Input.h"
#include "platform/ui/Ui.h"
#include "tests/support/Harness.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Runs `onUpdate` in its Update, so a test can see what a behaviour sees during the frame.
class UpdateProbe : public Behaviour {
public:
    std::function<void()> onUpdate;

protected:
    void Update() override {
        // Most tests leave onUpdate unset, and calling an empty std::function throws
        // std::bad_function_call.
        if (onUpdate) onUpdate();
    }
};

// A canvas with one button, one slider and a probe, all under one parent the tests can hide.
struct Widgets {
    Ref<GameObject> canvas;
    Ref<Button> button;
    Ref<Slider> slider;
    Ref<UpdateProbe> probe;

    void Build() {
        GameObject& root = NewGameObject("Canvas");
        canvas = &root;
        button = &NewGameObject("Button", &root).AddComponent<Button>();
        slider = &NewGameObject("Slider", &root).AddComponent<Slider>();
        // The probe has no parent, so it stays alive and active when a test hides the canvas or
        // destroys a control. A listener it owns then stays silent only because of the control's
        // state, not because its owner went away.
        probe = &NewGameObject("Probe").AddComponent<UpdateProbe>();
    }
};

class UiTest : public ::testing::Test {
protected:
    Widgets ui;
    // Must stay declared after ui: its constructor runs Build on ui, and as members are destroyed
    // in reverse order the engine goes before the references to its objects.
    Harness harness{[this] { ui.Build(); }};
};

TEST_F(UiTest, AClickRunsTheHandlersAtTheStartOfTheNextFrameBeforeAnyUpdate) {
    std::vector<std::string> journal;
    ui.button->onClick.AddListener(*ui.probe,
                                   [&] { journal.push_back("click@" + std::to_string(Time::frameCount())); });
    ui.probe->onUpdate = [&] { journal.push_back("update@" + std::to_string(Time::frameCount())); };
    harness.RunFrames(1);
    // Drops the "update@1" of the frame just run, so that the journal holds only what the click's
    // own frame adds.
    journal.clear();

    Input::Click(ui.button);
    // Click only queues the press; a handler called right here would run in the middle of the
    // caller's code.
    EXPECT_THAT(journal, IsEmpty());
    harness.RunFrames(1);

    EXPECT_THAT(journal, ElementsAre("click@2", "update@2"));
}

TEST_F(UiTest, HandlersRunInTheOrderAdded) {
    std::vector<int> order;
    ui.button->onClick.AddListener(*ui.probe, [&] { order.push_back(1); });
    ui.button->onClick.AddListener(*ui.probe, [&] { order.push_back(2); });
    harness.Click(ui.button);
    EXPECT_THAT(order, ElementsAre(1, 2));
}

TEST(UiClickTest, AClickTheButtonCannotTakeIsDropped) {
    struct Case {
        const char* name;
        std::function<void(Widgets&)> disable;
    };
    const Case cases[] = {
        {"not interactable", [](Widgets& ui) { ui.button->interactable = false; }},
        {"behaviour disabled", [](Widgets& ui) { ui.button->enabled = false; }},
        {"object inactive", [](Widgets& ui) { ui.button->gameObject().SetActive(false); }},
        {"parent inactive", [](Widgets& ui) { ui.canvas->SetActive(false); }},
        {"destroyed", [](Widgets& ui) { Destroy(&ui.button->gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new scene and engine, as hiding or destroying the button would spoil it
        // for the next case.
        Widgets ui;
        Harness harness{[&] { ui.Build(); }};
        int clicks = 0;
        ui.button->onClick.AddListener(*ui.probe, [&] { ++clicks; });
        c.disable(ui);
        // In the last case the reference passed here names a button already handed to Destroy; the
        // click has to be dropped all the same.
        harness.Click(ui.button);
        EXPECT_EQ(clicks, 0);
        // A dropped click must not move the selection either, so nothing is selected in an engine
        // that has had no other input.
        EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
    }
}

TEST_F(UiTest, TheClickedButtonIsTheSelectedControlWhileItsHandlersRun) {
    GameObject* selectedInHandler = nullptr;
    ui.button->onClick.AddListener(*ui.probe, [&] { selectedInHandler = EventSystem::currentSelectedGameObject(); });
    harness.Click(ui.button);
    EXPECT_EQ(selectedInHandler, &ui.button->gameObject());

    // The selection must not keep pointing at a destroyed object: it reads as null right after
    // Destroy, with no frame run in between.
    Destroy(&ui.button->gameObject());
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
}

TEST_F(UiTest, AHandlerMayChangeTheHandlerListOrDestroyItsButton) {
    int added = 0;
    int firstRuns = 0;
    ui.button->onClick.AddListener(*ui.probe, [&] {
        ++firstRuns;
        // Every run of the first handler adds one more. Click one runs the first handler alone, so
        // added stays 0; click two runs it and the one added before, so firstRuns is 2 and added
        // is 1.
        ui.button->onClick.AddListener(*ui.probe, [&] { ++added; });
    });
    harness.Click(ui.button);
    EXPECT_EQ(added, 0) << "a handler added during the click runs from the next click on";
    harness.Click(ui.button);
    EXPECT_EQ(firstRuns, 2);
    EXPECT_EQ(added, 1);

    // By now the list holds the first handler and the two it added; they are cleared so that the
    // next click runs just the pair below.
    ui.button->onClick.RemoveAllListeners();
    int after = 0;
    ui.button->onClick.AddListener(*ui.probe, [&] { Destroy(&ui.button->gameObject()); });
    ui.button->onClick.AddListener(*ui.probe, [&] { ++after; });
    harness.Click(ui.button);
    EXPECT_EQ(after, 1) << "the click that destroyed its button still runs every handler it began with";
    EXPECT_FALSE(ui.button);
}

TEST_F(UiTest, AHandlerWhoseOwnerIsDestroyedIsSkippedWhileTheOthersRun) {
    // The dialog's behaviour serves only as the owner of a listener. Destroying its object must
    // silence that listener without a call to remove it and without stopping the click for the
    // ones after it.
    Behaviour& shortLived = NewGameObject("Dialog").AddComponent<Behaviour>();
    std::vector<std::string> calls;
    ui.button->onClick.AddListener(shortLived, [&] { calls.push_back("dialog"); });
    ui.button->onClick.AddListener(*ui.probe, [&] { calls.push_back("probe"); });
    Destroy(&shortLived.gameObject());
    harness.Click(ui.button);
    EXPECT_THAT(calls, ElementsAre("probe"));
}

TEST(UiBackKeyTest, ABackPressBelongsToTheEngineItWasReportedTo) {
    std::vector<bool> seen;
    {
        Widgets ui;
        Harness first{[&] { ui.Build(); }};
        Input::PressBack(); // never delivered: the engine goes first
    }
    Widgets ui;
    Harness next{[&] { ui.Build(); }};
    // Set once the second engine is built, so it records that engine's four frames: two with
    // nothing pressed, the third with its own press, and the fourth after the reset. A press left
    // over from the first engine would show up as a true in the first entry.
    ui.probe->onUpdate = [&] { seen.push_back(Input::GetBackKeyDown()); };
    next.RunFrames(2);
    next.Back();
    next.RunFrames(1);
    EXPECT_THAT(seen, ElementsAre(false, false, true, false));
}

TEST_F(UiTest, SliderValueStaysInItsRange) {
    struct Case {
        float min, max, set, expected;
    };
    // Reversed bounds are put in order, so 5 and 2 give the range 2..5 and a set of 9 ends at 5.
    // Equal bounds leave a single value, so 0.5 in 3..3 becomes 3, and infinities clamp to the
    // nearer bound like any other number.
    const Case cases[] = {
        {0, 1, 0.37f, 0.37f}, {0, 1, -2, 0}, {0, 1, 1.5f, 1}, {0, 1, INFINITY, 1},
        {2, 5, 0, 2},         {5, 2, 9, 5},  {3, 3, 0.5f, 3}, {-1, 1, -INFINITY, -1},
    };
    // One slider serves all cases, so the value left by the last case may lie outside the new
    // range; SetRange moves it before SetValue sets the one under test.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " set " + std::to_string(c.set));
        ui.slider->SetRange(c.min, c.max);
        ui.slider->SetValue(c.set);
        EXPECT_EQ(ui.slider->value(), c.expected);
        EXPECT_EQ(ui.slider->minValue(), std::min(c.min, c.max));
        EXPECT_EQ(ui.slider->maxValue(), std::max(c.min, c.max));
    }
}

TEST_F(UiTest, SliderEventFiresOncePerRealChangeWithTheClampedValue) {
    std::vector<float> events;
    ui.slider->onValueChanged.AddListener(*ui.probe, [&](float value) { events.push_back(value); });

    // The slider starts at 0, so the first call is a change and the second, with the same 0.1, is
    // none.
    ui.slider->SetValue(0.1f);
    ui.slider->SetValue(0.1f);
    ui.slider->SetValue(1.0f);
    ui.slider->SetValue(7.0f); // clamps to 1.0, which it already is
    ui.slider->SetValue(-1.0f);
    EXPECT_THAT(events, ElementsAre(0.1f, 1.0f, 0.0f));

    events.clear();
    ui.slider->SetValue(0.8f);
    // The value 0.8 no longer fits 0..0.5 and moves to 0.5, which fires the event. Widening to
    // 0..2 leaves 0.5 where it is, so no third event follows.
    ui.slider->SetRange(0, 0.5f);
    ui.slider->SetRange(0, 2);
    EXPECT_THAT(events, ElementsAre(0.8f, 0.5f))
        << "a range that moves the value is a change; one that does not is none";
}

TEST_F(UiTest, SliderRefusesNaNWithALogLine) {
    int events = 0;
    ui.slider->SetValue(0.4f);
    // Added after the value is set to 0.4, so the count covers the refused calls alone.
    ui.slider->onValueChanged.AddListener(*ui.probe, [&](float) { ++events; });

    ui.slider->SetValue(NAN);
    // One bad bound refuses the whole call: both old bounds stay, not just the one given as NaN.
    ui.slider->SetRange(NAN, 1);

    EXPECT_EQ(ui.slider->value(), 0.4f);
    EXPECT_EQ(ui.slider->minValue(), 0);
    EXPECT_EQ(ui.slider->maxValue(), 1);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(harness.log.Contains("Slider: refused a NaN value"));
    EXPECT_TRUE(harness.log.Contains("Slider: refused a NaN bound"));
}

TEST_F(UiTest, ADragSetsTheValueThroughTheSamePathAtTheNextFrame) {
    std::vector<float> events;
    ui.slider->onValueChanged.AddListener(*ui.probe, [&](float value) { events.push_back(value); });

    Input::DragSlider(ui.slider, 0.25f);
    // The drag is still queued, so the value is the starting 0 until a frame has run.
    EXPECT_EQ(ui.slider->value(), 0);
    harness.RunFrames(1);
    // The player's 3.0 is clamped just as code's would be, hence 1.0 in the event list below.
    harness.SetSlider(ui.slider, 3.0f);

    EXPECT_THAT(events, ElementsAre(0.25f, 1.0f));
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), &ui.slider->gameObject());

    ui.slider->interactable = false;
    harness.SetSlider(ui.slider, 0.5f);
    EXPECT_EQ(ui.slider->value(), 1.0f) << "a slider that is not interactable ignores the player";
    ui.slider->SetValue(0.5f);
    EXPECT_EQ(ui.slider->value(), 0.5f) << "but code still sets it";
}

TEST_F(UiTest, BackKeyIsDownDuringExactlyTheOneFrameItWasDeliveredIn) {
    std::vector<std::int64_t> downInUpdate;
    ui.probe->onUpdate = [&] {
        if (Input::GetBackKeyDown()) downInUpdate.push_back(Time::frameCount());
    };
    harness.RunFrames(2);

    harness.Back(); // frame 3
    harness.RunFrames(3);
    EXPECT_THAT(downInUpdate, ElementsAre(3));

    downInUpdate.clear();
    harness.Back(); // frame 7
    harness.Back(); // frame 8: its own press, not a leftover of the last one
    // Frame 9 has no press, so a flag that was not reset after frame 8 would add a 9 to the list.
    harness.RunFrames(1);
    EXPECT_THAT(downInUpdate, ElementsAre(7, 8));
}

TEST_F(UiTest, BackPressedFromAnotherThreadWhileAPressIsDeliveredIsNotLost) {
    std::vector<std::int64_t> downInUpdate;
    ui.probe->onUpdate = [&] {
        if (Input::GetBackKeyDown()) downInUpdate.push_back(Time::frameCount());
    };
    // The second press is reported while the queue drains, before the first is delivered, as a
    // worker thread could; it lands in the next frame, ahead of the first press's reset.
    PostToMainThread([] { Input::PressBack(); });
    Input::PressBack();
    // Both presses are delivered one after the other, in frames 1 and 2; merging them, or letting
    // the first one's reset wipe out the second, would leave just the 1. Frames 3 and 4 show that
    // the flag goes down again.
    harness.RunFrames(4);
    EXPECT_THAT(downInUpdate, ElementsAre(1, 2));
}

TEST_F(UiTest, BackPressedDuringAFrameIsDownOnTheNextOne) {
    std::vector<std::int64_t> downInUpdate;
    ui.probe->onUpdate = [&] {
        if (Input::GetBackKeyDown()) downInUpdate.push_back(Time::frameCount());
        // The press is made after this frame's read, and frame 2 has already delivered its input,
        // so the key is down in frame 3 and in no other.
        if (Time::frameCount() == 2) Input::PressBack();
    };
    harness.RunFrames(5);
    EXPECT_THAT(downInUpdate, ElementsAre(3));
}

TEST(HarnessTest, BackPressedAsAHarnessEndsIsNotDownInTheNextOne) {
    {
        Harness first{[] {}};
        Input::PressBack();
    }
    // Starts as true so that the last check also fails if the probe's Update never ran.
    bool down = true;
    Harness second{
        [&] { NewGameObject("Probe").AddComponent<UpdateProbe>().onUpdate = [&] { down = Input::GetBackKeyDown(); }; }};
    EXPECT_FALSE(Input::GetBackKeyDown());
    second.RunFrames(1);
    EXPECT_FALSE(down);
}

} // namespace
