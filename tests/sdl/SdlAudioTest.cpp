#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include <SDL_mixer.h>

#include "platform/engine/Background.h"
#include "platform/engine/MainThread.h"
#include "platform/sdl/SdlAudio.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/CaseName.h"

namespace {

TEST(SdlAudio, PlaysEveryClipOfTheSoundListOnTheDummyDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    CaptureLog log;
    SdlAudio audio;
    ASSERT_TRUE(audio.IsOpen());
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    for (int clip = 0; clip < SdlAudio::kClipCount; ++clip) {
        Mix_HaltChannel(-1);
        audio.PlayOneShot(clip);
        EXPECT_EQ(Mix_Playing(-1), 1) << "clip " << clip;
    }
}

TEST(SdlAudio, AClipWithNoSlotOrStartedWhileMutedStaysSilent) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio audio;
    ASSERT_TRUE(audio.IsOpen());
    for (int clip : {-1, SdlAudio::kClipCount, 1000}) {
        audio.PlayOneShot(clip);
        EXPECT_EQ(Mix_Playing(-1), 0) << "clip " << clip;
    }
    audio.PlayOneShot(2);
    audio.SetMuted(true);
    EXPECT_TRUE(audio.IsMuted());
    // What already sounds is silenced with the rest.
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    Mix_HaltChannel(-1);
    audio.PlayOneShot(3);
    EXPECT_EQ(Mix_Playing(-1), 0);
    audio.SetMuted(false);
    audio.PlayOneShot(3);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
}

// SDL_mixer as a machine without it gives it.
const MixerLoad& AbsentMixer() {
    static const MixerLoad load = LoadMixerFrom("libSDL2_mixer-absent.so.0");
    return load;
}

struct SilentCase {
    const char* what;
    const char* driver;
    MixerLoader load;
    const char* logged; // in the one line, besides "runs silent"
};

void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.what; }

const SilentCase silentCases[] = {
    {"without a sound device", "no-such-driver", LoadMixer, "no sound device"},
    {"without SDL_mixer", "dummy", AbsentMixer, "SDL_mixer could not be loaded: libSDL2_mixer-absent.so.0"},
};

class SdlAudioSilent : public testing::TestWithParam<SilentCase> {};

TEST_P(SdlAudioSilent, TheGameRunsSilentAfterOneLogLine) {
    const SilentCase& c = GetParam();
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    CaptureLog log;
    {
        SdlAudio audio(c.load);
        EXPECT_FALSE(audio.IsOpen());
        for (int clip = 0; clip < SdlAudio::kClipCount; ++clip)
            audio.PlayOneShot(clip);
        audio.SetMuted(true);
        EXPECT_TRUE(audio.IsMuted());
        audio.SetMuted(false);
        EXPECT_FALSE(audio.IsMuted());
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("runs silent"));
    EXPECT_TRUE(log.Contains(c.logged)) << log.Lines()[0];
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

INSTANTIATE_TEST_SUITE_P(SdlAudio, SdlAudioSilent, testing::ValuesIn(silentCases), NamedAfterWhat{});

// The threads of this process. SDL gives each open sound device a thread of its own; it names it
// only once running, so the test counts them instead.
int Threads() {
    int threads = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++threads;
    return threads;
}

// A main thread's queue that tells the test when the audio thread has posted to it.
struct WatchedQueue {
    std::shared_ptr<MainThreadQueue> queue = std::make_shared<MainThreadQueue>();
    std::mutex mutex;
    std::condition_variable posted;
    bool any = false;

    WatchedQueue() {
        queue->SetWakeup([this] {
            std::lock_guard lock(mutex);
            any = true;
            posted.notify_all();
        });
    }
    // Runs what the audio thread posts once it has posted; false if it never does. The bound only
    // keeps a broken build from hanging: the clips last a tenth of a second and the silence after
    // them half a second.
    bool DrainOncePosted() {
        {
            std::unique_lock lock(mutex);
            if (!posted.wait_for(lock, std::chrono::seconds(20), [this] { return any; })) return false;
            any = false;
        }
        queue->Drain();
        return true;
    }
};

class SdlAudioDevice : public testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    // Whether SDL runs a thread for the sound device.
    bool DeviceThread() const { return Threads() > before; }
    WatchedQueue main;
    // Closing runs inside the call that asks for it, as in headless runs.
    BackgroundWorker inlineWorker{false};
    const int before = Threads();
};

