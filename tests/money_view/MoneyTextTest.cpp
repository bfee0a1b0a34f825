/*
 * Checks how money is written out and how the pot label counts towards a new total. ShortCutMoney
 * gives a short form with a unit letter or a full one with thousands separators, both for an
 * amount held in thousands. SetMoney stores a target and picks the font size, and frame updates
 * then move the shown amount towards the target, so the label tests alternate between setting and
 * running frames. The last test turns to the deal button and a panel it must close.
 */
#include <gtest/gtest.h>

#include <limits>

#include "money_view/InGameScreen.h"
#include "platform/ui/PanelManager.h"
#include "tests/table/TableFixture.h"

namespace {

struct TextCase {
    Money money;
    const char* shortText;
    const char* fullText;
};

class MoneyText : public testing::TestWithParam<TextCase> {};

TEST_P(MoneyText, ReadsAsAThousandTimesTheAmountInBothForms) {
    const TextCase& c = GetParam();
    EXPECT_EQ(InGameScreen::ShortCutMoney(c.money, true), c.shortText);
    EXPECT_EQ(InGameScreen::ShortCutMoney(c.money, false), c.fullText);
}

// The short form truncates and never rounds up, so 1999 is "1M" and 999,999 is "999M". The full
// form drops the last digit before adding three zeros: 1234 becomes 1,230,000, and anything below
// 10, negatives included, becomes "0". At the two limits, multiplying by 1000 or negating the
// minimum would overflow Money, so neither form may depend on it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoneyText,
    testing::Values(TextCase{0, "0K", "0"}, TextCase{5, "5K", "0"}, TextCase{9, "9K", "0"},
                    TextCase{10, "10K", "10,000"}, TextCase{15, "15K", "10,000"}, TextCase{999, "999K", "990,000"},
                    TextCase{1000, "1M", "1,000,000"}, TextCase{1234, "1M", "1,230,000"},
                    TextCase{1999, "1M", "1,990,000"}, TextCase{10000, "10M", "10,000,000"},
                    TextCase{999'999, "999M", "999,990,000"}, TextCase{1'000'000, "1T", "1,000,000,000"},
                    TextCase{25'500'000, "25T", "25,500,000,000"}, TextCase{-5, "-5K", "0"}, TextCase{-50, "-50K", "0"},
                    TextCase{-999, "-999K", "0"}, TextCase{-1500, "-1M", "0"}, TextCase{-1'000'000, "-1T", "0"},
                    TextCase{std::numeric_limits<Money>::max(), "9223372036854T", "9,223,372,036,854,775,800,000"},
                    TextCase{std::numeric_limits<Money>::min(), "-9223372036854T", "0"}));

class PotLabel : public TableFixture {
protected:
    InGameScreen& screen() const { return *parts.inGame; }
    std::string Label() const { return screen().moneyTotal->text; }
    static std::string Pot(Money money) { return "Tổng: $ " + InGameScreen::ShortCutMoney(money, false); }
};

// 100 is the last total shown without counting; no frame is run between the call and the check.
TEST_F(PotLabel, ShowsATotalUpToAHundredAtOnce) {
    for (Money total : {0, 60, 100}) {
        screen().SetMoney(total);
        EXPECT_EQ(Label(), Pot(total));
        EXPECT_EQ(screen().current_Money, total);
    }
}

TEST_F(PotLabel, CountsUpByThirtyPercentOfTheTargetPerSecondTruncatedEachFrame) {
    screen().SetMoney(0);
    screen().SetMoney(500);
    EXPECT_EQ(Label(), Pot(0)) << "nothing moves before the next frame";
    // trunc(500 × 1/60 × 0.3) = 2 a frame.
    harness.RunFrames(1);
    EXPECT_EQ(screen().current_Money, 2);
    EXPECT_EQ(Label(), Pot(2));
    // 249 frames of 2 make 498, so one more lands exactly on 500, and the ten after that must not
    // carry the count past it.
    harness.RunFrames(248);
    EXPECT_EQ(screen().current_Money, 498);
    harness.RunFrames(1);
    EXPECT_EQ(screen().current_Money, 500);
    EXPECT_EQ(Label(), Pot(500));
    harness.RunFrames(10);
    EXPECT_EQ(screen().current_Money, 500);
}

TEST_F(PotLabel, ShowsThePassedValueForOneFrameThenTheTarget) {
    screen().SetMoney(0);
    screen().SetMoney(700); // 3 a frame: 699 after 233 frames, 702 after 234
    harness.RunFrames(233);
    EXPECT_EQ(screen().current_Money, 699);
    harness.RunFrames(1);
    EXPECT_EQ(Label(), Pot(702));
    harness.RunFrames(1);
    EXPECT_EQ(Label(), Pot(700));
}

// Counting works upwards only. 1000 is reached at 5 a frame in 200 frames, well inside the 4
// seconds, while the drop to 500 takes a single frame.
TEST_F(PotLabel, SnapsDownToASmallerTarget) {
    screen().SetMoney(1000);
    harness.RunFor(4);
    EXPECT_EQ(screen().current_Money, 1000);
    screen().SetMoney(500);
    harness.RunFrames(1);
    EXPECT_EQ(screen().current_Money, 500);
    EXPECT_EQ(Label(), Pot(500));
}

// SetMoney measures the label before the new amount has been counted into it, so the size lags one
// call behind. The call with 1,000,000 still sees the 14 characters of the old text; the next call
// sees 21 and switches to 23.
TEST_F(PotLabel, TakesTheSmallerFontWhenTheLabelHasMoreThanTwentyCharactersAtTheTimeOfTheCall) {
    screen().SetMoney(99);
    EXPECT_EQ(screen().moneyTotal->fontSize, 25); // "Tổng: $ 90,000"
    screen().SetMoney(1'000'000);
    EXPECT_EQ(screen().moneyTotal->fontSize, 25) << "the text is still the old one";
    harness.RunFor(4);
    EXPECT_EQ(Label(), Pot(1'000'000)); // 21 characters
    EXPECT_EQ(screen().moneyTotal->fontSize, 25) << "the frame update leaves the size alone";
    screen().SetMoney(1'000'001);
    EXPECT_EQ(screen().moneyTotal->fontSize, 23);
}

// The two amounts stand for a click that can't start a hand and one that can, and the panel has to
// go in both cases.
TEST_F(PotLabel, TheDealButtonHidesTheSingleAppPanelWhetherOrNotAHandStarts) {
    GameObject& oneApp = NewGameObject("OneAppPanel");
    PanelManager::instance->Register("OneAppPanel", oneApp);
    for (const Money money : {Money{5}, Money{1000}}) {
        StartGame(2, money);
        PanelManager::instance->Show("OneAppPanel", PanelManager::kUncategorized);
        // The button is switched on by hand because the test clicks it without waiting for the
        // table to offer it. The 0.3 seconds let the panel finish hiding.
        parts.dealButton->SetActive(true);
        harness.Click(parts.dealButton->GetComponent<Button>());
        harness.RunFor(0.3f);
        EXPECT_FALSE(PanelManager::instance->IsShowing("OneAppPanel")) << money;
        EXPECT_EQ(screens->stakeNotices, 1);
        // Ends whatever the click started, so the next pass begins with the table at rest.
        table().Stop();
    }
}

} // namespace
