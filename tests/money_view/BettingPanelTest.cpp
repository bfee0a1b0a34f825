/*
 * Checks the betting panel in two stages: what its captions promise for a given stack, debt and
 * slider position, and what a tap on a button then does to the hand. Both stages start from the
 * same forced first-round state, open the panel and move the slider after that, since opening
 * presets it. The pressed button updates the seat and store and also sets the table's next step
 * going, so the tests look at the round and turn as well as the money.
 */
#include <gtest/gtest.h>

#include <optional>

#include "money_view/BettingScreen.h"
#include "platform/ui/PanelManager.h"
#include "tests/table/TableFixture.h"

namespace {

// The raise is a share of M - F, and the button caption shows F plus that raise. With M = 1000, F
// = 200 and the slider at 0.37, 296 is cut to a raise of 290 and the button reads 490K.
struct CaptionCase {
    const char* what;
    Money money;  // M, the human's stack
    Money follow; // F, what the human owes
    // Empty means the slider is left where Show put it, at a tenth.
    std::optional<float> slider;
    const char* followValue;
    const char* sliderCaption;
    const char* buttonCaption;
    bool sliderMoves;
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
        chips().betting = follow;
        table().turn = 0;
        table().round = 3;
    }
};

class PanelCaptions : public Panel, public testing::WithParamInterface<CaptionCase> {};

TEST_P(PanelCaptions, ShowTheFollowAndTheRaiseTheSliderMeans) {
    const CaptionCase& c = GetParam();
    HumansTurn(c.money, c.follow);
    panel().Show(true);
    EXPECT_TRUE(PanelManager::instance->IsShowing("BettingScreenPanel"));
    if (c.slider) harness.SetSlider(panel().sliderView, *c.slider);
    EXPECT_EQ(panel().followValue->text, c.followValue);
    EXPECT_EQ(panel().valueSliderView->text, c.sliderCaption);
    // When the debt takes the whole stack there is nothing to raise, so the button caption is not
    // compared and the empty text in those cases has no meaning.
    if (c.sliderMoves) {
        EXPECT_EQ(panel().txtValue->text, c.buttonCaption);
    }
    EXPECT_EQ(panel().sliderView->interactable, c.sliderMoves);
    // With no choice left the slider is locked at its far right, the all-in position.
    if (!c.sliderMoves) {
        EXPECT_EQ(panel().sliderView->value(), 1.0f);
    }
}

// The preset is not cut to tens: a stack of 110 with nothing owed opens at 11, which counts as a
// raise, while 90 gives 9, and a raise of ten or less turns into a follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelCaptions,
    testing::Values(
        CaptionCase{"NothingOwedOpensWithATenthOfTheStack", 1000, 0, {}, "0K", "Tố thêm 100K", "100K", true},
        CaptionCase{"NothingOwedSliderAtAQuarter", 1000, 0, 0.25f, "0K", "Tố thêm 250K", "250K", true},
        CaptionCase{
            "OwingOpensWithATenthOfWhatIsLeftAfterFollowing", 1000, 200, {}, "200K", "Tố thêm 80K", "280K", true},
        CaptionCase{"OwingSliderCutsTheRaiseToTens", 1000, 200, 0.37f, "200K", "Tố thêm 290K", "490K", true},
        CaptionCase{"APresetRaiseOfTenOrLessIsAFollow", 90, 0, {}, "0K", "Theo", "Theo", true},
        CaptionCase{"APresetRaiseOfElevenIsARaise", 110, 0, {}, "0K", "Tố thêm 11K", "11K", true},
        CaptionCase{"SliderAtTheFarRightIsAllIn", 1000, 200, 1.0f, "200K", "Tất Tay", "Tất Tay", true},
        CaptionCase{"OwingTheWholeStackIsAllIn", 300, 300, {}, "Tất Tay", "Tất Tay", "", false},
        CaptionCase{"OwingMoreThanTheStackIsAllIn", 300, 500, {}, "Tất Tay", "Tất Tay", "", false}),
    [](const testing::TestParamInfo<CaptionCase>& info) { return std::string(info.param.what); });

