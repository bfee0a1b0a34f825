/*
 * Presses Enter and Space, each in a run of its own, and checks that the key deals only while the
 * deal button is uncovered: not under the start screen, not under the pause panel, but once after
 * Back has closed that panel.
 */
#include <gtest/gtest.h>

#include "platform/ui/KeyShortcut.h"
#include "tests/shell/ShellFixture.h"

namespace {

class DealKeys : public ShellTest, public testing::WithParamInterface<Key> {
protected:
    // Stays true under a covering panel, so it cannot tell whether a tap would land.
    bool DealButtonUp() { return Find("ChiaBai")->activeInHierarchy(); }
};

TEST_P(DealKeys, DealOnlyWhenTheDealButtonIsThereToTap) {
    Load();
    h.PressKey(GetParam());
    Settle();
    EXPECT_FALSE(panels().IsShowing("PlayingPanel")) << "the start screen covers the button";
    EXPECT_EQ(table().countVan, 0);

    JoinTable();
    ASSERT_TRUE(DealButtonUp());
    Press("PlayingPanel/Pause");
    h.PressKey(GetParam());
    EXPECT_TRUE(DealButtonUp()) << "the pause panel covers the button";
    EXPECT_EQ(table().countVan, 0);

    Back();
    ASSERT_FALSE(panels().IsShowing("PausedPanel"));
    h.PressKey(GetParam());
    Settle();
    EXPECT_FALSE(DealButtonUp());
    EXPECT_EQ(table().countVan, 1);
}

INSTANTIATE_TEST_SUITE_P(Shell, DealKeys, testing::Values(Key::Enter, Key::Space),
                         [](const testing::TestParamInfo<Key>& info) { return KeyName(info.param); });

} // namespace
