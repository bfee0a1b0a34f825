#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/GamesServices.h"

// Completions the code under test is waiting on, answered by the test oldest first, each once.
class PendingCompletions {
public:
    void Add(std::function<void(bool)> done) { waiting_.push_back(std::move(done)); }
    std::size_t Count() const { return waiting_.size(); }
    // Removes the oldest and calls it with `success`; fails the test when none is waiting.
    void CompleteOldest(bool success);

private:
    std::deque<std::function<void(bool)>> waiting_;
};

// One ReportScore call.
struct ReportedScore {
    std::string leaderboardId;
    std::int64_t score = 0;
    // Whether the player was signed in when it was reported.
    bool signedIn = false;

    bool operator==(const ReportedScore&) const = default;
};

// Games services whose sign-ins and submissions finish when the test says so.
class FakeGamesServices : public GamesServices {
public:
    int initializeCalls = 0;
    bool signedIn = false;
    // The `silent` flag of every SignIn call.
    std::vector<bool> signIns;
    std::vector<ReportedScore> scores;
    std::string defaultLeaderboard;
    // ShowLeaderboard calls made while signed in, the ones that open the screen.
    int leaderboardScreens = 0;
    PendingCompletions pendingSignIns;
    // NOTE: a report made while signed out waits here too; answering it false is the test's part.
    PendingCompletions pendingScores;

    // Answers the oldest sign-in; success signs the player in before the completion runs.
    void CompleteSignIn(bool success);

    void Initialize() override { ++initializeCalls; }
    bool IsSignedIn() const override { return signedIn; }
    void SignIn(bool silent, std::function<void(bool success)> done) override;
    void ReportScore(const std::string& leaderboardId, std::int64_t score,
                     std::function<void(bool success)> done) override;
    void SetDefaultLeaderboard(const std::string& leaderboardId) override { defaultLeaderboard = leaderboardId; }
    void ShowLeaderboard() override {
        if (signedIn) ++leaderboardScreens;
    }
};

// The iOS social layer, with authentication and submissions finished by the test.
class FakeSocialLayer : public SocialLayer {
public:
    bool authenticated = false;
    // Who the player becomes on a successful authentication.
    SocialUser user{"Tester", "T:1", false};
    std::vector<ReportedScore> scores;
    int leaderboardScreens = 0;
    PendingCompletions pendingAuthentications;
    PendingCompletions pendingScores;

    // Answers the oldest authentication; success authenticates the player before it runs.
    void CompleteAuthentication(bool success);

    bool IsAuthenticated() const override { return authenticated; }
    SocialUser LocalUser() const override { return authenticated ? user : SocialUser{}; }
    void Authenticate(std::function<void(bool success)> done) override { pendingAuthentications.Add(std::move(done)); }
    void ReportScore(const std::string& leaderboardId, std::int64_t score,
                     std::function<void(bool success)> done) override;
    void ShowLeaderboard() override { ++leaderboardScreens; }
};
