/*
 * Swaps the fakes in for the platform services around one headless engine, and turns each
 * simulated input into a queued event followed by the one frame that delivers it.
 */
#include "tests/support/Harness.h"

#include "platform/ui/Input.h"

Harness::Harness(const std::function<void()>& build) : previous_(Platform()) {
    Platform() = PlatformServices{
        .store = &store,
        .hands = &hands,
        .http = &http,
        .pictures = nullptr,
        .audio = &audio,
        .device = &device,
        .ads = &ads,
        .games = &games,
        .social = &social,
        .analytics = &analytics,
        .random = &random,
    };
    // Comes after the fakes are installed, since loading the scene runs code that reaches them
    // through Platform().
    headless_ = std::make_unique<Headless>();
    headless_->engine().LoadScene(build);
}

Harness::~Harness() {
    // The engine drops the work still queued for it, so none reaches the next harness.
    headless_.reset();
    // Comes last, so whatever runs while the engine is torn down still finds the fakes.
    Platform() = previous_;
}

void Harness::Click(Ref<Button> button) {
    Input::Click(button);
    RunFrames(1);
}

void Harness::PressKey(Key key) {
    Input::PressKey(key);
    RunFrames(1);
}

void Harness::Back() {
    Input::PressBack();
    RunFrames(1);
}

void Harness::SetSlider(Ref<Slider> slider, float value) {
    Input::DragSlider(slider, value);
    RunFrames(1);
}
