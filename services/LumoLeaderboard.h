#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// A leaderboard backend of the SDK implementation. Callbacks may be empty. A backend hands its
// completions to the platform client guarded by a weak handle, so one that is replaced or freed
// before the client answers is never called. Main thread only.
class LumoLeaderboard : public std::enable_shared_from_this<LumoLeaderboard> {
public:
    using Callback = std::function<void()>;

    virtual ~LumoLeaderboard() = default;

    virtual bool IsInited();
    // Logs "LumoLeaderboard Init" and nothing else.
    virtual void Init(Callback callback);
    virtual void ReportScore(const std::string& leaderboardID, std::int64_t score, Callback callback);
    virtual void ShowLeaderboard();
    virtual bool IsSignIn();
    virtual void SignIn(Callback callback, bool silence);
};

// The leaderboard through the Android games-services client (Platform().games). With no client
// registered the player counts as signed out and a sign-in is logged and dropped.
class AndroidLeaderboard : public LumoLeaderboard {
public:
    bool inited = false;
    // The sign-in mode last chosen: true signs in without any dialog.
    bool silence = true;
    std::string lastLeaderboardId;
    Callback signInSuccessCallback;

    bool IsInited() override { return inited; }
    // Reads "GPSignInSilence", sets the client up, then signs in silently unless already signed
    // in (then runs `callback`).
    void Init(Callback callback) override;
    void ReportScore(const std::string& leaderboardID, std::int64_t score, Callback callback) override;
    // Stores 0 under "GPSignInSilence"; opens the leaderboard screen, or signs in with the dialog
    // first and opens it after a successful sign-in.
    void ShowLeaderboard() override;
    bool IsSignIn() override;
    // Signed in already: nothing, not even the callback. Otherwise asks the client to sign in and
    // runs `callback` after a success.
    void SignIn(Callback callback, bool silence) override;
    void SignInCallback(bool success);
};

// The same operations over the iOS social layer (Platform().social).
class IosLeaderboard : public LumoLeaderboard {
public:
    bool inited = false;

    bool IsInited() override { return inited; }
    void Init(Callback callback) override;
    void ReportScore(const std::string& leaderboardID, std::int64_t score, Callback callback) override;
    void ShowLeaderboard() override;
    // Logs "SignIn : " and the answer.
    bool IsSignIn() override;
    void SignIn(Callback callback, bool silence) override;
};
