/*
 * Signs the player in to the platform's leaderboard service, submits scores and opens the
 * leaderboard screen, with an Android and an iOS backend over a base whose methods do no
 * leaderboard work. Init marks a backend ready and may start a sign-in; the client's answers come
 * back through completions wrapped by WhileAlive. Android keeps the sign-in callback in a member
 * until SignInCallback runs it, while iOS carries it inside the completion. Callbacks run on
 * success only, so a caller hears nothing of a failure.
 */
#include "services/LumoLeaderboard.h"

#include <utility>

#include "platform/services/GamesServices.h"
#include "platform/services/Platform.h"
#include "platform/util/Log.h"
#include "services/StoreKeys.h"

namespace {
GamesServices* Games() { return Platform().games; }
SocialLayer* Social() { return Platform().social; }

// Wraps a completion so that it runs only while `backend` is still alive.
template <class Backend, class F> auto WhileAlive(Backend& backend, F call) {
    // The backend must already be owned by a shared_ptr, or shared_from_this throws
    // std::bad_weak_ptr.
    return [weak = std::weak_ptr<LumoLeaderboard>(backend.shared_from_this()), call = std::move(call)](bool success) {
        // The locked pointer keeps the backend alive until the call returns, even if the callback
        // drops its last other owner.
        if (auto alive = weak.lock()) call(static_cast<Backend&>(*alive), success);
    };
}
} // namespace

bool LumoLeaderboard::IsInited() { return false; }
void LumoLeaderboard::Init(Callback) { Log("LumoLeaderboard Init"); }
void LumoLeaderboard::ReportScore(const std::string&, std::int64_t, Callback) {}
void LumoLeaderboard::ShowLeaderboard() {}
bool LumoLeaderboard::IsSignIn() { return false; }
void LumoLeaderboard::SignIn(Callback, bool) {}

void AndroidLeaderboard::Init(Callback callback) {
    silence = StoreKeys::GPSignInSilence.Get() == 1;
    if (GamesServices* games = Games())
        games->Initialize();
    else
        LogError("AndroidLeaderboard: no games services on this platform");
    // Set before the callback can run: LumoSDKV1::ShowLeaderboard passes one that re-enters
    // itself, and it would call Init again without end if IsInited still answered false.
    inited = true;
    // The start-up sign-in never shows a dialog, whatever the player chose before.
    if (IsSignIn()) {
        if (callback) callback();
    } else {
        SignIn(std::move(callback), true);
    }
}

bool AndroidLeaderboard::IsSignIn() {
    GamesServices* games = Games();
    return games && games->IsSignedIn();
}

void AndroidLeaderboard::SignIn(Callback callback, bool silent) {
    if (IsSignIn()) return;
    silence = silent;
    // There is one slot, so a second request made before the first is answered replaces its
    // callback.
    signInSuccessCallback = std::move(callback);
    Log(std::string("Start SignIn ") + LogBool(silence));
    GamesServices* games = Games();
    if (!games) {
        LogError("AndroidLeaderboard: no games services to sign in with");
        return;
    }
    games->SignIn(silence,
                  WhileAlive(*this, [](AndroidLeaderboard& self, bool success) { self.SignInCallback(success); }));
}

void AndroidLeaderboard::SignInCallback(bool success) {
    if (!success) {
        Log("Google Sign-in failed...");
        return;
    }
    Log("Google Signed in!");
    // A copy: the callback may sign in again and replace what is stored.
    if (Callback callback = signInSuccessCallback) callback();
}

void AndroidLeaderboard::ReportScore(const std::string& leaderboardID, std::int64_t score, Callback callback) {
    Log("(Google) ReportScore: " + leaderboardID + " " + std::to_string(score));
    // Remembered even when the score is not sent, so that ShowLeaderboard can still select this
    // board.
    lastLeaderboardId = leaderboardID;
    if (!IsSignIn()) return;
    // Games() needs no null check here, because IsSignIn answers true only with a client present.
    Games()->ReportScore(leaderboardID, score,
                         WhileAlive(*this, [callback = std::move(callback)](AndroidLeaderboard&, bool success) {
                             Log(std::string("(Google) Leaderboard update success: ") + LogBool(success));
                             if (success && callback) callback();
                         }));
}

void AndroidLeaderboard::ShowLeaderboard() {
    GamesServices* games = Games();
    if (games && !lastLeaderboardId.empty()) games->SetDefaultLeaderboard(lastLeaderboardId);
    // Opening the leaderboard is the player's own request, so from here on a sign-in may show its
    // dialog.
    StoreKeys::GPSignInSilence.Set(0);
    silence = false;
    if (IsSignIn()) {
        Log("(Google) ShowLeaderboard");
        games->ShowLeaderboard();
        return;
    }
    // The callback ends up stored in this same object; a shared_ptr in it would form a cycle and
    // the backend would never be freed. After a successful sign-in it re-enters this method, which
    // then finds the player signed in and opens the screen.
    std::weak_ptr<LumoLeaderboard> weak = weak_from_this();
    SignIn(
        [weak] {
            if (auto alive = weak.lock()) alive->ShowLeaderboard();
        },
        false);
}

void IosLeaderboard::Init(Callback callback) {
    inited = true;
    Log("IosLeaderboard:Init");
    // With an empty callback no sign-in is attempted; the backend is only marked ready.
    if (!callback) return;
    if (!IsSignIn())
        SignIn(std::move(callback), true);
    else
        callback();
}

bool IosLeaderboard::IsSignIn() {
    SocialLayer* social = Social();
    const bool signedIn = social && social->IsAuthenticated();
    Log(std::string("SignIn : ") + LogBool(signedIn));
    return signedIn;
}

// The silence argument is ignored, and the request goes out even if the player is already
// authenticated.
void IosLeaderboard::SignIn(Callback callback, bool) {
    SocialLayer* social = Social();
    if (!social) {
        LogError("IosLeaderboard: no social layer to sign in with");
        return;
    }
    social->Authenticate(WhileAlive(*this, [callback = std::move(callback)](IosLeaderboard&, bool success) {
        if (!success) {
            Log("Authentication failed");
            return;
        }
        Log("Authentication successful");
        // The layer is looked up again because this runs after SignIn may have returned; if it is
        // gone, an empty user is logged and the callback still runs.
        SocialLayer* layer = Social();
        const SocialUser user = layer ? layer->LocalUser() : SocialUser{};
        Log("Username: " + user.userName + "\nUser ID: " + user.id + "\nIsUnderage: " + LogBool(user.underage));
        if (callback) callback();
    }));
}

// Unlike the Android backend, this submits without checking the sign-in first.
void IosLeaderboard::ReportScore(const std::string& leaderboardID, std::int64_t score, Callback callback) {
    SocialLayer* social = Social();
    if (!social) {
        LogError("IosLeaderboard: no social layer to report to");
        return;
    }
    social->ReportScore(leaderboardID, score,
                        WhileAlive(*this, [callback = std::move(callback)](IosLeaderboard&, bool success) {
                            Log(std::string("(IOS) Leaderboard update success: ") + LogBool(success));
                            if (success && callback) callback();
                        }));
}

void IosLeaderboard::ShowLeaderboard() {
    if (SocialLayer* social = Social()) social->ShowLeaderboard();
}
