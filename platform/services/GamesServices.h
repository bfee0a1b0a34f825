#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Every completion below is called exactly once, on the main thread, later than the call that
// started it (never inside it). Main thread only.

// The Android games-services client: sign-in and leaderboards.
class GamesServices {
public:
    virtual ~GamesServices() = default;

    // Sets the client up with its default configuration and its own debug log; call once,
    // before anything else.
    virtual void Initialize() = 0;
    // Whether the local player is signed in now; asking does no I/O.
    virtual bool IsSignedIn() const = 0;
    // Signs the local player in: silently (no dialog, fails if the player must choose), or with
    // the sign-in dialog. `done` learns whether the player is signed in afterwards.
    virtual void SignIn(bool silent, std::function<void(bool success)> done) = 0;
    // Submits the score to the leaderboard; `done` learns whether the service accepted it.
    // Signed out, nothing is submitted and `done` gets false.
    virtual void ReportScore(const std::string& leaderboardId, std::int64_t score,
                             std::function<void(bool success)> done) = 0;
    // The leaderboard the leaderboard screen opens on from now on.
    virtual void SetDefaultLeaderboard(const std::string& leaderboardId) = 0;
    // Opens the leaderboard screen over the game; signed out, it does nothing.
    virtual void ShowLeaderboard() = 0;
};

// Who the local player of the social layer is.
struct SocialUser {
    std::string userName;
    std::string id;
    bool underage = false;
};

// The iOS platform's social layer: authentication and leaderboards.
class SocialLayer {
public:
    virtual ~SocialLayer() = default;

    // Whether the local player is authenticated now; asking does no I/O.
    virtual bool IsAuthenticated() const = 0;
    // The local player; empty names until authenticated.
    virtual SocialUser LocalUser() const = 0;
    // Authenticates the local player, with the system's own dialog if it needs one; `done`
    // learns whether the player is authenticated afterwards.
    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    // Submits the score to the leaderboard; `done` learns whether it was accepted.
    virtual void ReportScore(const std::string& leaderboardId, std::int64_t score,
                             std::function<void(bool success)> done) = 0;
    // Opens the leaderboard screen over the game.
    virtual void ShowLeaderboard() = 0;
};
