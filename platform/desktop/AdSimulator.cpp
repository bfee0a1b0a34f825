/*
 * Plays the part of an ad network with timers and simple screens instead of real ads. Each ad
 * object is a thin handle on a shared AdState, which the coroutines and close buttons hold as
 * well, so they can outlive the handle and still find valid data. A load draws its result, waits,
 * and then reports through the listener; a full-screen ad can be shown only after a load has
 * filled, and each showing uses that load up. All ads share one Core with the settings, the random
 * draws and the count of ads covering the game, which decides when game time stops and resumes.
 */
#include "platform/desktop/AdSimulator.h"

#include <cmath>
#include <random>
#include <utility>

#include "platform/desktop/DesktopScreens.h"
#include "platform/engine/Engine.h"
#include "platform/util/Log.h"

// Every ad state holds this through a shared_ptr, so it lives on after the simulator for as long
// as an ad or a pending answer needs it.
struct AdSimulator::Core {
    AdSimulatorSettings settings;
    std::mt19937_64 random;
    bool initialized = false;
    // Full-screen ads up now, and the time scale the game had before the first of them.
    int covering = 0;
    float scaleBefore = 1;

    // Why the next load fails, or nothing when it fills.
    std::optional<std::string> DrawFailure() {
        // Draws lie in [0, 1), so a failure rate of 0 never fails and a fill rate of 1 always
        // fills. The fill rate applies only to loads that passed the first draw: with failureRate
        // 0.2 and fillRate 0.5, 20% end in a network error, 40% in no fill and 40% get an ad.
        std::uniform_real_distribution<float> chance(0.0f, 1.0f);
        if (chance(random) < settings.failureRate) return "Network error";
        if (chance(random) >= settings.fillRate) return "No fill";
        return std::nullopt;
    }

    void Cover() {
        // Only the first cover saves the time scale. A second one would save the 0 set by the
        // first, and the game would stay paused after both had closed.
        if (covering++ == 0 && Engine::Exists()) {
            scaleBefore = Engine::Instance().timeScale();
            Engine::Instance().SetTimeScale(0);
        }
    }
    void Uncover() {
        // The scale comes back only when the last covering ad goes; the check above 0 keeps the
        // count from turning negative.
        if (covering > 0 && --covering == 0 && Engine::Exists()) Engine::Instance().SetTimeScale(scaleBefore);
    }
};

