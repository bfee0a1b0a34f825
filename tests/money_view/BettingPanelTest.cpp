/*
 * Checks that the betting panel promises what it does: the captions for a stack, a debt and a
 * slider position must match what the buttons then put in. Tests set up a hand with the human to
 * act, show the panel, move the slider if the case asks for it, and click. After a click they also
 * check the seat's label, the saved money, and that the table has moved on to the next player. The
 * last test stops the table right after such a click to see that nothing goes on by itself.
 */
#include <gtest/gtest.h>

#include <optional>

#include "money_view/BettingScreen.h"
#include "money_view/InGameScreen.h"
#include "platform/ui/PanelManager.h"
#include "tests/table/TableFixture.h"

namespace {

struct CaptionCase {
    const char* what;
    Money money;  // M, the human's stack
    Money follow; // F, what the human owes
    // Empty leaves the slider where Show put it, which tests the opening position; a value moves
    // it after Show.
    std::optional<float> slider;
    const char* followValue;
    const char* sliderCaption;
    const char* buttonCaption;
    // False when following already takes the whole stack: the slider is then locked at its far
    // right end.
    bool sliderMoves;
    Money put; // what the raise button then put in
};

void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.what; }

class Panel : public TableFixture {
protected:
    BettingScreen& panel() const { return *parts.bettingScreen; }
    // A hand in its first betting round with the human to act, owing `follow` with `money` left.
    void HumansTurn(Money money, Money follow) {
        StartGame(3, 1000);
        Hold(0, {"2b", "7c"});
        Hold(1, {"3b", "8c"});
        Hold(2, {"4b", "9c"});
        seat(0).money = money;
        // This is the highest contribution at the table. The human's own is still 0, so the human
        // owes all of `follow`, which may be more than `money`.
        chips().betting = follow;
        table().turn = 0;
        table().round = 3;
    }
};

class PanelCaptions : public Panel, public testing::WithParamInterface<CaptionCase> {};

TEST_P(PanelCaptions, ShowTheFollowAndTheRaiseThatTheRaiseButtonThenPutsIn) {
    const CaptionCase& c = GetParam();
    HumansTurn(c.money, c.follow);
    // The raise button's caption from an earlier turn must not stay.
    panel().txtValue->text = "1M";
    // Captions have to be right straight after Show, before the slider sends any change.
    panel().Show(true);
    EXPECT_TRUE(PanelManager::instance->IsShowing("BettingScreenPanel"));
    if (c.slider) harness.SetSlider(panel().sliderView, *c.slider);
    EXPECT_EQ(panel().followValue->text, c.followValue);
    EXPECT_EQ(panel().valueSliderView->text, c.sliderCaption);
    EXPECT_EQ(panel().txtValue->text, c.buttonCaption);
    EXPECT_EQ(panel().sliderView->interactable, c.sliderMoves);
    if (!c.sliderMoves) {
        EXPECT_EQ(panel().sliderView->value(), 1.0f);
    }

    // The click is what ties the captions to the action: the same slider position that produced
    // the text now decides the amount.
    harness.Click(panel().btnBet);
    EXPECT_EQ(seat(0).betting, c.put);
    const std::string caption = c.buttonCaption;
    // The caption alone selects the rule for the amount. A follow is capped by the stack, so owing
    // 200 with 1000 puts in 200. An all-in is judged by the empty stack, and a raise must equal
    // its caption, follow included: "280K" stands for 200 + 80.
    if (caption == "Theo") {
        EXPECT_EQ(c.put, std::min(c.follow, c.money)) << "a follow";
    } else if (caption == "Tất Tay") {
        EXPECT_EQ(seat(0).money, 0) << "all of it";
    } else {
        EXPECT_EQ(caption, InGameScreen::ShortCutMoney(c.put, true));
    }
}

