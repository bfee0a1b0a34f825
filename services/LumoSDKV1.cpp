/*
 * Carries out the game's requests by sending them to the leaderboard backend, the ads manager, the
 * tracking manager or the device's page opener. Init builds the leaderboard and starts a silent
 * sign-in; until then leaderboard requests do nothing. The managers are looked up at each call, so
 * one that appears or goes away later is handled without any set-up here.
 */
#include "services/LumoSDKV1.h"

#include <utility>

#include "platform/services/Device.h"
#include "platform/services/Platform.h"
#include "platform/util/Log.h"
#include "services/AdsManager.h"
#include "services/ServicesSettings.h"
#include "services/StoreLinks.h"
#include "services/TrackingManager.h"

namespace {
// Returns the manager or null, naming the operation in the warning so that callers need only test
// the pointer.
AdsManager* Ads(const char* operation) {
    if (!AdsManager::instance) LogWarning(std::string("LumoSDKV1: no ads manager for ") + operation);
    return AdsManager::instance;
}

TrackingManager* Tracking(const char* operation) {
    if (!TrackingManager::instance) LogWarning(std::string("LumoSDKV1: no tracking manager for ") + operation);
    return TrackingManager::instance;
}
} // namespace

void LumoSDKV1::Init() {
    if (Device* device = Platform().device) device->SetTargetFrameRate(60);
    // It has to be a shared_ptr, because the backend takes weak handles to itself for its
    // completions. Calling Init again replaces the backend, and answers still pending for the old
    // one are then dropped.
    leaderboard = std::make_shared<AndroidLeaderboard>();
    leaderboard->Init({});
    Log("LumoSDKV1:Init");
}

void LumoSDKV1::ReportScore(const std::string& leaderboardId, std::int64_t score) {
    // A score that arrives while the player is signed out is not queued for later.
    if (leaderboard && leaderboard->IsInited() && leaderboard->IsSignIn())
        leaderboard->ReportScore(leaderboardId, score, {});
}

void LumoSDKV1::ShowLeaderboard() {
    if (!leaderboard) return;
    // Each success re-enters this method one step further on. For a player who is set up but
    // signed out, the first pass calls SignIn with the dialog, and after a success the second pass
    // finds the player signed in and opens the screen. A failed sign-in ends the chain.
    auto again = Owned(*this, [this] { ShowLeaderboard(); });
    if (!leaderboard->IsInited())
        leaderboard->Init(again);
    else if (!leaderboard->IsSignIn())
        leaderboard->SignIn(again, false);
    else
        leaderboard->ShowLeaderboard();
}

void LumoSDKV1::OnGameStart() {
    if (TrackingManager* tracking = Tracking("OnGameStart")) tracking->gameStart();
}

void LumoSDKV1::OnGameOver(const std::string&) {
    if (TrackingManager* tracking = Tracking("OnGameOver")) tracking->gameOver();
}

void LumoSDKV1::TrackLevelCompleted(int n) {
    if (TrackingManager* tracking = Tracking("TrackLevelCompleted"))
        tracking->sendTrackEvent("Game Count:" + std::to_string(n));
}

void LumoSDKV1::ShowFullScreen() {
    if (AdsManager* ads = Ads("ShowFullScreen")) ads->showInterstitial();
}

void LumoSDKV1::ShowBanner(bool visible) {
    if (AdsManager* ads = Ads("ShowBanner")) ads->showBanner(visible);
}

void LumoSDKV1::ShowVideoReward(std::function<void(bool)> callback) {
    if (AdsManager* ads = Ads("ShowVideoReward"))
        ads->showVideoReward(std::move(callback));
    else if (callback)
        callback(false); // the game waits for an answer; without ads there is no video to earn
}

bool LumoSDKV1::IsVideoRewardReady() {
    AdsManager* ads = Ads("IsVideoRewardReady");
    return ads && ads->isVideoRewardReady();
}

void LumoSDKV1::Share() { OpenSocialPage(); }

void LumoSDKV1::Rate() {
    const ServicesSettings& settings = ServicesSettings::Current();
    if (!settings.HasStorePage()) return Log("LumoSDKV1: no store package id is set; there is no page to rate");
    // OpenStorePage checks the id again, so one that is set but malformed is refused there with a
    // warning.
    OpenStorePage(settings.storePackageId);
}

void LumoSDKV1::Like() { OpenSocialPage(); }

void LumoSDKV1::OpenSocialPage() {
    const ServicesSettings& settings = ServicesSettings::Current();
    if (!settings.HasSocialPage()) return Log("LumoSDKV1: no social page is set; nothing opens");
    OpenWebPage(settings.socialPageUrl);
}
