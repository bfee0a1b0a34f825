/*
 * Connects the ad network's events to the game's requests for a banner, an interstitial and a
 * rewarded video. Start copies the ids and calls initAds, which creates or fetches each ad,
 * attaches its listener and then loads it. Loads, failures, rewards and closes come back through
 * the Handle methods, which update the ready flags, answer the pending video request and load the
 * next ad. The ready flags, the pending callback and the time of the last show are static, so they
 * carry over from one manager to the next within a run.
 */
#include "services/AdsManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/services/Device.h"
#include "platform/services/Platform.h"
#include "platform/util/Log.h"

float AdsManager::lastShowInterstitial = 0;
AdsManager* AdsManager::instance = nullptr;
bool AdsManager::isInited = false;
bool AdsManager::isFullScreenReady = false;
bool AdsManager::videoRewardReady = false;
std::function<void(bool)> AdsManager::lastVideoRewardCallback;

namespace {
// The statics belong to one run of the app, which is one engine's life: the pause counts from the
// start of that run's real time, so a second engine in the same process (a test's) starts afresh.
void StartRunIfNew() {
    // Weak, so remembering a run does not keep its queue alive. Once that queue is gone, lock()
    // gives null, which differs from the live queue even if the new one sits at the same address.
    static std::weak_ptr<MainThreadQueue> run;
    const auto& current = Engine::Instance().mainThread();
    if (run.lock() == current) return;
    run = current;
    AdsManager::lastShowInterstitial = 0;
    AdsManager::isInited = false;
    AdsManager::isFullScreenReady = false;
    AdsManager::videoRewardReady = false;
    AdsManager::lastVideoRewardCallback = nullptr;
}

// Shortest form that reads back the same, fixed unless scientific is shorter: 10.0 prints as 10,
// 2.5 as 2.5, 1e20 as 1e+20. As std::to_chars writes it; the browser build's libc++ has no
// floating-point to_chars.
std::string GeneralNumber(double value) {
    // Handled apart because NaN compares unequal to everything, itself included, so the read-back
    // test below could not succeed for it.
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    const auto shortest = [value](const char* format) {
        char text[400]; // a double's widest fixed form, 309 digits, with 17 decimals
        // Tries one more decimal each time and stops at the first text that parses back to the
        // same double: 2.5 fails as a whole number and matches as "2.5".
        for (int decimals = 0; decimals <= 17; ++decimals) {
            std::snprintf(text, sizeof text, format, decimals, value);
            if (std::strtod(text, nullptr) == value) break;
        }
        return std::string(text);
    };
    std::string fixed = shortest("%.*f"), scientific = shortest("%.*e");
    // A tie goes to the fixed form: 20000 stays "20000" against "2e+04", both five characters,
    // while 100000 becomes "1e+05", five against six.
    return fixed.size() <= scientific.size() ? fixed : scientific;
}
} // namespace

// The statics are reset before anything loads, so a load event of this run cannot be wiped
// afterwards. The ids must be copied before initAds, which reads them.
void AdsManager::Start() {
    StartRunIfNew();
    instance = this;
    appIDAdmob = AndroidAdmobAppId;
    bannerAdmobAdsId = AndroidAdmobBannerAdsId;
    fullscreenAdmobAdsId = AndroidAdmobFullscreenAdsId;
    videoRewardAdmonAdsId = AndroidAdmobVideoAdsId;
    initAds();
    if (Device* device = Platform().device) device->SetTargetFrameRate(60);
}

// Listeners are detached first because their handlers call into this object. The rewarded video
// belongs to the network and outlives the manager, so its listener is cleared only if this manager
// attached one. instance is left alone when another manager has already taken it over.
void AdsManager::OnDestroy() {
    if (bannerAds) bannerAds->SetListener({});
    if (interstitial) interstitial->SetListener({});
    if (rewardBasedVideo && videoHandlersAttached_) rewardBasedVideo->SetListener({});
    videoHandlersAttached_ = false;
    if (instance == this) instance = nullptr;
}

void AdsManager::initAds() {
    AdNetwork* network = Platform().ads;
    if (!network) {
        // Nothing to load: no banner, no interstitial, and a video request is answered false at once.
        Log("AdsManager: no ad network; no ads are shown");
        return;
    }
    network->Initialize(appIDAdmob);
    initBanner();
    initInterstitial();
    // With useVideoReward off, rewardBasedVideo stays null and showVideoReward answers false.
    if (useVideoReward) {
        rewardBasedVideo = &network->RewardedVideo();
        initVideoReward();
    }
    Log("AdsManager Inited");
}