// Hiding the raise controls must not skip the caption update: 80K is still a tenth of the 800 left
// after following. The second Show checks that the hidden button comes back.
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
    // The contribution is capped by the stack: following a debt of 500 with 300 puts in 300 and is
    // labelled as all-in. Owing exactly 300 with 300 left is labelled as a follow, even from the
    // raise button with the slider at the far right.
    Money put;          // the human's contribution afterwards
    const char* label;
    bool saved;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.what; }

class PanelPress : public Panel, public testing::WithParamInterface<PressCase> {};

TEST_P(PanelPress, ActsForTheHumanSavesUnlessFoldingAndStartsTheNextStepItself) {
    const PressCase& c = GetParam();
    HumansTurn(c.money, c.follow);
    panel().Show(true);
    harness.SetSlider(panel().sliderView, c.slider);
    // A std::string makes the comparisons below compare text; == on the char pointer would compare
    // addresses. A name other than the first three selects the fold button.
    const std::string button = c.button;
    Ref<Button> press = button == "bet"      ? panel().btnBet
                        : button == "all-in" ? panel().btnAllIn
                        : button == "follow" ? panel().btnTheo
                                             : panel().btnFold;
    harness.Click(press);

    EXPECT_EQ(seat(0).betting, c.put);
    EXPECT_EQ(seat(0).optionTxt->text, c.label);
    EXPECT_EQ(harness.store.HasKey("MoneyPlayer"), c.saved);
    if (c.saved) {
        // The store holds the amount as a float, so the seat's money is cast the same way before
        // comparing. The default of -1 makes a missing value fail the check.
        EXPECT_EQ(harness.store.GetFloat("MoneyPlayer", -1), static_cast<float>(seat(0).money));
    }
    // The panel's own step of the loop has begun: it counted the step and passed the turn on.
    EXPECT_EQ(table().round, 4);
    EXPECT_EQ(table().turn, 1);
    EXPECT_FALSE(press->Pressable()) << "a second tap during the hide transition does nothing";
    // Gives the hide transition time to finish, as the panel may count as showing until then.
    harness.RunFor(0.3f);
    EXPECT_FALSE(PanelManager::instance->IsShowing("BettingScreenPanel"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PanelPress,
    testing::Values(PressCase{"RaiseAtThirtySevenPercent", 1000, 200, 0.37f, "bet", 490, "Tố +490K", true},
                    PressCase{"RaiseAtTheFarRightGoesAllIn", 1000, 200, 1.0f, "bet", 1000, "Tất Tay", true},
                    PressCase{"RaiseWhenOwingTheStackFollowsWithAllOfIt", 300, 300, 1.0f, "bet", 300, "Theo", true},
                    PressCase{"AllInWhereverTheSliderWas", 1000, 200, 0.37f, "all-in", 1000, "Tất Tay", true},
                    PressCase{"Follow", 1000, 200, 0.1f, "follow", 200, "Theo", true},
                    PressCase{"FollowShortOfMoneyGoesAllIn", 300, 500, 0.1f, "follow", 300, "Tất Tay", true},
                    PressCase{"Fold", 1000, 200, 0.1f, "fold", 0, "Úp", false}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.what); });

TEST_F(Panel, GoingHomeAfterTheHumanActedEndsTheStepThePanelStarted) {
    HumansTurn(1000, 200);
    panel().Show(true);
    harness.Click(panel().btnTheo);
    // The snapshot is taken after the click, so it already contains the human's follow. What must
    // not change afterwards is what the next seat would do: ten seconds after Stop, the pot, the
    // bot's label and the round are still the same.
    const Money pot = chips().total;
    const std::string botLabel = seat(1).optionTxt->text;
    table().Stop();
    harness.RunFor(10);
    EXPECT_EQ(chips().total, pot);
    EXPECT_EQ(seat(1).optionTxt->text, botLabel);
    EXPECT_EQ(table().round, 4);
}

} // namespace
