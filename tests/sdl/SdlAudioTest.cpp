#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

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

INSTANTIATE_TEST_SUITE_P(SdlAudio, SdlAudioSilent, testing::ValuesIn(silentCases));

} // namespace
