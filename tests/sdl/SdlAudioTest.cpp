#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL_mixer.h>

#include "platform/sdl/SdlAudio.h"
#include "tests/support/CaptureLog.h"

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

TEST(SdlAudio, WithoutASoundDeviceTheGameRunsSilentAfterOneLogLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    CaptureLog log;
    {
        SdlAudio audio;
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
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace
