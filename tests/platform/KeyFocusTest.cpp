/*
 * Drives keyboard focus over small layouts of buttons and checks where each move lands and which
 * button a key then clicks. A test places buttons on the canvas, asks for moves through
 * Input::MoveFocus, lets a frame run, and reads the outcome as the focused button's name or as the
 * list of recorded clicks. The positions are part of each case, because reading order and arrow
 * targets both follow from them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Input.h"
#include "platform/ui/KeyFocus.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/Ui.h"
#include "tests/support/Harness.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A dialog as the screens lay one out: a row of two steppers, and under them Close and Play, Play
// answering Enter. Each click is written down by name.
class Focus : public ::testing::Test {
protected:
    std::vector<std::string> pressed;
    // The Canvas has to be the first root, since canvas() takes the front of the roots. Members
    // are destroyed in reverse, so the list of clicks outlives the scene whose listeners write to
    // it.
    Harness h{[] { NewGameObject("Canvas"); }};

    GameObject& canvas() { return *h.engine().Roots().front(); }

    Button& AddButton(const std::string& name, Vec3 position) {
        GameObject& object = NewGameObject(name, &canvas());
        object.localPosition = position;
        object.AddComponent<Image>().size = {1.5f, 0.7f};
        Button& button = object.AddComponent<Button>();
        // The name is captured by value because the listener runs long after the parameter is
        // gone.
        button.onClick.AddListener(button, [this, name] { pressed.push_back(name); });
        return button;
    }
    void Dialog() {
        AddButton("Down", {-1, 1, 0});
        AddButton("Up", {1, 1, 0});
        AddButton("Close", {-1.5f, -1, 0});
        AddButton("Play", {1.5f, -1, 0}).gameObject().AddComponent<KeyShortcut>().key = Key::Enter;
    }

    std::string Focused() {
        Button* button = FocusedButton();
        return button ? button->gameObject().name : "";
    }
    std::string Move(FocusMove move) {
        Input::MoveFocus(move);
        h.RunFrames(1);
        return Focused();
    }
};

TEST_F(Focus, NothingHasTheFocusUntilTheKeyboardMovesIt) {
    Dialog();
    h.RunFrames(1);
    EXPECT_EQ(Focused(), "");
    EXPECT_EQ(Move(FocusMove::Next), "Play") << "the first move shows where Enter would go";
}

TEST_F(Focus, TabGoesRoundInReadingOrderAndShiftTabBack) {
    Dialog();
    Move(FocusMove::Next);
    std::vector<std::string> seen;
    // Play is last in reading order, so the first Next has to wrap to the top row, and four moves
    // visit four buttons and end where they began.
    for (int i = 0; i < 4; ++i)
        seen.push_back(Move(FocusMove::Next));
    EXPECT_THAT(seen, ElementsAre("Down", "Up", "Close", "Play"));
    EXPECT_EQ(Move(FocusMove::Previous), "Close");
}

TEST_F(Focus, ArrowsGoToTheNearestButtonThatWayOrStay) {
    Dialog();
    Move(FocusMove::Next);
    // From Play at (1.5, -1), Up is 0.5 to the side and Down 2.5, so Up is the nearer of the two
    // above.
    EXPECT_EQ(Move(FocusMove::Up), "Up");
    EXPECT_EQ(Move(FocusMove::Left), "Down");
    // Close has its centre 0.5 further left than Down but 2 lower, and that does not count as a
    // button to the left.
    EXPECT_EQ(Move(FocusMove::Left), "Down") << "nothing further left";
    EXPECT_EQ(Move(FocusMove::Down), "Close");
    EXPECT_EQ(Move(FocusMove::Right), "Play");
}

TEST_F(Focus, WithNoButtonToEnterTheFirstMoveTakesTheFirstInReadingOrder) {
    AddButton("Low", {0, -1, 0});
    AddButton("High", {0, 1, 0});
    // With nothing focused the direction does not matter: even a Down move starts at the top.
    EXPECT_EQ(Move(FocusMove::Down), "High");
}

TEST_F(Focus, EnterAndSpacePressTheFocusedButtonInsteadOfTheShortcut) {
    Dialog();
    Move(FocusMove::Next);
    Move(FocusMove::Next); // Down
    h.PressKey(Key::Enter);
    h.PressKey(Key::Space);
    EXPECT_THAT(pressed, ElementsAre("Down", "Down"));
    EXPECT_EQ(Focused(), "Down") << "a button still there keeps the focus";
}

TEST_F(Focus, ATapEndsTheFocusAndEnterGoesBackToItsShortcut) {
    Dialog();
    Move(FocusMove::Next);
    Move(FocusMove::Next); // Down
    Button* up = FocusTarget(FocusMove::Right);
    ASSERT_NE(up, nullptr);
    h.Click(*up);
    EXPECT_EQ(Focused(), "");
    h.PressKey(Key::Enter);
    EXPECT_THAT(pressed, ElementsAre("Up", "Play"));
}

TEST_F(Focus, ButtonsAPanelCoversAreLeftOutAndAFocusUnderItLapses) {
    Dialog();
    Move(FocusMove::Next);
    Move(FocusMove::Next); // Down
    GameObject& panel = NewGameObject("Panel", &canvas());
    // At 20 × 20 around the canvas centre the panel covers the four dialog buttons, and as the
    // later sibling it is drawn above them. Ok is its child, so it stays reachable.
    panel.AddComponent<Image>().size = {20, 20};
    GameObject& ok = NewGameObject("Ok", &panel);
    ok.AddComponent<Image>().size = {1.5f, 0.7f};
    Button& okButton = ok.AddComponent<Button>();
    okButton.onClick.AddListener(okButton, [this] { pressed.push_back("Ok"); });
    h.RunFrames(1);
    EXPECT_EQ(Focused(), "") << "Down lies under the panel";
    h.PressKey(Key::Enter);
    EXPECT_THAT(pressed, IsEmpty()) << "nothing on the panel answers Enter, and Down is out of reach";
    EXPECT_EQ(Move(FocusMove::Next), "Ok");
    EXPECT_EQ(Move(FocusMove::Next), "Ok") << "the panel's only button";
}

TEST_F(Focus, AFocusWhoseButtonWentAwayDoesNotComeBackWithIt) {
    Dialog();
    Move(FocusMove::Next);
    Move(FocusMove::Next); // Down
    Button* down = FocusedButton();
    ASSERT_NE(down, nullptr);
    down->onClick.AddListener(*down, [down] { down->gameObject().SetActive(false); });
    h.PressKey(Key::Enter);
    // The button is active again before the second Enter, so a focus that was merely suspended
    // while it was hidden would click Down twice.
    down->gameObject().SetActive(true);
    h.PressKey(Key::Enter);
    EXPECT_THAT(pressed, ElementsAre("Down", "Play")) << "the second Enter goes to its shortcut";
}

TEST_F(Focus, OtherKeysStillGoToTheirShortcutsWhateverHasTheFocus) {
    Dialog();
    Button& fold = AddButton("Fold", {0, -3, 0});
    fold.gameObject().AddComponent<KeyShortcut>().key = Key::F;
    Move(FocusMove::Next);
    h.PressKey(Key::F);
    EXPECT_THAT(pressed, ElementsAre("Fold"));
}

} // namespace
