/*
 * Gives the game a single global entry point that logs each request and passes it to an
 * implementation found at run time. Start settles which facade survives, copies the prefab, picks
 * the implementation from the copy's behaviours and only then calls Init. Later calls go through
 * lumoObj, which looks the implementation up afresh, so they turn into log lines if it is missing
 * or destroyed.
 */
#include "services/LumoSDK.h"

#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/util/Log.h"
#include "services/GamePlatform.h"

LumoSDK* LumoSDK::instance = nullptr;

void LumoSDK::Start() {
    // A second facade removes its whole game object and returns before it copies the prefab, so
    // the run keeps one implementation.
    if (instance && instance != this) {
        Destroy(&gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(&gameObject());
    if (lumoPrefab) {
        GameObject& copy = Instantiate(*lumoPrefab, {});
        // The first behaviour that also implements ILumoSDK wins; any further ones on the copy are
        // ignored.
        for (const auto& behaviour : copy.behaviours())
            if (dynamic_cast<ILumoSDK*>(behaviour.get())) {
                lumoObj_ = behaviour.get();
                break;
            }
        DontDestroyOnLoad(&copy);
    }
    // Must come after the search above, or lumoObj would be null and the implementation would
    // never be initialised.
    Init();
}

void LumoSDK::OnDestroy() {
    // A duplicate that removed itself in Start also ends here, and must not clear the pointer to
    // the facade still serving.
    if (instance == this) instance = nullptr;
}

// ILumoSDK is not a base of Behaviour, so this casts across to the other base of the same object.
// A null handle gives null.
ILumoSDK* LumoSDK::lumoObj() const { return dynamic_cast<ILumoSDK*>(lumoObj_.get()); }

void LumoSDK::Init() {
    Log("LumoSDK: Init");
    if (ILumoSDK* impl = lumoObj()) impl->Init();
}

void LumoSDK::ReportScore(const std::string& leaderboardId, std::int64_t score) {
    Log("LumoSDK: ReportScore");
    // The game's own name for the board is translated to the service's id here, so implementations
    // receive the translated one.
    if (ILumoSDK* impl = lumoObj()) impl->ReportScore(GamePlatform::GetLeaderboardId(leaderboardId), score);
}

void LumoSDK::ShowLeaderboard() {
    Log("LumoSDK: ShowLeaderboard");
    if (ILumoSDK* impl = lumoObj()) impl->ShowLeaderboard();
}

void LumoSDK::OnGameStart() {
    Log("LumoSDK: OnGameStart");
    if (ILumoSDK* impl = lumoObj()) impl->OnGameStart();
}

void LumoSDK::OnGameOver(const std::string& overValue) {
    Log("LumoSDK: OnGameOver");
    if (ILumoSDK* impl = lumoObj()) impl->OnGameOver(overValue);
}

void LumoSDK::OnGameResume() {
    Log("LumoSDK: OnGameResume");
    if (ILumoSDK* impl = lumoObj()) impl->OnGameResume();
}

void LumoSDK::OnGamePause() {
    Log("LumoSDK: OnGamePause");
    if (ILumoSDK* impl = lumoObj()) impl->OnGamePause();
}

void LumoSDK::TrackLevelCompleted(int n) {
    Log("LumoSDK: TrackLevelCompleted");
    if (ILumoSDK* impl = lumoObj()) impl->TrackLevelCompleted(n);
}

void LumoSDK::ShowFullScreen() {
    Log("LumoSDK: ShowFullScreen");
    if (ILumoSDK* impl = lumoObj()) impl->ShowFullScreen();
}

void LumoSDK::ShowBanner(bool visible) {
    Log(std::string("LumoSDK: ShowBanner = ") + LogBool(visible));
    if (ILumoSDK* impl = lumoObj()) impl->ShowBanner(visible);
}

void LumoSDK::ShowVideoReward(std::function<void(bool)> callback) {
    Log("LumoSDK: ShowVideoReward");
    if (ILumoSDK* impl = lumoObj()) impl->ShowVideoReward(std::move(callback));
}

bool LumoSDK::IsVideoRewardReady() {
    Log("LumoSDK: IsVideoRewardReady");
    ILumoSDK* impl = lumoObj();
    return impl && impl->IsVideoRewardReady();
}

void LumoSDK::Share() {
    Log("LumoSDK: Share");
    if (ILumoSDK* impl = lumoObj()) impl->Share();
}

void LumoSDK::Rate() {
    Log("LumoSDK: Rate");
    if (ILumoSDK* impl = lumoObj())
        impl->Rate();
    else
        Log("LumoSDK: Rate Error");
}

void LumoSDK::Like() {
    Log("LumoSDK: Like");
    if (ILumoSDK* impl = lumoObj()) impl->Like();
}