namespace {

constexpr const char* kClose = "Đóng";
constexpr const char* kRewardType = "coins";
constexpr double kRewardAmount = 10;

// One ad's life as the simulator keeps it; the game's handle and the answers in flight share it,
// so an answer for an ad the game has dropped finds `destroyed` and does nothing.
template <class Listener> struct AdState {
    std::shared_ptr<AdSimulator::Core> core;
    std::string adUnitId;
    Listener listener;
    bool loaded = false;
    bool destroyed = false;
    int generation = 0; // a newer load supersedes the answer of an older one
    Ref<DesktopScreen> screen;
    bool rewarded = false;
};

// Calls a copy of the handler: the handler may replace the listener or drop the ad.
template <class Handler, class... Args> void Fire(const Handler& handler, const Args&... args) {
    Handler copy = handler;
    if (copy) copy(args...);
}

template <class Listener>
Sequence AnswerLoad(std::shared_ptr<AdState<Listener>> state, int generation, std::optional<std::string> failure) {
    co_await WaitRealtime(state->core->settings.loadDelaySeconds);
    // The ad may have been dropped or loaded again during the wait. If load 2 starts while load 1
    // is pending, the answer to load 1 finds generation 2 and ends silently, so the listener hears
    // only the newer result.
    if (state->destroyed || state->generation != generation) co_return;
    state->loaded = !failure;
    if (failure)
        Fire(state->listener.onFailedToLoad, *failure);
    else
        Fire(state->listener.onLoaded);
}

template <class Listener> void StartLoad(const std::shared_ptr<AdState<Listener>>& state) {
    if (!Engine::Exists()) {
        LogError("AdSimulator: a load with no engine to answer on is dropped");
        return;
    }
    if (!state->core->initialized) LogWarning("AdSimulator: an ad loads before the network was initialised");
    // A reload gives up the ad already held, even if the new load then fails. The result is drawn
    // now and only reported after the delay, so draws follow the order of the loads.
    state->loaded = false;
    DesktopSimulatorOwner().StartSequence(AnswerLoad(state, ++state->generation, state->core->DrawFailure()));
}

// Takes a full-screen ad away: the screen goes, the game runs again, the game learns it closed.
template <class Listener> void CloseFullScreen(const std::shared_ptr<AdState<Listener>>& state, bool tell) {
    // An empty `screen` means the ad is already closed. This makes a second close harmless,
    // whether from the button, the timer or the destructor, and keeps one Uncover for each Cover.
    if (!state->screen) return;
    Destroy(&state->screen->gameObject());
    // Cleared before the listener is told, so an onClosed handler that shows the next ad is not
    // turned away by the old screen.
    state->screen = {};
    state->core->Uncover();
    if (tell && !state->destroyed) Fire(state->listener.onClosed);
}

Sequence AutoClose(std::shared_ptr<AdState<AdListener>> state, float seconds) {
    co_await WaitRealtime(seconds);
    CloseFullScreen(state, true);
}

Sequence Opening(std::shared_ptr<AdState<AdListener>> state) {
    // The wait of zero seconds keeps the handler from running inside the game's own call to Show.
    co_await WaitRealtime(0);
    if (!state->destroyed) Fire(state->listener.onOpening);
}

// Plays the video: opening and start, a countdown of whole seconds in real time, then the reward.
Sequence PlayVideo(std::shared_ptr<AdState<RewardedVideoListener>> state) {
    co_await WaitRealtime(0);
    if (state->destroyed) co_return;
    Fire(state->listener.onOpening);
    Fire(state->listener.onStarted);
    const AdSimulatorSettings& settings = state->core->settings;
    // A negative length counts as 0 and pays without a countdown. With 2.5 seconds the line reads
    // 3, 2, 1: two steps of one second, then one of 0.5.
    float left = std::max(0.0f, settings.videoSeconds);
    while (left > 0) {
        if (Text* line = state->screen ? ScreenLine(*state->screen, 0) : nullptr)
            line->text = "Phần thưởng sau " + std::to_string(static_cast<int>(std::ceil(left))) + " giây";
        const float step = std::min(1.0f, left);
        co_await WaitRealtime(step);
        left -= step;
    }
    // The handlers and the waits give the game chances to drop the ad, so this is checked again
    // before the reward is paid.
    if (state->destroyed) co_return;
    state->rewarded = true;
    if (Text* line = state->screen ? ScreenLine(*state->screen, 0) : nullptr)
        line->text = "Đã nhận phần thưởng. Bấm Đóng để quay lại.";
    Fire(state->listener.onRewarded, AdReward{kRewardType, kRewardAmount});
    if (settings.autoCloseSeconds) {
        co_await WaitRealtime(*settings.autoCloseSeconds);
        CloseFullScreen(state, true);
    }
}

class SimBanner : public BannerAd {
public:
    explicit SimBanner(std::shared_ptr<AdState<AdListener>> state) : state_(std::move(state)) {}
    ~SimBanner() override {
        // Marked first, so that a load answer still on its way finds the flag and does not call
        // the listener.
        state_->destroyed = true;
        if (state_->screen && Engine::Exists()) Destroy(&state_->screen->gameObject());
    }
    void SetListener(AdListener listener) override { state_->listener = std::move(listener); }
    void Load() override { StartLoad(state_); }
    void Show() override {
        visible_ = true;
        Refresh();
    }
    void Hide() override {
        visible_ = false;
        Refresh();
    }

private:
    // The strip is on screen while the banner is loaded and wanted.
    void Refresh() {
        if (!Engine::Exists()) return;
        // The strip is built once, on the first Show or Hide, and after that only switched on and
        // off. It is kept across scene loads.
        if (!state_->screen) {
            GameObject& strip = NewGameObject("BannerAd");
            DontDestroyOnLoad(&strip);
            strip.localPosition = {0, -4.55f, 0};
            Image& box = strip.AddComponent<Image>();
            box.size = {8.0f, 0.9f};
            box.color = {0.18f, 0.36f, 0.72f, 1};
            state_->screen = strip.AddComponent<DesktopScreen>();
            GameObject& label = NewGameObject("Text", &strip);
            label.AddComponent<Text>().text = "Quảng cáo thử nghiệm";
        }
        state_->screen->gameObject().SetActive(visible_ && state_->loaded);
        state_->screen->gameObject().SetAsLastSibling();
    }

