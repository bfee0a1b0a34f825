/*
 * Drives the betting panel by keyboard and checks what a key does to the human's contribution,
 * seat label and saved money and to the table's round and turn. Tests share a fixture that deals a
 * fixed three-player hand and then overwrites the money and the turn, so the result depends on the
 * key, the slider and how the panel was shown. Keys act through an open panel, so a test that
 * expects an effect calls Show before PressKey.
 */
#include <gtest/gtest.h>

#include <string>

#include "money_view/BettingScreen.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/PanelManager.h"
#include "tests/table/TableFixture.h"

namespace {

class Keys : public TableFixture {
protected:
    BettingScreen& panel() const { return *parts.bettingScreen; }
    // The first betting round with the human to act, owing 200 with 1000 left.
    void HumansTurn() {
        // The deal comes first, since the lines below overwrite state of the running game. The
        // human has put in nothing yet, so a highest contribution of 200 is exactly what is owed.
        StartGame(3, 1000);
        Hold(0, {"2b", "7c"});
        Hold(1, {"3b", "8c"});
        Hold(2, {"4b", "9c"});
        seat(0).money = 1000;
        chips().betting = 200;
        table().turn = 0;
        table().round = 3;
    }
};

struct KeyCase {
    // Becomes part of the test's name, so it must be unique in the suite and made of letters,
    // digits or underscores.
    const char* what;
    Key key;
    Money put; // the human's contribution afterwards, the slider at 0.37
    const char* label;
    bool saved;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }

class PanelKey : public Keys, public testing::WithParamInterface<KeyCase> {};

// The same outcomes the panel's buttons give for a tap (BettingPanelTest's PanelPress cases).
TEST_P(PanelKey, ActsAsItsButtonDoes) {
    const KeyCase& c = GetParam();
    HumansTurn();
    panel().Show(true);
    // The slider divides what is left after following: 0.37 of 1000 - 200 is 296, cut to 290, and
    // with the 200 owed R puts in 490.
    harness.SetSlider(panel().sliderView, 0.37f);
    harness.PressKey(c.key);
    EXPECT_EQ(seat(0).betting, c.put);
    EXPECT_EQ(seat(0).optionTxt->text, c.label);
    EXPECT_EQ(harness.store.HasKey("MoneyPlayer"), c.saved);
    EXPECT_EQ(table().round, 4);
    EXPECT_EQ(table().turn, 1);

    harness.PressKey(c.key);
    EXPECT_EQ(seat(0).betting, c.put) << "a second press during the hide transition does nothing";
    EXPECT_EQ(table().round, 4);
    harness.RunFor(0.3f);
    EXPECT_FALSE(PanelManager::instance->IsShowing("BettingScreenPanel"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PanelKey,
                         testing::Values(KeyCase{"FFolds", Key::F, 0, "Úp", false},
                                         KeyCase{"CFollows", Key::C, 200, "Theo", true},
                                         KeyCase{"RRaisesWhatTheSliderSays", Key::R, 490, "Tố +490K", true},
                                         KeyCase{"AGoesAllInWhereverTheSliderWas", Key::A, 1000, "Tất Tay", true}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.what); });

// Show(false) leaves the raise out, and R and A must then go dead too. The final C proves that the
// panel was listening all along.
TEST_F(Keys, WithTheRaiseNotOfferedRAndADoNothingAndLeaveTheSlider) {
    HumansTurn();
    panel().Show(false);
    const float slider = panel().sliderView->value();
    harness.PressKey(Key::R);
    harness.PressKey(Key::A);
    EXPECT_EQ(seat(0).betting, 0);
    EXPECT_EQ(table().round, 3);
    EXPECT_EQ(panel().sliderView->value(), slider);
    harness.PressKey(Key::C);
    EXPECT_EQ(seat(0).betting, 200);
}

TEST_F(Keys, WhileThePanelIsClosedNoKeyActs) {
    HumansTurn();
    for (Key key : {Key::F, Key::C, Key::R, Key::A})
        harness.PressKey(key);
    EXPECT_EQ(seat(0).betting, 0);
    EXPECT_EQ(seat(0).optionTxt->text, "");
    EXPECT_EQ(table().round, 3);
}

TEST_F(Keys, EveryShortcutIsShownOnItsButton) {
    for (auto [button, cap] :
         {std::pair{panel().btnFold, "(F)"}, std::pair{panel().btnTheo, "(C)"}, std::pair{panel().btnBet, "(R)"}}) {
        bool shown = false;
        for (int i = 0; i < button->gameObject().ChildCount(); ++i)
            if (Text* text = button->gameObject().GetChild(i)->GetComponent<Text>(); text && text->text == cap)
                shown = true;
        EXPECT_TRUE(shown) << cap;
    }
}

} // namespace