// The old banner is released before its replacement is created. The listener goes on before Load
// so that no event of the load can be missed; showing is left to HandleOnBannerLoaded.
void AdsManager::initBanner() {
    AdNetwork* network = Platform().ads;
    if (!network) return;
    bannerAds.reset();
    bannerAds = network->CreateBanner(bannerAdmobAdsId);
    OnEnableBanner();
    bannerAds->Load();
}

// Runs at start-up, after an interstitial closes, and when showInterstitial finds none loaded.
// Each run replaces the ad object, so the listener has to be attached anew.
void AdsManager::initInterstitial() {
    AdNetwork* network = Platform().ads;
    if (!network) return;
    interstitial.reset();
    interstitial = network->CreateInterstitial(fullscreenAdmobAdsId);
    OnEnableInterstitial();
    interstitial->Load();
}

// Also the reload path after a close or a failure. The ad object is kept, so OnEnableVideoReward
// does nothing on those later calls and only the load is repeated.
void AdsManager::initVideoReward() {
    if (!rewardBasedVideo) return;
    OnEnableVideoReward();
    rewardBasedVideo->Load(videoRewardAdmonAdsId);
}

void AdsManager::OnEnableBanner() {
    if (!bannerAds) return;
    // Designated initializers must follow the order in which the listener declares its fields.
    bannerAds->SetListener({
        .onLoaded = Owned(*this, [this] { HandleOnBannerLoaded(); }),
        .onFailedToLoad = Owned(*this, [this](const std::string& message) { HandleOnBannerFailedToLoad(message); }),
        .onOpening = Owned(*this, [this] { HandleOnBannerOpened(); }),
        .onClosed = Owned(*this, [this] { HandleOnBannerClosed(); }),
        .onLeavingApplication = Owned(*this, [this] { HandleOnBannerLeavingApplication(); }),
    });
}

void AdsManager::OnEnableInterstitial() {
    if (!interstitial) return;
    interstitial->SetListener({
        .onLoaded = Owned(*this, [this] { HandleOnInterstitialLoaded(); }),
        .onFailedToLoad =
            Owned(*this, [this](const std::string& message) { HandleOnInterstitialFailedToLoad(message); }),
        .onOpening = Owned(*this, [this] { HandleOnInterstitialOpened(); }),
        .onClosed = Owned(*this, [this] { HandleOnInterstitialClosed(); }),
        .onLeavingApplication = Owned(*this, [this] { HandleOnInterstitialLeavingApplication(); }),
    });
}

void AdsManager::OnEnableVideoReward() {
    // One shared object for the whole run: attaching again would not add handlers (the listener is
    // replaced), but it would replace the listener whose handler is running when a close or a
    // failure reloads from inside it.
    if (!rewardBasedVideo || videoHandlersAttached_) return;
    videoHandlersAttached_ = true;
    RewardedVideoListener listener;
    listener.onLoaded = Owned(*this, [this] { HandleRewardBasedVideoLoaded(); });
    listener.onFailedToLoad =
        Owned(*this, [this](const std::string& message) { HandleRewardBasedVideoFailedToLoad(message); });
    listener.onOpening = Owned(*this, [this] { HandleRewardBasedVideoOpened(); });
    listener.onClosed = Owned(*this, [this] { HandleRewardBasedVideoClosed(); });
    listener.onLeavingApplication = Owned(*this, [this] { HandleRewardBasedVideoLeftApplication(); });
    listener.onStarted = Owned(*this, [this] { HandleRewardBasedVideoStarted(); });
    listener.onRewarded = Owned(*this, [this](const AdReward& reward) { HandleRewardBasedVideoRewarded(reward); });
    rewardBasedVideo->SetListener(std::move(listener));
}

void AdsManager::showInterstitial() {
    const float now = Time::realtimeSinceStartup();
    // The clock starts at 0 for a run, so the first interstitial also has to wait: a call at 100 s
    // is refused, one at 130 s passes. If that one shows, the next can come at 260 s.
    if (now - lastShowInterstitial < kInterstitialPause) {
        Log("Not enought wait time");
        return;
    }
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        // Set only when an ad is shown. A call that finds nothing loaded leaves the pause as it
        // was, so the next call may try again at once.
        lastShowInterstitial = now;
        Log("showInterstitial");
    } else {
        Log("Interstitial not ready");
        initInterstitial();
    }
}

