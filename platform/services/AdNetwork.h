#pragma once

#include <functional>
#include <memory>
#include <string>

// What an ad tells the game as it goes through its life. Any of them may be left empty.
// Every event arrives on the main thread, later than the call that led to it (never inside
// Load or Show), and never after the ad's object is destroyed or its listener replaced.
struct AdListener {
    std::function<void()> onLoaded = {};
    std::function<void(const std::string& message)> onFailedToLoad = {};
    std::function<void()> onOpening = {};
    std::function<void()> onClosed = {};
    std::function<void()> onLeavingApplication = {};
};

// What the network pays for a watched video.
struct AdReward {
    std::string type;
    double amount = 0;
};

// A rewarded video's events: an ad's, plus the start of playback and the reward. A video that
// earns its reward sends onRewarded before onClosed.
struct RewardedVideoListener : AdListener {
    std::function<void()> onStarted = {};
    std::function<void(const AdReward& reward)> onRewarded = {};
};

// A banner of the standard size at the bottom of the screen. Destroying the object takes it off
// the screen and ends its events.
class BannerAd {
public:
    virtual ~BannerAd() = default;

    // Replaces the listener; an empty one detaches the game.
    virtual void SetListener(AdListener listener) = 0;
    // Fetches an ad with an untargeted request; ends in onLoaded or onFailedToLoad.
    virtual void Load() = 0;
    // Puts the banner on screen (once it has an ad to show).
    virtual void Show() = 0;
    // Takes it off screen; it stays loaded.
    virtual void Hide() = 0;
};

// A full-screen ad, good for one showing. Destroying the object ends its events.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;

    // Replaces the listener; an empty one detaches the game.
    virtual void SetListener(AdListener listener) = 0;
    // Fetches an ad with an untargeted request; ends in onLoaded or onFailedToLoad.
    virtual void Load() = 0;
    // True once the fetched ad can be shown.
    virtual bool IsLoaded() const = 0;
    // Covers the screen with the ad until the player closes it (onOpening ... onClosed);
    // does nothing when not loaded.
    virtual void Show() = 0;
};

// The network's one rewarded-video slot, shared by the whole app.
class RewardedVideoAd {
public:
    virtual ~RewardedVideoAd() = default;

    // Replaces the listener; an empty one detaches the game.
    virtual void SetListener(RewardedVideoListener listener) = 0;
    // Fetches a video for the ad unit with an untargeted request; ends in onLoaded or
    // onFailedToLoad.
    virtual void Load(const std::string& adUnitId) = 0;
    // Plays the loaded video full screen until the player closes it (onOpening, onStarted,
    // maybe onRewarded, onClosed); with nothing loaded it does nothing.
    virtual void Show() = 0;
};

// The ad network client. Main thread only.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // Starts the client for the app id; call once, before any ad is loaded.
    virtual void Initialize(const std::string& appId) = 0;
    // A new banner for the ad unit, not yet loaded and not on screen.
    virtual std::unique_ptr<BannerAd> CreateBanner(const std::string& adUnitId) = 0;
    // A new interstitial for the ad unit, not yet loaded.
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    // The shared rewarded-video slot; it lives as long as the network.
    virtual RewardedVideoAd& RewardedVideo() = 0;
};