// The raise is the slider's share of money - follow, cut down to a multiple of ten, and the slider
// opens at a tenth. With 980 and nothing owed that is 98, cut to 90; with 90 it is 9, cut to 0, so
// the button turns into a follow. The far right end is exempt from the cut: 1005 goes in whole,
// and 205 against 200 is an all-in although just 5 is left over.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelCaptions,
    testing::Values(
        CaptionCase{"NothingOwedOpensWithATenthOfTheStack", 1000, 0, {}, "0K", "Tố thêm 100K", "100K", true, 100},
        CaptionCase{"NothingOwedSliderAtAQuarter", 1000, 0, 0.25f, "0K", "Tố thêm 250K", "250K", true, 250},
        CaptionCase{
            "OwingOpensWithATenthOfWhatIsLeftAfterFollowing", 1000, 200, {}, "200K", "Tố thêm 80K", "280K", true, 280},
        CaptionCase{"OwingSliderCutsTheRaiseToTens", 1000, 200, 0.37f, "200K", "Tố thêm 290K", "490K", true, 490},
        CaptionCase{"APresetRaiseIsCutToTensAsThePressCutsIt", 980, 0, {}, "0K", "Tố thêm 90K", "90K", true, 90},
        CaptionCase{"APresetRaiseOfElevenIsARaiseOfTen", 110, 0, {}, "0K", "Tố thêm 10K", "10K", true, 10},
        CaptionCase{"APresetRaiseOfExactlyTenIsARaise", 100, 0, {}, "0K", "Tố thêm 10K", "10K", true, 10},
        CaptionCase{"APresetRaiseBelowTenIsAFollow", 90, 0, {}, "0K", "Theo", "Theo", true, 0},
        CaptionCase{"ASliderRaiseCutToNothingIsAFollow", 1000, 200, 0.01f, "200K", "Theo", "Theo", true, 200},
        CaptionCase{"SliderAtTheFarRightIsAllIn", 1000, 200, 1.0f, "200K", "Tất Tay", "Tất Tay", true, 1000},
        CaptionCase{"SliderAtTheFarRightWithLessThanTenOverTheFollowIsAllIn", 205, 200, 1.0f, "200K", "Tất Tay",
                    "Tất Tay", true, 205},
        CaptionCase{"SliderAtTheFarRightWithAStackNotInTensIsAllOfIt", 1005, 0, 1.0f, "0K", "Tất Tay", "Tất Tay", true,
                    1005},
        CaptionCase{"OwingTheWholeStackIsAllIn", 300, 300, {}, "Tất Tay", "Tất Tay", "Tất Tay", false, 300},
        CaptionCase{"OwingMoreThanTheStackIsAllIn", 300, 500, {}, "Tất Tay", "Tất Tay", "Tất Tay", false, 300}),
    [](const testing::TestParamInfo<CaptionCase>& info) { return std::string(info.param.what); });

// The slider caption is filled in even while the slider is hidden: a tenth of 1000 - 200 is 80.
// The second Show checks that a turn without raising doesn't leave the raise button hidden for the
// next one.
TEST_F(Panel, WithoutRaisingOnlyFollowAndFoldAreOfferedButTheCaptionsAreSet) {
    HumansTurn(1000, 200);
    panel().Show(false);
    EXPECT_FALSE(panel().btnBet->gameObject().activeSelf());
    EXPECT_FALSE(panel().sliderView->gameObject().activeSelf());
    EXPECT_TRUE(panel().btnTheo->gameObject().activeSelf());
    EXPECT_EQ(panel().valueSliderView->text, "Tố thêm 80K");
    panel().Show(true);
    EXPECT_TRUE(panel().btnBet->gameObject().activeSelf());
}

struct PressCase {
    const char* what;
    Money money, follow;
    float slider;
    const char* button; // "bet", "all-in", "follow" or "fold"
    Money put;          // the human's contribution afterwards
    const char* label;
    // Whether "MoneyPlayer" is in the store afterwards; folding spends nothing and writes nothing.
    bool saved;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.what; }