void AdsManager::showBanner(bool visible) {
    Log(std::string("ShowBanner ") + LogBool(visible));
    if (!bannerAds) return;
    if (visible)
        bannerAds->Show();
    else
        bannerAds->Hide();
}

// The request stays pending from Show until the video closes or a failure is reported; those
// handlers give the answer through AnswerPending.
void AdsManager::showVideoReward(std::function<void(bool)> callback) {
    lastVideoRewardCallback = std::move(callback);
    Log(std::string("showVideoReward ") + LogBool(videoRewardReady));
    // The flag is shared by the managers of a run, so it may be true for one that has no video
    // slot of its own; hence the second test.
    if (videoRewardReady && rewardBasedVideo) {
        // A reward left from the previous video would otherwise make this one count as earned when
        // it closes.
        rewardedVideoData.reset();
        rewardBasedVideo->Show();
        // A rewarded video restarts the interstitial pause too, so the two do not follow each
        // other closely.
        lastShowInterstitial = Time::realtimeSinceStartup();
    } else {
        AnswerPending(false);
    }
}

bool AdsManager::isVideoRewardReady() { return videoRewardReady; }

// Does nothing when no request is pending, so a second event for the same video cannot answer
// twice.
void AdsManager::AnswerPending(bool rewarded) {
    // Forgotten before the call, so an answer that asks for the next video starts a new request.
    auto callback = std::exchange(lastVideoRewardCallback, nullptr);
    if (callback) callback(rewarded);
}

void AdsManager::HandleOnBannerLoaded() {
    Log("HandleBannerLoaded event received");
    showBanner(true);
}

void AdsManager::HandleOnBannerFailedToLoad(const std::string& message) {
    Log("HandleFailedToReceiveBanner event received with message: " + message);
}

void AdsManager::HandleOnBannerOpened() { Log("HandleBannerOpened event received"); }

void AdsManager::HandleOnBannerClosed() { Log("HandleBannerClosed event received"); }

void AdsManager::HandleOnBannerLeavingApplication() { Log("HandleBannerLeavingApplication event received"); }

void AdsManager::HandleOnInterstitialLoaded() {
    Log("HandleOnInterstitialLoaded event received");
    // Not consulted by showInterstitial, which asks the ad itself whether it is loaded.
    isFullScreenReady = true;
}

// Does not retry here: the next showInterstitial call past the pause finds nothing loaded and
// starts a new load.
void AdsManager::HandleOnInterstitialFailedToLoad(const std::string& message) {
    Log("HandleOnInterstitialFailedToLoad event received with message: " + message);
}

void AdsManager::HandleOnInterstitialOpened() { Log("HandleOnInterstitialOpened event received"); }

void AdsManager::HandleOnInterstitialClosed() {
    Log("HandleOnInterstitialClosed event received");
    initInterstitial();
}

void AdsManager::HandleOnInterstitialLeavingApplication() {
    Log("HandleOnInterstitialLeavingApplication event received");
}

void AdsManager::HandleRewardBasedVideoLoaded() {
    Log("HandleRewardBasedVideoLoaded event received");
    videoRewardReady = true;
}

// A request still waiting is answered false before the reload, so the caller is not left without
// an answer.
void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    Log("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
    videoRewardReady = false;
    AnswerPending(false);
    initVideoReward();
}

void AdsManager::HandleRewardBasedVideoOpened() { Log("HandleRewardBasedVideoOpened event received"); }

void AdsManager::HandleRewardBasedVideoStarted() { Log("HandleRewardBasedVideoStarted event received"); }

// Only records the reward. The player is paid when the video closes, where a recorded reward turns
// the answer into true.
void AdsManager::HandleRewardBasedVideoRewarded(const AdReward& reward) {
    Log("HandleRewardBasedVideoRewarded event received for " + GeneralNumber(reward.amount) + " " + reward.type);
    rewardedVideoData = reward;
}

void AdsManager::HandleRewardBasedVideoClosed() {
    Log("HandleRewardBasedVideoClosed event received");
    // Not ready before the answer: a player paid at once may ask for the next video, and the one
    // just watched is spent.
    videoRewardReady = false;
    // A video closed before its reward was reported answers false, because showVideoReward emptied
    // the record when it started.
    AnswerPending(rewardedVideoData.has_value());
    initVideoReward();
}

void AdsManager::HandleRewardBasedVideoLeftApplication() {
    Log("HandleRewardBasedVideoLeftApplication event received");
}
