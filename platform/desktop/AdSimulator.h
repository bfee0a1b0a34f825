#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/AdNetwork.h"

struct AdSimulatorSettings {
    float loadDelaySeconds = 1.5f; // real seconds from a load to its answer
    float fillRate = 1.0f;         // the share of loads that get an ad ("No fill" otherwise)
    float failureRate = 0.0f;      // the share of loads that fail as a network error would
    float videoSeconds = 15.0f;    // how long a rewarded video plays before it pays
    // For runs without a player: an ad on screen closes itself after this many real seconds (a
    // video only after it has played to the end).
    std::optional<float> autoCloseSeconds = std::nullopt;
    // The simulator's own draws, apart from the game's so that they never change a hand; 0 seeds
    // from the operating system.
    std::uint64_t seed = 0;
};

// The ad network on a desktop. Loads answer after the configured delay, filled or failed as the
// rates draw. The banner is a strip at the bottom of the screen; an interstitial and a rewarded
// video are screens over the game with a close button ("Đóng"). A video counts down in real time
// and pays only when it has played to the end; closing it before forfeits the reward. While a
// full-screen ad is up, game time is paused (Engine::SetTimeScale(0)) and real time runs on.
// Every event arrives on the main thread in a later frame; none after its ad is destroyed.
class AdSimulator : public AdNetwork {
public:
    explicit AdSimulator(AdSimulatorSettings settings = {});
    ~AdSimulator() override;

    void Initialize(const std::string& appId) override;
    std::unique_ptr<BannerAd> CreateBanner(const std::string& adUnitId) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    RewardedVideoAd& RewardedVideo() override;

    struct Core;

private:
    std::shared_ptr<Core> core_;
    std::unique_ptr<RewardedVideoAd> video_;
};
