#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"
#include "services/LumoLeaderboard.h"
#include "services/LumoSDK.h"

// The SDK implementation: the leaderboard through AndroidLeaderboard, ads through
// AdsManager::instance, analytics through TrackingManager::instance, the store and social pages
// through the device's URL opener. A manager that is missing turns its calls into a log line
// (a video request is then answered false), and so does a page the build has no address for.
// Main thread only.
class LumoSDKV1 : public Behaviour, public ILumoSDK {
public:
    // Made by Init.
    std::shared_ptr<LumoLeaderboard> leaderboard;

    void Init() override;
    // Submits only while the leaderboard is set up and the player signed in; drops it otherwise.
    void ReportScore(const std::string& leaderboardId, std::int64_t score) override;
    // Sets the leaderboard up, or signs in with the dialog, or opens the screen; the first two come
    // back here once they succeed.
    void ShowLeaderboard() override;
    void OnGameStart() override;
    void OnGameOver(const std::string& overValue) override;
    void OnGameResume() override {}
    void OnGamePause() override {}
    void TrackLevelCompleted(int n) override;
    void ShowFullScreen() override;
    void ShowBanner(bool visible) override;
    void ShowVideoReward(std::function<void(bool)> callback) override;
    bool IsVideoRewardReady() override;
    void Share() override;
    void Rate() override;
    void Like() override;

private:
    void OpenSocialPage();
};
