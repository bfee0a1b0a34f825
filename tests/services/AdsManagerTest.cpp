/*
 * Puts AdsManager in front of a fake ad network and checks its log lines, the ads it creates,
 * loads and shows, and the answers it gives to video requests. SetUp loads the scene; a test then
 * plays the network by calling the Fire methods on the fakes in `h.ads`, and the game by calling
 * the manager. The pause between full-screen ads runs on real time, so tests move that clock by
 * hand with WaitReal. Video answers collect in `answers`, where an empty list means no answer,
 * which differs from an answer of false.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "services/AdsManager.h"
#include "tests/services/ServicesFixture.h"
#include "tests/support/CaseName.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// After SetUp the banner and the video have been asked to load once and nothing has answered, so a
// test that needs a ready ad must fire its loaded event first.
class Ads : public ServicesTest {
protected:
    void SetUp() override { Load(); }

    AdsManager& manager() { return *AdsManager::instance; }
    // The manager replaces the interstitial object after a close or an early request, so the
    // current one is the newest. Call this again after such an event instead of keeping the
    // reference.
    FakeAd& currentInterstitial() { return *h.ads.interstitials.back(); }
    // Real time passes as it does behind a paused game: no frame runs.
    void WaitReal(float seconds) { h.AdvanceRealTime(seconds); }

    std::vector<bool> answers;
    // The callback holds `this` and appends to the shared list, so the answers of several requests
    // land in `answers` in the order they are given.
    std::function<void(bool)> Recorder() {
        return [this](bool rewarded) { answers.push_back(rewarded); };
    }
};

TEST_F(Ads, StartsTheNetworkWithTheAndroidIdsAndLoadsAllThree) {
    // ElementsAre with one value also checks that the network was started exactly once.
    EXPECT_THAT(h.ads.initializedWith, ElementsAre(manager().AndroidAdmobAppId));
    ASSERT_EQ(h.ads.banners.size(), 1u);
    EXPECT_EQ(h.ads.banners[0]->adUnitId, manager().AndroidAdmobBannerAdsId);
    EXPECT_EQ(h.ads.banners[0]->loads, 1);
    ASSERT_EQ(h.ads.interstitials.size(), 1u);
    EXPECT_EQ(currentInterstitial().adUnitId, manager().AndroidAdmobFullscreenAdsId);
    EXPECT_EQ(h.ads.video.adUnitId, manager().AndroidAdmobVideoAdsId);
    EXPECT_EQ(h.ads.video.loads, 1);
    EXPECT_TRUE(h.log.Contains("AdsManager Inited"));
    EXPECT_EQ(h.device.targetFrameRate, 60);
}

TEST_F(Ads, ShowsTheBannerAsSoonAsItLoads) {
    // There is no showBanner call in this test, so the loaded event by itself has to make the
    // banner visible.
    h.ads.banners[0]->FireLoaded();
    EXPECT_TRUE(h.ads.banners[0]->visible);
    EXPECT_TRUE(h.log.Contains("HandleBannerLoaded event received"));
    EXPECT_TRUE(h.log.Contains("ShowBanner True"));
}

// When a full-screen request comes, in real seconds since the app started, after an interstitial
// shown at `previous` (none when negative).
struct PacingCase {
    const char* what;
    // The start of the app counts like an ad just shown, so a non-negative value must be at least
    // 130 or the first request is refused and the assertion on it fails.
    float previous;
    // Measured from the start, not from `previous`: 140 and 200 mean a gap of 60 seconds.
    float request;
    // The single line the request must log. It also decides whether a show is expected.
    const char* line;
};

class InterstitialPacing : public Ads, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(InterstitialPacing, AllowsOneAdPer130SecondsOfRealTime) {
    const PacingCase& c = GetParam();
    // Loaded first, so that a refusal can come from the pause alone and not from an ad that is not
    // ready.
    currentInterstitial().FireLoaded();
    float now = 0;
    if (c.previous >= 0) {
        WaitReal(c.previous);
        now = c.previous;
        manager().showInterstitial();
        ASSERT_EQ(currentInterstitial().shows, 1);
        currentInterstitial().FireClosed(); // a fresh one is created and loaded
        // This is a different object from the one just closed and needs its own loaded event, or
        // the second request would test readiness instead of the pause.
        currentInterstitial().FireLoaded();
    }
    WaitReal(c.request - now);
    // Taken after the set-up steps, so that LinesSince returns just what the request under test
    // writes.
    const std::size_t before = LineCount();
    const int shownBefore = currentInterstitial().shows;
    manager().showInterstitial();
    EXPECT_THAT(LinesSince(before), ElementsAre(c.line));
    // The conversion to std::string makes this a comparison of text; two `const char*` would be
    // compared by address.
    EXPECT_EQ(currentInterstitial().shows - shownBefore, std::string(c.line) == "showInterstitial" ? 1 : 0);
}

// The first three cases count from the start: 129.9 is refused and 130 allowed, so the limit is
// inclusive. The last two count from the ad at 140: 200 is refused after 60 seconds although it is
// past 130 from the start, and 270 is allowed because 270 - 140 = 130.
INSTANTIATE_TEST_SUITE_P(Requests, InterstitialPacing,
                         ::testing::Values(PacingCase{"in the first seconds", -1, 5, "Not enought wait time"},
                                           PacingCase{"just before 130 s", -1, 129.9f, "Not enought wait time"},
                                           PacingCase{"at 130 s", -1, 130, "showInterstitial"},
                                           PacingCase{"60 s after the last", 140, 200, "Not enought wait time"},
                                           PacingCase{"130 s after the last", 140, 270, "showInterstitial"}),
                         NamedAfterWhat{});

// A reward's amount in the log line: its shortest form that reads back the same, fixed unless
// scientific is shorter.
struct RewardAmountCase {
    const char* what;
    double amount;
    const char* line;
};

class RewardAmounts : public Ads, public ::testing::WithParamInterface<RewardAmountCase> {};

TEST_P(RewardAmounts, PrintInGeneralNumberFormat) {
    const RewardAmountCase& c = GetParam();
    h.ads.video.FireLoaded();
    manager().showVideoReward(Recorder());
    // Counted after showVideoReward, whose own log line would otherwise be part of the comparison.
    const std::size_t before = LineCount();
    h.ads.video.FireRewarded({"coins", c.amount});
    EXPECT_THAT(LinesSince(before), ElementsAre(c.line));
}

// 123456789 must keep its nine digits, where a stream's default six-digit precision would print
// 1.23457e+08. 1e20 goes scientific because "1e+20" is shorter than its 21 digits, and 0.1 must
// not show the rounding error of its binary form.
INSTANTIATE_TEST_SUITE_P(
    Amounts, RewardAmounts,
    ::testing::Values(
        RewardAmountCase{"whole", 10.0, "HandleRewardBasedVideoRewarded event received for 10 coins"},
        RewardAmountCase{"a half", 2.5, "HandleRewardBasedVideoRewarded event received for 2.5 coins"},
        RewardAmountCase{"a tenth", 0.1, "HandleRewardBasedVideoRewarded event received for 0.1 coins"},
        RewardAmountCase{"negative", -3.25, "HandleRewardBasedVideoRewarded event received for -3.25 coins"},
        RewardAmountCase{"large", 1e20, "HandleRewardBasedVideoRewarded event received for 1e+20 coins"},
        RewardAmountCase{"tiny", 1.5e-7, "HandleRewardBasedVideoRewarded event received for 1.5e-07 coins"},
        RewardAmountCase{"nine digits", 123456789.0,
                         "HandleRewardBasedVideoRewarded event received for 123456789 coins"}),
    [](const auto& info) {
        // GoogleTest does not accept spaces in parameter names, so "a half" becomes "ahalf". Two
        // descriptions that differ in spaces or punctuation alone would clash.
        std::string name = info.param.what;
        // isalnum is undefined for negative values, which a plain char may hold, hence the cast.
        std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        return name;
    });

TEST_F(Ads, ARequestWhileStillLoadingDiscardsItAndLoadsAFreshOne) {
    // 200 seconds is past the 130-second pause, so what stops this request is the missing loaded
    // event.
    WaitReal(200);
    manager().showInterstitial();
    EXPECT_TRUE(h.log.Contains("Interstitial not ready"));
    ASSERT_EQ(h.ads.interstitials.size(), 2u);
    EXPECT_TRUE(h.ads.interstitials[0]->destroyed);
    EXPECT_EQ(h.ads.interstitials[0]->shows, 0);
    EXPECT_EQ(currentInterstitial().loads, 1);
}

TEST_F(Ads, ATooEarlyRequestDoesNotRestartThePause) {
    currentInterstitial().FireLoaded();
    WaitReal(100);
    manager().showInterstitial();
    // 100 + 30 = 130 seconds from the start. Had the refused request at 100 restarted the pause,
    // this one would come 30 seconds into it and show nothing.
    WaitReal(30);
    manager().showInterstitial();
    EXPECT_EQ(currentInterstitial().shows, 1);
}

TEST_F(Ads, ARewardedVideoAlsoStartsThePause) {
    h.ads.video.FireLoaded();
    currentInterstitial().FireLoaded();
    // By now the pause from the start is over, so the refusal further down can come only from the
    // video.
    WaitReal(150);
    manager().showVideoReward(Recorder());
    // The video is not closed in this test, so the pause has to count from the moment it was
    // shown: 129 seconds later is refused, one more second is enough.
    WaitReal(129);
    manager().showInterstitial();
    EXPECT_EQ(currentInterstitial().shows, 0);
    WaitReal(1);
    manager().showInterstitial();
    EXPECT_EQ(currentInterstitial().shows, 1);
}

TEST_F(Ads, NoVideoReadyAnswersFalseBeforeTheCallReturns) {
    const std::size_t before = LineCount();
    manager().showVideoReward(Recorder());
    // No frame runs between the request and this check, so the callback must have been called
    // inside showVideoReward.
    EXPECT_THAT(answers, ElementsAre(false));
    EXPECT_THAT(LinesSince(before), ElementsAre("showVideoReward False"));
    EXPECT_EQ(h.ads.video.shows, 0);
}

TEST_F(Ads, ARewardedThenClosedVideoAnswersTrueOnce) {
    h.ads.video.FireLoaded();
    EXPECT_TRUE(manager().isVideoRewardReady());
    manager().showVideoReward(Recorder());
    EXPECT_TRUE(h.log.Contains("showVideoReward True"));
    EXPECT_EQ(h.ads.video.shows, 1);
    h.ads.video.FireOpening();
    h.ads.video.FireStarted();
    h.ads.video.FireRewarded({"coins", 10.0});
    EXPECT_TRUE(h.log.Contains("HandleRewardBasedVideoRewarded event received for 10 coins"));
    // The reward event just marks the video as earned; the close event is what delivers the
    // answer.
    EXPECT_THAT(answers, IsEmpty());
    h.ads.video.FireClosed();
    EXPECT_THAT(answers, ElementsAre(true));
    EXPECT_FALSE(manager().isVideoRewardReady());
    // One load from the start-up and one from the close.
    EXPECT_EQ(h.ads.video.loads, 2) << "the next video loads at once";
    // Neither a failed load nor a second close may reach the callback again, so it must be let go
    // once it has been called.
    h.ads.video.FireFailedToLoad("No fill");
    h.ads.video.FireClosed();
    EXPECT_THAT(answers, ElementsAre(true)) << "answered once, never again";
}

TEST_F(Ads, AVideoClosedEarlyAnswersFalseEvenAfterAnEarlierReward) {
    h.ads.video.FireLoaded();
    manager().showVideoReward(Recorder());
    h.ads.video.FireRewarded({"coins", 2.5});
    h.ads.video.FireClosed();
    // The first showing used up the video, so the second request needs a new loaded event.
    h.ads.video.FireLoaded();
    manager().showVideoReward(Recorder());
    h.ads.video.FireClosed();
    // The second false proves that the reward noted for the first video is cleared before the next
    // one is judged.
    EXPECT_THAT(answers, ElementsAre(true, false));
}

TEST_F(Ads, AReplacedRequestGetsNoAnswer) {
    h.ads.video.FireLoaded();
    int first = 0;
    // This callback is replaced while it is still waiting. It is dropped without a call, not even
    // with false, and the close answers the later request alone.
    manager().showVideoReward([&](bool) { ++first; });
    manager().showVideoReward(Recorder());
    h.ads.video.FireRewarded({"coins", 1});
    h.ads.video.FireClosed();
    EXPECT_EQ(first, 0);
    EXPECT_THAT(answers, ElementsAre(true));
}

TEST_F(Ads, ALoadFailureAnswersAPendingRequestFalseAndLoadsAgain) {
    h.ads.video.FireLoaded();
    manager().showVideoReward(Recorder());
    h.ads.video.FireFailedToLoad("network");
    EXPECT_THAT(answers, ElementsAre(false));
    EXPECT_TRUE(h.log.Contains("HandleRewardBasedVideoFailedToLoad event received with message: network"));
    // The load from the start-up plus the retry after the failure.
    EXPECT_EQ(h.ads.video.loads, 2);
}

TEST_F(Ads, ManyLoadsAndFailuresStillHandleEachEventOnce) {
    // If handlers were attached again with each load, one event would log several lines, and the
    // counts below would exceed the number of events fired.
    for (int i = 0; i < 5; ++i)
        h.ads.video.FireFailedToLoad("No fill");
    h.ads.video.FireLoaded();
    manager().showVideoReward(Recorder());
    h.ads.video.FireClosed();
    h.ads.video.FireLoaded();
    EXPECT_EQ(CountLines("HandleRewardBasedVideoFailedToLoad event received with message: No fill"), 5);
    EXPECT_EQ(CountLines("HandleRewardBasedVideoLoaded event received"), 2);
    EXPECT_EQ(CountLines("HandleRewardBasedVideoClosed event received"), 1);
    EXPECT_THAT(answers, ElementsAre(false));
    // One load at start-up, one retry for each of the five failures and one after the close; a
    // loaded event starts none.
    EXPECT_EQ(h.ads.video.loads, 1 + 5 + 1);
}

TEST_F(Ads, EveryHandlerWritesItsLine) {
    h.ads.banners[0]->FireFailedToLoad("no banner");
    h.ads.banners[0]->FireOpening();
    h.ads.banners[0]->FireClosed();
    h.ads.banners[0]->FireLeavingApplication();
    currentInterstitial().FireFailedToLoad("no ad");
    currentInterstitial().FireOpening();
    currentInterstitial().FireLeavingApplication();
    h.ads.video.FireOpening();
    h.ads.video.FireStarted();
    h.ads.video.FireLeavingApplication();
    for (const char* line :
         {"HandleFailedToReceiveBanner event received with message: no banner", "HandleBannerOpened event received",
          "HandleBannerClosed event received", "HandleBannerLeavingApplication event received",
          "HandleOnInterstitialFailedToLoad event received with message: no ad",
          "HandleOnInterstitialOpened event received", "HandleOnInterstitialLeavingApplication event received",
          "HandleRewardBasedVideoOpened event received", "HandleRewardBasedVideoStarted event received",
          "HandleRewardBasedVideoLeftApplication event received"})
        EXPECT_EQ(CountLines(line), 1) << line;
    // Unlike the video, a failed interstitial is not replaced on its own.
    EXPECT_EQ(h.ads.interstitials.size(), 1u) << "a failed load waits for the next request";
}

TEST_F(Ads, ADestroyedManagerDetachesEveryHandler) {
    h.ads.video.FireLoaded();
    manager().showVideoReward(Recorder());
    Destroy(&services.ads->gameObject());
    // The instance is cleared by Destroy itself, while the object lives on until the end of the
    // frame.
    EXPECT_EQ(AdsManager::instance, nullptr);
    h.RunFrames(1); // freed after the frame
    // The fake video outlives the manager. A handler still attached would now run on a freed
    // object; the pending callback is dropped without an answer.
    const std::size_t before = LineCount();
    h.ads.video.FireRewarded({"coins", 1});
    h.ads.video.FireClosed();
    EXPECT_THAT(LinesSince(before), IsEmpty());
    EXPECT_THAT(answers, IsEmpty());
}

TEST_F(Ads, TheBannerCanBeHiddenAndShownAgain) {
    h.ads.banners[0]->FireLoaded();
    manager().showBanner(false);
    EXPECT_FALSE(h.ads.banners[0]->visible);
    EXPECT_TRUE(h.log.Contains("ShowBanner False"));
    // Goes through LumoSDK this time, to show that both routes reach the same banner.
    LumoSDK::instance->ShowBanner(true);
    EXPECT_TRUE(h.ads.banners[0]->visible);
}

} // namespace
