/*
 * Sends keys to buttons that carry KeyShortcut components and checks which button is clicked,
 * when, and what prevents it. A press travels from Input::PressKey through the next frame to a
 * shortcut's onPress and then to the button's onClick, and the fixture's listeners record the
 * names in the order they run. The parameterized cases each spoil one button before the press and
 * expect no click. The rest cover overlapping pictures, two buttons sharing a key, and several
 * presses in one frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Input.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/Ui.h"
#include "tests/support/Harness.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Buttons with shortcuts on a canvas, each click and each onPress written down by name.
class Shortcuts : public ::testing::Test {
protected:
    std::vector<std::string> pressed;
    Harness h{[] { NewGameObject("Canvas"); }};

    GameObject& canvas() { return *h.engine().Roots().front(); }

    // A 2 × 1 button at `position` answering `key`, with a picture so that it covers what lies under it.
    Button& KeyButton(const std::string& name, Key key, Vec3 position = {}, GameObject* parent = nullptr) {
        // New buttons become the last sibling, so a button made later is drawn above those made
        // earlier under the same parent. The tests on shared keys rely on this.
        GameObject& object = NewGameObject(name, parent ? parent : &canvas());
        object.localPosition = position;
        object.AddComponent<Image>().size = {2, 1};
        Button& button = object.AddComponent<Button>();
        button.onClick.AddListener(button, [this, name] { pressed.push_back(name); });
        object.AddComponent<KeyShortcut>().key = key;
        return button;
    }
};

TEST_F(Shortcuts, AKeyClicksItsButtonOnTheNextFrameAndSelectsIt) {
    Button& deal = KeyButton("Deal", Key::Enter);
    Input::PressKey(Key::Enter);
    EXPECT_THAT(pressed, IsEmpty()) << "delivered with the frame, not inside the call";
    h.RunFrames(1);
    EXPECT_THAT(pressed, ElementsAre("Deal"));
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), &deal.gameObject());
}

TEST_F(Shortcuts, OtherKeysLeaveTheButtonAlone) {
    KeyButton("Fold", Key::F);
    for (Key key : {Key::C, Key::Enter, Key::Space, Key::G})
        h.PressKey(key);
    EXPECT_THAT(pressed, IsEmpty());
}

TEST_F(Shortcuts, EachObjectMayAnswerSeveralKeys) {
    Button& deal = KeyButton("Deal", Key::Enter);
    // A KeyShortcut holds one key, so a second key means a second component on the same object.
    deal.gameObject().AddComponent<KeyShortcut>().key = Key::Space;
    h.PressKey(Key::Space);
    h.PressKey(Key::Enter);
    EXPECT_THAT(pressed, ElementsAre("Deal", "Deal"));
}

// One way to make a button unable to take its key. The function is a plain pointer, so a case
// cannot capture anything and gets the button and canvas as arguments.
struct Unpressable {
    const char* what;
    void (*make)(Button& button, GameObject& canvas);
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const Unpressable& c, std::ostream* os) { *os << c.what; }

class UnpressableShortcut : public Shortcuts, public testing::WithParamInterface<Unpressable> {};

TEST_P(UnpressableShortcut, DropsThePress) {
    Button& button = KeyButton("Follow", Key::C);
    // The change comes before the key, and the button is not touched afterwards, because one of
    // the cases destroys its object.
    GetParam().make(button, canvas());
    h.PressKey(Key::C);
    EXPECT_THAT(pressed, IsEmpty());
}

// The last argument turns `what` into the test's name, so each label has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ui, UnpressableShortcut,
    testing::Values(Unpressable{"NotInteractable", [](Button& b, GameObject&) { b.interactable = false; }},
                    Unpressable{"ButtonDisabled", [](Button& b, GameObject&) { b.enabled = false; }},
                    Unpressable{
                        "ShortcutDisabled",
                        [](Button& b, GameObject&) { b.gameObject().GetComponent<KeyShortcut>()->enabled = false; }},
                    Unpressable{"ItsPanelHidden", [](Button&, GameObject& canvas) { canvas.SetActive(false); }},
                    Unpressable{"DestroyedBeforeDelivery", [](Button& b, GameObject&) { Destroy(&b.gameObject()); }},
                    Unpressable{"CoveredByAPanelDrawnAbove",
                                [](Button&, GameObject& canvas) {
                                    // Centred like the button and added after it, this picture
                                    // lies over the button's centre.
                                    NewGameObject("Dimming", &canvas).AddComponent<Image>().size = {16, 10};
                                }}),
    [](const testing::TestParamInfo<Unpressable>& info) { return std::string(info.param.what); });

TEST_F(Shortcuts, APictureBesideTheButtonsCentreOrUnderItDoesNotCoverIt) {
    GameObject& under = NewGameObject("Backdrop", &canvas());
    under.AddComponent<Image>().size = {16, 10};
    under.SetAsFirstSibling();
    Button& button = KeyButton("Follow", Key::C);
    // A badge on the button's corner is the button's own, and a box to one side misses its centre.
    NewGameObject("Badge", &button.gameObject()).AddComponent<Image>().size = {4, 4};
    GameObject& beside = NewGameObject("Beside", &canvas());
    // The box spans x from 0.5 to 2.5 and the button from -1 to 1, so they overlap, yet the
    // button's centre at 0 stays free.
    beside.localPosition = {1.5f, 0, 0};
    beside.AddComponent<Image>().size = {2, 1};
    h.PressKey(Key::C);
    EXPECT_THAT(pressed, ElementsAre("Follow"));
}

TEST_F(Shortcuts, OfTwoButtonsWithTheKeyOnlyTheOneDrawnLastIsClicked) {
    // The two are 6 apart and 2 wide, so neither covers the other and only the drawing order
    // decides between them.
    KeyButton("Below", Key::Enter, {-3, 0, 0});
    KeyButton("Above", Key::Enter, {3, 0, 0});
    h.PressKey(Key::Enter);
    EXPECT_THAT(pressed, ElementsAre("Above"));
}

TEST_F(Shortcuts, OfTwoButtonsWithTheKeyTheOneStillPressableIsClicked) {
    KeyButton("Below", Key::Enter, {-3, 0, 0});
    KeyButton("Above", Key::Enter, {3, 0, 0}).interactable = false;
    h.PressKey(Key::Enter);
    EXPECT_THAT(pressed, ElementsAre("Below"));
}

TEST_F(Shortcuts, OnePressClicksOnceSoASecondInTheSameFrameFindsTheButtonSpent) {
    Button& once = KeyButton("Once", Key::R);
    // This listener runs after the recording one, so the first press is noted and then switches
    // the button off before the second press is delivered.
    once.onClick.AddListener(once, [&once] { once.interactable = false; });
    Input::PressKey(Key::R);
    Input::PressKey(Key::R);
    h.RunFrames(1);
    EXPECT_THAT(pressed, ElementsAre("Once"));
}

TEST_F(Shortcuts, OnPressRunsBeforeTheClickAndMayStopIt) {
    Button& raise = KeyButton("Raise", Key::R);
    // Both shortcuts click the same button, but onPress belongs to its own component: A gives the
    // slider entry and a click, R gives a click alone.
    KeyShortcut& allIn = raise.gameObject().AddComponent<KeyShortcut>();
    allIn.key = Key::A;
    allIn.onPress.AddListener(allIn, [this] { pressed.push_back("slider to the end"); });
    h.PressKey(Key::A);
    h.PressKey(Key::R);
    EXPECT_THAT(pressed, ElementsAre("slider to the end", "Raise", "Raise"));

    pressed.clear();
    // Whether the button can be pressed has to be judged after onPress has run; judged before it,
    // this press would still add "Raise".
    allIn.onPress.AddListener(allIn, [&raise] { raise.interactable = false; });
    h.PressKey(Key::A);
    EXPECT_THAT(pressed, ElementsAre("slider to the end"));
}

TEST(KeyNames, ReadAsTheirKeyCaps) {
    EXPECT_EQ(KeyName(Key::A), "A");
    EXPECT_EQ(KeyName(Key::F), "F");
    EXPECT_EQ(KeyName(Key::Z), "Z");
    EXPECT_EQ(KeyName(Key::Enter), "Enter");
    EXPECT_EQ(KeyName(Key::Space), "Space");
}

} // namespace