TEST_F(SdlAudioDevice, IsClosedWhileNothingPlaysAndOpensAgainForTheNextClip) {
    SdlAudio audio;
    ASSERT_TRUE(audio.IsOpen());
    EXPECT_TRUE(DeviceThread());
    audio.CloseWhileSilent(main.queue, inlineWorker);
    ASSERT_TRUE(main.DrainOncePosted()) << "nothing plays yet";
    EXPECT_FALSE(DeviceThread());
    for (int clip : {4, 7}) {
        audio.PlayOneShot(clip);
        EXPECT_EQ(Mix_Playing(-1), 1) << "clip " << clip;
        EXPECT_TRUE(DeviceThread()) << "clip " << clip;
        ASSERT_TRUE(main.DrainOncePosted()) << "clip " << clip;
        EXPECT_FALSE(DeviceThread()) << "after clip " << clip;
    }
}

TEST_F(SdlAudioDevice, AClipStartedAfterTheSilenceWasNoticedKeepsItOpen) {
    SdlAudio audio;
    audio.CloseWhileSilent(main.queue, inlineWorker);
    audio.PlayOneShot(0);
    // The audio thread has posted, and the closing waits in the queue while a new clip starts.
    {
        std::unique_lock lock(main.mutex);
        ASSERT_TRUE(main.posted.wait_for(lock, std::chrono::seconds(20), [this] { return main.any; }));
        main.any = false;
    }
    audio.PlayOneShot(1);
    main.queue->Drain();
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_TRUE(DeviceThread());
    ASSERT_TRUE(main.DrainOncePosted());
    EXPECT_FALSE(DeviceThread());
}

TEST_F(SdlAudioDevice, StaysClosedForAClipStartedWhileMutedAndOpensAtFullVolumeOnceUnmuted) {
    SdlAudio audio;
    audio.CloseWhileSilent(main.queue, inlineWorker);
    ASSERT_TRUE(main.DrainOncePosted());
    audio.SetMuted(true);
    audio.PlayOneShot(3);
    EXPECT_FALSE(DeviceThread());
    EXPECT_TRUE(audio.IsMuted());
    audio.SetMuted(false);
    EXPECT_FALSE(DeviceThread()) << "unmuting plays nothing";
    audio.PlayOneShot(3);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
}

} // namespace

namespace {

TEST_F(SdlAudioDevice, ClosesOnAWorkerThreadAsTheWindowHasIt) {
    // SDL waits out two buffers' worth of the device's draining as it closes: not the main thread's
    // time. The worker's thread is this process's as well, so the count allows for it.
    BackgroundWorker worker{true};
    SdlAudio audio;
    ASSERT_TRUE(audio.IsOpen());
    audio.PlayOneShot(1);
    audio.CloseWhileSilent(main.queue, worker);
    ASSERT_TRUE(main.DrainOncePosted());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Threads() > before + 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(Threads(), before + 1) << "the device's thread ended, the worker's stays";
    audio.PlayOneShot(2);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

// SDL_mixer whose device opens once and never again, as when the sound card went away meanwhile.
int OpenOnce(int rate, Uint16 format, int channels, int frames, const char* device, int changes) {
    static int opened = 0;
    if (opened++ > 0) return SDL_SetError("the device went away"), -1;
    return LoadMixer().table->openAudioDevice(rate, format, channels, frames, device, changes);
}
const MixerLoad& MixerOpeningOnce() {
    static const MixerLibrary table = [] {
        MixerLibrary mixer = *LoadMixer().table;
        mixer.openAudioDevice = OpenOnce;
        return mixer;
    }();
    static const MixerLoad load{&table, ""};
    return load;
}

TEST_F(SdlAudioDevice, ThatWillNotOpenAgainLeavesTheGameSilentAfterOneLogLine) {
    CaptureLog log;
    SdlAudio audio(MixerOpeningOnce);
    ASSERT_TRUE(audio.IsOpen());
    audio.CloseWhileSilent(main.queue, inlineWorker);
    ASSERT_TRUE(main.DrainOncePosted());
    audio.PlayOneShot(2);
    audio.PlayOneShot(3);
    EXPECT_FALSE(audio.IsOpen());
    EXPECT_FALSE(DeviceThread());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("did not open again (the device went away); the game runs silent")) << log.Lines()[0];
    audio.SetMuted(true);
    EXPECT_TRUE(audio.IsMuted());
}

} // namespace
