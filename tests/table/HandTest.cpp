#include <gtest/gtest.h>

#include <set>

#include "money_view/BettingScreen.h"
#include "money_view/InGameScreen.h"
#include "platform/ui/PanelManager.h"
#include "tests/table/TableFixture.h"

namespace {

class Hand : public TableFixture {
protected:
    // Presses the deal button and plays the hand out, the human taking `act` whenever the panel
    // asks; returns once the deal button is back. Fails the test after a simulated ten minutes.
    void PlayHand(const std::function<Ref<Button>(BettingScreen&)>& act) {
        parts.dealButton->SetActive(true);
        harness.Click(parts.dealButton->GetComponent<Button>());
        // The button goes at the next frame.
        harness.RunFrames(1);
        ASSERT_FALSE(parts.dealButton->activeSelf());
        for (int frame = 0; frame < 60 * 600; ++frame) {
            BettingScreen& panel = *parts.bettingScreen;
            Button* choice = act(panel);
            if (PanelManager::instance->IsShowing("BettingScreenPanel") && choice && choice->interactable &&
                choice->gameObject().activeInHierarchy()) {
                harness.Click(choice);
                continue;
            }
            if (parts.dealButton->activeSelf()) return;
            harness.RunFrames(1);
        }
        FAIL() << "the hand did not end";
    }

    Money Balance() const {
        Money sum = table().money_Total;
        for (const Ref<PlayerView>& view : table().playerViews)
            sum += view->money;
        return sum;
    }

    std::set<std::string> CardNames() {
        std::set<std::string> names;
        for (Behaviour* behaviour : harness.engine().Behaviours())
            if (auto* card = dynamic_cast<CardView*>(behaviour); card && card->IsAlive())
                names.insert(card->gameObject().name);
        return names;
    }
};

TEST_F(Hand, PlaysFromTheDealButtonToThePayoutWithTheHumanFollowingThroughThePanel) {
    StartGame(6, 5000);
    const Money before = Balance();
    PlayHand([](BettingScreen& panel) { return panel.btnTheo; });

    EXPECT_EQ(table().gameCount, 1);
    EXPECT_GE(table().idWinner, 0);
    for (const Ref<PlayerView>& view : table().playerViews)
        EXPECT_GE(view->money, 0) << view->gameObject().name;
    // Raises cut the stack to tens and a split pot drops its remainder; nothing else is lost.
    EXPECT_LE(Balance(), before);
    EXPECT_GT(Balance(), before - 100);
    EXPECT_EQ(CardNames().size(), 52u);
}

} // namespace
