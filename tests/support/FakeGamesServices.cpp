/*
 * Keeps the completions handed to the fake services until a test answers them, so the test decides
 * when a sign-in or submission ends and how. The signed-in state changes before the answer goes
 * out, so the completion already sees it.
 */
#include "tests/support/FakeGamesServices.h"

#include <gtest/gtest.h>

void PendingCompletions::CompleteOldest(bool success) {
    if (waiting_.empty()) {
        ADD_FAILURE() << "completion answered but none is waiting";
        return;
    }
    // Taken off the queue first: the completion may start the next call of the same kind.
    auto done = std::move(waiting_.front());
    waiting_.pop_front();
    // An empty completion still uses up its turn in the queue.
    if (done) done(success);
}

void FakeGamesServices::CompleteSignIn(bool success) {
    // With no sign-in waiting the state stays as it was, and CompleteOldest fails the test.
    if (success && pendingSignIns.Count() > 0) signedIn = true;
    pendingSignIns.CompleteOldest(success);
}

void FakeGamesServices::SignIn(bool silent, std::function<void(bool success)> done) {
    signIns.push_back(silent);
    pendingSignIns.Add(std::move(done));
}

void FakeGamesServices::ReportScore(const std::string& leaderboardId, std::int64_t score,
                                    std::function<void(bool success)> done) {
    // The state is copied at the call, so a later sign-in does not change the record.
    scores.push_back({leaderboardId, score, signedIn});
    pendingScores.Add(std::move(done));
}

void FakeSocialLayer::CompleteAuthentication(bool success) {
    if (success && pendingAuthentications.Count() > 0) authenticated = true;
    pendingAuthentications.CompleteOldest(success);
}

void FakeSocialLayer::ReportScore(const std::string& leaderboardId, std::int64_t score,
                                  std::function<void(bool success)> done) {
    scores.push_back({leaderboardId, score, authenticated});
    pendingScores.Add(std::move(done));
}
