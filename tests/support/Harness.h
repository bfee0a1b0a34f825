#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Ref.h"
#include "platform/services/MemoryHandStore.h"
#include "platform/services/MemoryStore.h"
#include "platform/services/Platform.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/Ui.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/FakeAds.h"
#include "tests/support/FakeAnalytics.h"
#include "tests/support/FakeAudio.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/FakeGamesServices.h"
#include "tests/support/FakeHttp.h"
#include "tests/support/ScriptedRandom.h"

// A scene running headless with every outside service scripted. The constructor installs the
// fakes below into Platform(), makes a fresh engine and loads the scene `build` makes (Awake and
// Start included); the destructor destroys the engine (with the input and downloads still queued
// for it) and puts back the services installed before.
// Frames are the headless backend's fixed 1/60 s.
class Harness {
public:
    explicit Harness(const std::function<void()>& build);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Every line logged from before the scene was built until the harness ends.
    CaptureLog log;
    // What the scene sees through Platform(); tests script them and read what the game did.
    // No picture decoder is installed: picture downloads come back empty.
    MemoryStore store;
    MemoryHandStore hands;
    ScriptedRandom random;
    FakeHttp http;
    FakeAudio audio;
    FakeDevice device;
    FakeAds ads;
    FakeGamesServices games;
    FakeSocialLayer social;
    FakeAnalytics analytics;

    void RunFrames(int frames) { headless_->RunFrames(frames); }
    // Whole frames until at least `seconds` of game time have passed.
    void RunFor(float seconds) { headless_->RunFor(seconds); }
    // Real time alone, as while the game is paused behind a video.
    void AdvanceRealTime(float seconds) { headless_->AdvanceRealTime(seconds); }

    // A tap on `button`, delivered at the start of the next frame as a real one is; runs that frame.
    void Click(Ref<Button> button);
    // A press of `key` on the keyboard, delivered at the start of the next frame; runs that frame.
    void PressKey(Key key);
    // A press of the Back key, delivered at the start of the next frame; runs that frame.
    void Back();
    // The player dragging `slider` to `value`, delivered at the start of the next frame; runs it.
    void SetSlider(Ref<Slider> slider, float value);

    const std::vector<std::string>& LogLines() const { return log.Lines(); }
    Engine& engine() { return headless_->engine(); }
    // Frames ticked since the scene loaded.
    std::int64_t frame() const { return headless_->frame(); }

private:
    PlatformServices previous_;
    std::unique_ptr<Headless> headless_;
};