class PanelPress : public Panel, public testing::WithParamInterface<PressCase> {};

TEST_P(PanelPress, ActsForTheHumanSavesUnlessFoldingAndStartsTheNextStepItself) {
    const PressCase& c = GetParam();
    HumansTurn(c.money, c.follow);
    panel().Show(true);
    harness.SetSlider(panel().sliderView, c.slider);
    const std::string button = c.button;
    // A string other than the first three falls through to the fold button, so a misspelt case
    // would fold.
    Ref<Button> press = button == "bet"      ? panel().btnBet
                        : button == "all-in" ? panel().btnAllIn
                        : button == "follow" ? panel().btnTheo
                                             : panel().btnFold;
    harness.Click(press);

    EXPECT_EQ(seat(0).betting, c.put);
    EXPECT_EQ(seat(0).optionTxt->text, c.label);
    EXPECT_EQ(harness.store.HasKey("MoneyPlayer"), c.saved);
    // The default of -1 can't be mistaken for a stack, which may well be 0 after an all-in. The
    // store keeps the money as a float, hence the cast.
    if (c.saved) {
        EXPECT_EQ(harness.store.GetFloat("MoneyPlayer", -1), static_cast<float>(seat(0).money));
    }
    // The panel's own step of the loop has begun: it counted the step and passed the turn on.
    EXPECT_EQ(table().round, 4);
    EXPECT_EQ(table().turn, 1);
    // The panel is still on its way out here. If the button could be pressed now, a double tap
    // would act a second time in a turn that already belongs to seat 1.
    EXPECT_FALSE(press->Pressable()) << "a second tap during the hide transition does nothing";
    harness.RunFor(0.3f);
    EXPECT_FALSE(PanelManager::instance->IsShowing("BettingScreenPanel"));
}

// The all-in button ignores the slider: with 205 against 200 it puts in 205, where a tenth of the
// remaining 5 would be cut to no raise at all. Following 500 with 300 puts in the 300 and is
// labelled as an all-in, not as a follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelPress,
    testing::Values(PressCase{"RaiseAtThirtySevenPercent", 1000, 200, 0.37f, "bet", 490, "Tố +490K", true},
                    PressCase{"RaiseAtTheFarRightGoesAllIn", 1000, 200, 1.0f, "bet", 1000, "Tất Tay", true},
                    PressCase{"RaiseWhenOwingTheStackIsAllIn", 300, 300, 1.0f, "bet", 300, "Tất Tay", true},
                    PressCase{"AllInWhereverTheSliderWas", 1000, 200, 0.37f, "all-in", 1000, "Tất Tay", true},
                    PressCase{"AllInWithLessThanTenOverTheFollow", 205, 200, 0.1f, "all-in", 205, "Tất Tay", true},
                    PressCase{"Follow", 1000, 200, 0.1f, "follow", 200, "Theo", true},
                    PressCase{"FollowShortOfMoneyGoesAllIn", 300, 500, 0.1f, "follow", 300, "Tất Tay", true},
                    PressCase{"Fold", 1000, 200, 0.1f, "fold", 0, "Úp", false}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.what); });

// The click on follow starts the table's next step, in which a bot would act. Stop has to end that
// step as well, or a bot would go on betting after the player has left.
TEST_F(Panel, GoingHomeAfterTheHumanActedEndsTheStepThePanelStarted) {
    HumansTurn(1000, 200);
    panel().Show(true);
    harness.Click(panel().btnTheo);
    // Taken after the click, so the comparison covers just what happens once the table is stopped.
    // Ten seconds leave ample time for a surviving step to show itself.
    const Money pot = chips().total;
    const std::string botLabel = seat(1).optionTxt->text;
    table().Stop();
    harness.RunFor(10);
    EXPECT_EQ(chips().total, pot);
    EXPECT_EQ(seat(1).optionTxt->text, botLabel);
    EXPECT_EQ(table().round, 4);
}

} // namespace
