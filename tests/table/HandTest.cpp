/*
 * Plays whole hands from the deal button to the button's return and checks what must hold
 * afterwards. Play goes through the interface: a callback picks the panel button, the harness
 * clicks it, and frames run until the hand is over. The same callback is asked on each pass, so
 * tests also use it to watch the table while the hand runs. One test follows the human to the
 * payout, one tracks the turn marker, and a seeded soak plays forty hands per case. Money is
 * checked as a balance before against a balance after, less the losses that rounding explains.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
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
        // The button is activated here, so a hand can be started whatever state the last one left
        // it in.
        parts.dealButton->SetActive(true);
        harness.Click(parts.dealButton->GetComponent<Button>());
        // The button goes at the next frame.
        harness.RunFrames(1);
        // A fatal assertion leaves only this method, not the test that called it, so a caller that
        // goes on to use the result has to check HasFatalFailure itself.
        ASSERT_FALSE(parts.dealButton->activeSelf());
        for (int frame = 0; frame < 60 * 600; ++frame) {
            BettingScreen& panel = *parts.bettingScreen;
            // `act` is asked before the panel is checked, so it also runs while no decision is
            // pending. It may return null, and its choice is ignored unless the panel shows and
            // the button can be pressed.
            Button* choice = act(panel);
            if (PanelManager::instance->IsShowing("BettingScreenPanel") && choice && choice->Pressable()) {
                harness.Click(choice);
                // A click runs no frame here but still uses up one of the 36,000 passes; the next
                // pass looks at the panel afresh.
                continue;
            }
            if (parts.dealButton->activeSelf()) return;
            harness.RunFrames(1);
        }
        FAIL() << "the hand did not end";
    }

    // Names are gathered in a set, so with 52 cards alive a duplicated name shows up as a size
    // below 52. Behaviours that are no longer alive are skipped, as the engine's list may still
    // hold them.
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
    // The bound is strict: at most 99 units may vanish over the hand.
    EXPECT_GT(Balance(), before - 100);
    EXPECT_EQ(CardNames().size(), 52u);
}

// Where the turn marker stands for each seat in play.
std::vector<Vec3> MarkerSpots(const TableController& table) {
    // The z is left at 0 because callers compare only x and y.
    std::vector<Vec3> spots;
    for (const Ref<PlayerView>& seat : table.playerViews) {
        const Vec3 at = seat->gameObject().worldPosition();
        spots.push_back({at.x + (seat->direct == 1 ? 2.5f : -2.5f), at.y, 0});
    }
    return spots;
}

TEST_F(Hand, TheTurnMarkerStandsBesideOneSeatAndGoesAtTheShowdown) {
    StartGame(6, 5000);
    const std::vector<Vec3> spots = MarkerSpots(table());
    auto atASpot = [&] {
        const Vec3 at = table().onTurn->worldPosition();
        return std::any_of(spots.begin(), spots.end(), [&](Vec3 spot) {
            return std::abs(at.x - spot.x) < 1e-3f && std::abs(at.y - spot.y) < 1e-3f;
        });
    };
    // Every frame it shows, it stands at a seat or is on its 0.25 s way from one to the next.
    int away = 0;
    // Counts passes in a row with the marker visible but at no seat. At 60 frames a second the
    // 0.25 s slide takes 15 frames, so 16 leaves one to spare. Passes with the marker hidden leave
    // the count as it was.
    auto watch = [&](BettingScreen& panel) -> Ref<Button> {
        if (!table().onTurn->activeInHierarchy()) return panel.btnTheo;
        away = atASpot() ? 0 : away + 1;
        EXPECT_LE(away, 16) << "the marker stands between seats at " << table().onTurn->worldPosition().x << ","
                            << table().onTurn->worldPosition().y;
        return panel.btnTheo;
    };
    PlayHand(watch);
    EXPECT_FALSE(table().onTurn->activeSelf()) << "the hand is over";

    // The next hand shows it first at the second stake seat, without a slide from the last hand's.
    parts.dealButton->SetActive(true);
    // PlayHand would run to the end of the hand, so the deal is clicked directly and the loop
    // stops on the first frame the marker is active, giving up after ten seconds.
    harness.Click(parts.dealButton->GetComponent<Button>());
    int frames = 0;
    while (!table().onTurn->activeSelf() && frames++ < 600)
        harness.RunFrames(1);
    ASSERT_TRUE(table().onTurn->activeSelf());
    EXPECT_TRUE(atASpot());
    const Vec3 second = spots[static_cast<std::size_t>(table().nextTurnDealer)];
    EXPECT_FLOAT_EQ(table().onTurn->worldPosition().x, second.x);
    EXPECT_FLOAT_EQ(table().onTurn->worldPosition().y, second.y);
}

struct SoakCase {
    int players;
    int level;
    std::uint64_t seed;
};

class Soak : public Hand, public testing::WithParamInterface<SoakCase> {
protected:
    // Every action's loss to the cut to tens: what the stack had, less what went in, less what is left.
    void WatchTheCuts() {
        // Wraps each seat's callback and still calls the one that was there. Example: a stack of
        // 1000 that puts in 490 and is left with 500 adds 10 to the cuts. Wrap a set of views only
        // once: a second wrapper would run after the first had updated the stack, and would
        // subtract the amount again.
        for (const Ref<PlayerView>& view : table().playerViews) {
            auto told = view->onAction;
            view->onAction = [this, told](const PlayerView& who, const std::string& action, Money amount) {
                if (told) told(who, action, amount);
                Money& had = stacks_[&who];
                cuts_ += had - amount - who.money;
                had = who.money;
            };
        }
    }
    // Has to run before each deal, since the first action of a hand is measured against the stack
    // recorded here.
    void HandStarts() {
        stacks_.clear();
        for (const Ref<PlayerView>& view : table().playerViews)
            stacks_[view.get()] = view->money;
        cuts_ = 0;
    }
    int LiveBehaviours() {
        int live = 0;
        for (Behaviour* behaviour : harness.engine().Behaviours())
            live += behaviour->IsAlive();
        return live;
    }

    std::map<const PlayerView*, Money> stacks_;
    Money cuts_ = 0;
};

TEST_P(Soak, HandAfterHandNoStackGoesNegativeTheDeckStaysWholeAndEveryUnitIsAccountedFor) {
    const SoakCase& c = GetParam();
    seeded = SystemRandom(c.seed);
    std::mt19937 player(static_cast<std::uint32_t>(c.seed));
    const int hands = 40;
    int baseline = -1;
    for (int hand = 0; hand < hands; ++hand) {
        SCOPED_TRACE("hand " + std::to_string(hand));
        // A new game starts when the human can no longer cover the ground money, and the callbacks
        // are wrapped again for its seats.
        if (hand == 0 || seat(0).money < chips().GetGroundMoney()) {
            StartGame(c.players, 100000, c.level);
            WatchTheCuts();
        }
        harness.RunFor(2);
        // The count is taken at the third hand and then kept, even across a new game; every later
        // hand may exceed it by at most 6.
        if (hand == 2) baseline = LiveBehaviours();
        if (baseline >= 0) {
            EXPECT_LE(LiveBehaviours(), baseline + 6) << "nothing piles up from hand to hand";
        }
        HandStarts();
        const Money before = Balance();
        const int finished = table().gameCount;
        Money after = -1;
        int winners = 0;
        Money cutsAtShowdown = 0;
        PlayHand([&](BettingScreen& panel) -> Ref<Button> {
            // Settlement raises gameCount before the deal button returns, so the first pass that
            // sees the increase records the balance, the badges and the cuts. `after` starts at -1
            // so that this happens once.
            if (after < 0 && table().gameCount > finished) {
                after = Balance();
                winners = table().objWinAll->ChildCount();
                cutsAtShowdown = cuts_;
            }
            if (!PanelManager::instance->IsShowing("BettingScreenPanel") || !panel.btnTheo->Pressable()) return {};
            // Of 20 values, 0 to 2 fold, 3 to 7 raise and the rest follow. A 5 drawn while the
            // slider is locked falls through to following.
            const int pick = static_cast<int>(player() % 20);
            if (pick < 3) return panel.btnFold;
            if (pick < 8 && panel.sliderView->interactable) {
                panel.sliderView->SetValue(static_cast<float>(player() % 101) / 100.0f);
                return panel.btnBet;
            }
            return panel.btnTheo;
        });
        if (HasFatalFailure()) return;
        ASSERT_GE(after, 0) << "the hand was settled";
        ASSERT_GE(winners, 1);
        // Example: three winners sharing 100 get 33 each, so 1 is lost, which is below the winner
        // count.
        const Money lost = before - cutsAtShowdown - after;
        EXPECT_GE(lost, 0) << "no money is made";
        EXPECT_LT(lost, winners) << "only the shares' remainder is lost";
        for (const Ref<PlayerView>& view : table().playerViews)
            EXPECT_GE(view->money, 0) << view->gameObject().name;
        EXPECT_EQ(CardNames().size(), 52u);
        // Counts cards by place, in the deck, on the board and in hands, where CardNames counts
        // them by name.
        std::size_t cards = static_cast<std::size_t>(table().deck->ChildCount()) + table().listCardView.size();
        for (const Ref<PlayerView>& view : table().playerViews)
            cards += view->cardList.size();
        EXPECT_EQ(cards, 52u);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak,
                         testing::Values(SoakCase{2, 0, 1}, SoakCase{3, 1, 2}, SoakCase{4, 2, 3}, SoakCase{5, 3, 4},
                                         SoakCase{6, 0, 5}, SoakCase{6, 5, 6}, SoakCase{2, 4, 7}, SoakCase{6, 2, 8}));

} // namespace
