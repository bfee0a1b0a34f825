#include <gtest/gtest.h>

#include <functional>

#include "money_view/BettingScreen.h"
#include "platform/ui/PanelManager.h"
#include "tests/table/TableFixture.h"

namespace {

class HandTimeline : public TableFixture {
protected:
    // Presses the deal button; the press's frame is frame 0 of the hand.
    void Deal() {
        parts.dealButton->SetActive(true);
        harness.Click(parts.dealButton->GetComponent<Button>());
        start_ = harness.frame();
    }
    // Runs frames until `happened`; the frame of the hand it first holds on (-1: not within `limit`).
    std::int64_t FrameOf(const std::function<bool()>& happened, int limit = 60 * 30) {
        for (int i = 0; i < limit && !happened(); ++i)
            harness.RunFrames(1);
        return happened() ? harness.frame() - start_ : -1;
    }
    bool PanelShows() const { return PanelManager::instance->IsShowing("BettingScreenPanel"); }

    std::int64_t start_ = 0;
};

TEST_F(HandTimeline, TheFirstHandOfSixSeatsFollowsItsTimeline) {
    StartGame(6, 1000);
    Deal();
    EXPECT_EQ(table().countVan, 1);
    EXPECT_EQ(screens->countVan->text, "Ván 1");
    EXPECT_NEAR(FrameOf([&] { return table().turnDealer == 1; }), 60, 1);
    EXPECT_NEAR(FrameOf([&] { return seat(1).betting == 10; }), 78, 1);
    EXPECT_EQ(seat(2).betting, 0);
    EXPECT_NEAR(FrameOf([&] { return seat(2).betting == 20; }), 102, 1);
    EXPECT_EQ(seat(2).optionTxt->text, "Tố +20K");
    // At the human's point, the dealer being seat 0.
    EXPECT_FLOAT_EQ(table().dealer->worldPosition().x, table().dealerPoints[0].x);
    EXPECT_FLOAT_EQ(table().dealer->worldPosition().y, table().dealerPoints[0].y);
    EXPECT_NEAR(FrameOf([&] { return !seat(0).cardList.empty(); }), 144, 1);
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(seat(i).cardList.empty()) << "the first card goes to seat 0";
    // 3.0 + 0.2 × 6: laid out, the human's face up, and the loop's first step has begun from the
    // second stake seat (round 2 and turn 2 become 3 at once).
    EXPECT_NEAR(FrameOf([&] { return table().round == 3; }), 252, 1);
    EXPECT_EQ(table().turn, 3);
    EXPECT_TRUE(seat(0).cardList[0]->show);
    // StepBet(0.7) decides 0.8 later: seat 3 acts first.
    EXPECT_NEAR(FrameOf([&] { return !seat(3).optionTxt->text.empty(); }), 300, 1);
    EXPECT_EQ(seat(4).optionTxt->text, "");
}

TEST_F(HandTimeline, TheHandLabelVanishesAtOneSecondAndStaysGoneWhileItsFadeInWouldStillRun) {
    StartGame(6, 1000);
    Deal();
    const Text& label = *screens->countVan;
    EXPECT_NEAR(FrameOf([&] { return label.color.a == 0; }), 60, 1);

    harness.RunFor(0.4f); // the fade in, 1.5 s long, would have 0.1 s left

    EXPECT_EQ(label.color.a, 0);
}

TEST_F(HandTimeline, HoleCardsGoRoundTwiceFromTheLastWinner) {
    for (const int winner : {0, 2}) {
        SCOPED_TRACE(winner);
        StartGame(3, 1000);
        table().idWinner = winner;
        Deal();
        std::vector<int> order;
        std::vector<std::size_t> held(3, 0);
        const std::int64_t doneAt = FrameOf([&] {
            for (int i = 0; i < 3; ++i)
                for (; held[static_cast<std::size_t>(i)] < seat(i).cardList.size(); ++held[static_cast<std::size_t>(i)])
                    order.push_back(i);
            return table().round == 3;
        });
        const std::vector<int> fromZero{0, 1, 2, 0, 1, 2};
        const std::vector<int> fromTwo{2, 0, 1, 2, 0, 1};
        EXPECT_EQ(order, winner == 0 ? fromZero : fromTwo);
        // Split's second step at 2.4, DoneSplit 1.2 later.
        EXPECT_NEAR(doneAt, 216, 1);
        table().Stop();
        table().Reset();
        harness.RunFor(1);
    }
}

TEST_F(HandTimeline, TwoSeatsBeforeTheFlopAFollowClosesTheRoundAndARaiseReopensIt) {
    for (const bool raise : {false, true}) {
        SCOPED_TRACE(raise ? "raise" : "follow");
        StartGame(2, 1000);
        table().turnDealer = 0;
        ScriptBots();
        // Seat 1 posts the first stake and acts first; the human posted two and owes nothing.
        bots.draws.push_back(raise ? 17 : 0);
        if (raise) bots.raises.push_back(50);
        Deal();
        const std::int64_t panel = FrameOf([&] { return PanelShows() || table().countRound == 1; });
        ASSERT_GE(panel, 0);
        EXPECT_EQ(seat(1).betting, raise ? 70 : 20);
        EXPECT_EQ(PanelShows(), raise) << "the human acts only against the raise";
        EXPECT_EQ(table().countRound, raise ? 0 : 1);
        EXPECT_EQ(table().round, raise ? 4 : 0);
        table().Stop();
        PanelManager::instance->Hide("BettingScreenPanel", true);
        table().Reset();
        harness.RunFor(1);
    }
}

TEST_F(HandTimeline, CommunityCardsLieOnePointSevenApartFromTheAnchor) {
    StartGame(2, 1000);
    table().turnDealer = 0;
    ScriptBots();
    // The bot follows (until the turn card, where a high card folds); the human follows always.
    for (int i = 0; i < 40; ++i)
        bots.draws.push_back(7);
    Deal();
    const Vec3 anchor = table().cardExtend->worldPosition();
    ASSERT_GE(FrameOf(
                  [&] {
                      if (PanelShows() && parts.bettingScreen->btnTheo->Pressable()) parts.bettingScreen->Follow();
                      return table().gameCount == 1;
                  },
                  60 * 120),
              0);
    ASSERT_GE(table().listCardView.size(), 3u);
    for (std::size_t c = 0; c < table().listCardView.size(); ++c) {
        EXPECT_FLOAT_EQ(table().listCardView[c]->gameObject().worldPosition().x,
                        anchor.x + 1.7f * static_cast<float>(c));
        EXPECT_FLOAT_EQ(table().listCardView[c]->gameObject().localScale.x, 1.4f) << "flipped open to 1.4 wide";
        EXPECT_EQ(table().listCardView[c]->Image().sprite.name, table().listCardView[c]->gameObject().name);
    }
    table().Stop();
}

} // namespace