    std::shared_ptr<AdState<AdListener>> state_;
    bool visible_ = false;
};

class SimInterstitial : public InterstitialAd {
public:
    explicit SimInterstitial(std::shared_ptr<AdState<AdListener>> state) : state_(std::move(state)) {}
    ~SimInterstitial() override {
        state_->destroyed = true;
        // Closes without onClosed, but still lifts the cover, so dropping an ad that is on screen
        // does not leave the game paused.
        if (Engine::Exists()) CloseFullScreen(state_, false);
    }
    void SetListener(AdListener listener) override { state_->listener = std::move(listener); }
    void Load() override { StartLoad(state_); }
    bool IsLoaded() const override { return state_->loaded; }
    void Show() override {
        // With no ad loaded, one already up or no engine, the call does nothing and no event
        // follows.
        if (!state_->loaded || state_->screen || !Engine::Exists()) return;
        state_->loaded = false; // good for one showing
        // The close button captures the shared state rather than `this`, so its handler does not
        // depend on the ad object still being there.
        auto state = state_;
        DesktopScreen& screen =
            OpenDesktopScreen("InterstitialAd", "Quảng cáo", {"Quảng cáo toàn màn hình (thử nghiệm)", state_->adUnitId},
                              {{kClose, [state] { CloseFullScreen(state, true); }}});
        state_->screen = screen;
        state_->core->Cover();
        screen.StartSequence(Opening(state_));
        if (const auto& seconds = state_->core->settings.autoCloseSeconds)
            screen.StartSequence(AutoClose(state_, *seconds));
    }

private:
    std::shared_ptr<AdState<AdListener>> state_;
};

class SimRewardedVideo : public RewardedVideoAd {
public:
    explicit SimRewardedVideo(std::shared_ptr<AdSimulator::Core> core)
        : state_(std::make_shared<AdState<RewardedVideoListener>>()) {
        state_->core = std::move(core);
    }
    ~SimRewardedVideo() override {
        state_->destroyed = true;
        if (Engine::Exists()) CloseFullScreen(state_, false);
    }
    void SetListener(RewardedVideoListener listener) override { state_->listener = std::move(listener); }
    void Load(const std::string& adUnitId) override {
        // One object serves every rewarded video, so the unit is named anew with each load, and
        // Show displays the latest one.
        state_->adUnitId = adUnitId;
        StartLoad(state_);
    }
    void Show() override {
        if (!state_->loaded || state_->screen || !Engine::Exists()) return;
        state_->loaded = false;
        state_->rewarded = false;
        auto state = state_;
        DesktopScreen& screen = OpenDesktopScreen("RewardedVideoAd", "Video có thưởng", {"", state_->adUnitId},
                                                  {{kClose, [state] { CloseFullScreen(state, true); }}});
        state_->screen = screen;
        state_->core->Cover();
        // The screen owns the countdown: closing it early ends the video before it pays.
        screen.StartSequence(PlayVideo(state_));
    }

private:
    std::shared_ptr<AdState<RewardedVideoListener>> state_;
};

} // namespace

AdSimulator::AdSimulator(AdSimulatorSettings settings) : core_(std::make_shared<Core>()) {
    core_->settings = settings;
    // A seed other than 0 repeats the same draws from run to run, so the same order of loads gets
    // the same results.
    core_->random.seed(settings.seed ? settings.seed : std::random_device{}());
    // Built last, because the video takes a share of the core.
    video_ = std::make_unique<SimRewardedVideo>(core_);
}

AdSimulator::~AdSimulator() = default;

void AdSimulator::Initialize(const std::string& appId) {
    // Only the first call counts. Loads work without it too, but each one then logs a warning.
    if (core_->initialized) {
        Log("AdSimulator: already initialised; " + appId + " changes nothing");
        return;
    }
    core_->initialized = true;
    Log("AdSimulator: initialised for " + appId);
}

std::unique_ptr<BannerAd> AdSimulator::CreateBanner(const std::string& adUnitId) {
    auto state = std::make_shared<AdState<AdListener>>();
    state->core = core_;
    state->adUnitId = adUnitId;
    return std::make_unique<SimBanner>(std::move(state));
}

std::unique_ptr<InterstitialAd> AdSimulator::CreateInterstitial(const std::string& adUnitId) {
    auto state = std::make_shared<AdState<AdListener>>();
    state->core = core_;
    state->adUnitId = adUnitId;
    return std::make_unique<SimInterstitial>(std::move(state));
}

RewardedVideoAd& AdSimulator::RewardedVideo() { return *video_; }
