/*
 * Presses buttons in the loaded shell scene and checks that the fake audio, the icon and the
 * stored setting agree, and that a button press plays its click once.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/shell/ShellFixture.h"

namespace {

TEST_F(ShellTest, TheSoundButtonMutesThenUnmutesAndKeepsEachState) {
    Load();
    ASSERT_FALSE(h.audio.muted);
    Press("Sound");
    EXPECT_TRUE(h.audio.muted);
    EXPECT_EQ(sound().soundIcon->sprite.name, "sound_off");
    // The stored flag is inverted: 1 means muted, 0 audible. The -1 default makes a missing entry
    // fail.
    EXPECT_EQ(h.store.GetInt("sound", -1), 1);
    Press("Sound");
    EXPECT_FALSE(h.audio.muted);
    EXPECT_EQ(sound().soundIcon->sprite.name, "sound_on");
    EXPECT_EQ(h.store.GetInt("sound", -1), 0);
}

TEST_F(ShellTest, ALaunchWithTheSoundOffStartsMuted) {
    h.store.SetInt("sound", 1);
    Load();
    EXPECT_TRUE(h.audio.muted);
    EXPECT_EQ(sound().isSound, 1);
    EXPECT_EQ(sound().soundIcon->sprite.name, "sound_off");
}

TEST_F(ShellTest, EveryButtonOfTheScreensClicks) {
    Load();
    for (const char* button : {"StartPanel/Start", "ChooseOptionPanel/BetUp", "ChooseOptionPanel/Close"}) {
        // Drops the sounds of earlier presses, so the count of 1 belongs to this button alone.
        h.audio.played.clear();
        Press(button);
        EXPECT_EQ(std::count(h.audio.played.begin(), h.audio.played.end(), static_cast<int>(Sound::Button)), 1)
            << button;
    }
}

} // namespace
