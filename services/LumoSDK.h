#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"

// What the game asks of the outside services, as one implementation answers it. The facade
// (LumoSDK) forwards here; LumoSDKV1 is the implementation the scene supplies.
class ILumoSDK {
public:
    virtual ~ILumoSDK() = default;

    virtual void Init() = 0;
    virtual void ReportScore(const std::string& leaderboardId, std::int64_t score) = 0;
    virtual void ShowLeaderboard() = 0;
    virtual void OnGameStart() = 0;
    virtual void OnGameOver(const std::string& overValue) = 0;
    virtual void OnGameResume() = 0;
    virtual void OnGamePause() = 0;
    virtual void TrackLevelCompleted(int n) = 0;
    virtual void ShowFullScreen() = 0;
    virtual void ShowBanner(bool visible) = 0;
    // `callback` is answered at most once, true when the player earned the reward.
    virtual void ShowVideoReward(std::function<void(bool)> callback) = 0;
    virtual bool IsVideoRewardReady() = 0;
    virtual void Share() = 0;
    virtual void Rate() = 0;
    virtual void Like() = 0;
};

// The game's one door to ads, the leaderboard, analytics, the store page and the social page.
// Every operation writes its "LumoSDK: " line, then forwards to the implementation found on the
// copy of `lumoPrefab`; without one it only logs (IsVideoRewardReady answers false, a video
// callback is never called). The first facade to start serves the whole run and survives scene
// loads; a facade built by a later scene removes itself on Start. Main thread only.
//
//     if (LumoSDK::instance) LumoSDK::instance->ReportScore("HighScore", stack);
class LumoSDK : public Behaviour {
public:
    // The facade serving the run; nullptr before the first one starts and after it is destroyed.
    static LumoSDK* instance;

    // The template whose copy carries the ILumoSDK behaviour; absent means no implementation.
    std::optional<Template> lumoPrefab;

    // The implementation on the live copy, or nullptr when there is none (or it was destroyed).
    ILumoSDK* lumoObj() const;

    void Init();
    void ReportScore(const std::string& leaderboardId, std::int64_t score);
    void ShowLeaderboard();
    void OnGameStart();
    void OnGameOver(const std::string& overValue);
    void OnGameResume();
    void OnGamePause();
    void TrackLevelCompleted(int n);
    void ShowFullScreen();
    void ShowBanner(bool visible);
    void ShowVideoReward(std::function<void(bool)> callback);
    bool IsVideoRewardReady();
    void Share();
    void Rate();
    void Like();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // A handle, not a pointer: the copy could be destroyed by someone else.
    Ref<Behaviour> lumoObj_;
};
