#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/AdNetwork.h"

// One ad as the network sees it: what the game asked of it, and the events a test fires at the
// listener the game attached. Firing at a destroyed ad fails the test, since a real network
// never does it; firing an event the listener left empty does nothing.
template <class Listener> struct FakeAdOf {
    std::string adUnitId;
    Listener listener;
    int loads = 0;
    int shows = 0;
    // What IsLoaded answers: set by FireLoaded, cleared by FireFailedToLoad.
    bool loaded = false;
    // Banners only: on screen.
    bool visible = false;
    bool destroyed = false;

    void FireLoaded() {
        loaded = true;
        Send(listener.onLoaded);
    }
    void FireFailedToLoad(const std::string& message) {
        loaded = false;
        Send(listener.onFailedToLoad, message);
    }
    void FireOpening() { Send(listener.onOpening); }
    void FireClosed() { Send(listener.onClosed); }
    void FireLeavingApplication() { Send(listener.onLeavingApplication); }

    // Delivers one event as the network would: to a live ad, and only if the game listens for it.
    template <class Event, class... Args> void Send(const Event& event, const Args&... args) {
        if (destroyed) {
            ADD_FAILURE() << "FakeAds: an event fired at the destroyed ad for " << adUnitId;
            return;
        }
        if (event) event(args...);
    }
};

using FakeAd = FakeAdOf<AdListener>;

// The shared rewarded-video slot; `adUnitId` is the one of the last Load.
struct FakeRewardedVideo : FakeAdOf<RewardedVideoListener>, RewardedVideoAd {
    void FireStarted() { Send(listener.onStarted); }
    void FireRewarded(const AdReward& reward) { Send(listener.onRewarded, reward); }

    void SetListener(RewardedVideoListener value) override { listener = std::move(value); }
    void Load(const std::string& unit) override {
        adUnitId = unit;
        ++loads;
    }
    void Show() override { ++shows; }
};

// An ad network whose ads load, fail and close when the test says so. Every banner and
// interstitial the game creates is kept here, oldest first, after the game destroys it too;
// the FakeAds must outlive the ads it hands out.
class FakeAds : public AdNetwork {
public:
    // The app id of every Initialize call.
    std::vector<std::string> initializedWith;
    std::vector<std::unique_ptr<FakeAd>> banners;
    std::vector<std::unique_ptr<FakeAd>> interstitials;
    FakeRewardedVideo video;

    void Initialize(const std::string& appId) override { initializedWith.push_back(appId); }
    std::unique_ptr<BannerAd> CreateBanner(const std::string& adUnitId) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    RewardedVideoAd& RewardedVideo() override { return video; }
};
