#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/services/AdNetwork.h"

// The game's only user of the ad network (Platform().ads): a banner shown as soon as it loads, a
// full-screen interstitial at least kInterstitialPause seconds of real time after the last
// full-screen ad or rewarded video, and a rewarded video whose events become one yes/no answer.
// Every handler is registered with this manager as owner and detached when it is destroyed.
// Main thread only.
class AdsManager : public Behaviour {
public:
    static constexpr float kInterstitialPause = 130.0f;

    // Real seconds since start when the last interstitial or rewarded video was shown.
    static float lastShowInterstitial;

    // The ad ids, supplied by the scene.
    std::string AndroidAdmobAppId;
    std::string AndroidAdmobBannerAdsId;
    std::string AndroidAdmobFullscreenAdsId;
    std::string AndroidAdmobVideoAdsId;
    std::string IOSAdmobAppId;
    std::string IOSAdmobBannerAdsId;
    std::string IOSAdmobFullscreenAdsId;
    std::string IOSAdmobVideoAdsId;
    bool useVideoReward = false;

    // The ids in use, copied from the Android set at start-up.
    std::string appIDAdmob;
    std::string bannerAdmobAdsId;
    std::string fullscreenAdmobAdsId;
    std::string videoRewardAdmonAdsId;

    // The live ads manager; nullptr when there is none.
    static AdsManager* instance;
    static bool isInited;          // never set
    static bool isFullScreenReady; // an interstitial has loaded at some time; informational
    static bool videoRewardReady;  // a rewarded video is loaded and may be shown
    // The pending reward request; empty when none is pending.
    static std::function<void(bool)> lastVideoRewardCallback;

    std::unique_ptr<BannerAd> bannerAds;
    std::unique_ptr<InterstitialAd> interstitial;
    // The network's shared rewarded-video slot; null unless useVideoReward.
    RewardedVideoAd* rewardBasedVideo = nullptr;
    // The reward reported for the video on screen (or last on screen).
    std::optional<AdReward> rewardedVideoData;

    // Shows the interstitial when the pause has passed and it has loaded; else logs why (and
    // loads a fresh one when it had not loaded).
    void showInterstitial();
    void showBanner(bool visible);
    // Makes `callback` the pending request (a request still pending is dropped unanswered) and
    // plays the video; with none ready, answers false before returning.
    void showVideoReward(std::function<void(bool)> callback);
    bool isVideoRewardReady();

    void initAds();
    void initBanner();
    void initInterstitial();
    void initVideoReward();
    void OnEnableBanner();
    void OnEnableInterstitial();
    void OnEnableVideoReward();

    void HandleOnBannerLoaded();
    void HandleOnBannerFailedToLoad(const std::string& message);
    void HandleOnBannerOpened();
    void HandleOnBannerClosed();
    void HandleOnBannerLeavingApplication();
    void HandleOnInterstitialLoaded();
    void HandleOnInterstitialFailedToLoad(const std::string& message);
    void HandleOnInterstitialOpened();
    void HandleOnInterstitialClosed();
    void HandleOnInterstitialLeavingApplication();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const AdReward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // Answers the pending request once and forgets it.
    static void AnswerPending(bool rewarded);

    bool videoHandlersAttached_ = false;
};
