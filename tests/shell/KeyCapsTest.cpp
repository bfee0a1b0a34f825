/*
 * Loads the scene once with a touch screen and once without, and counts the key caps in all its
 * object trees.
 */
#include <gtest/gtest.h>

#include "tests/shell/ShellFixture.h"

namespace {

// Counts the object itself and everything below it, whether active or not.
int KeyCaps(GameObject& object) {
    int caps = object.name == "KeyCap" ? 1 : 0;
    for (int i = 0; i < object.ChildCount(); ++i)
        caps += KeyCaps(*object.GetChild(i));
    return caps;
}

class KeyCapsOn : public ShellTest, public testing::WithParamInterface<bool> {};

TEST_P(KeyCapsOn, AKeyboardShowsEveryKeyAndATouchScreenNone) {
    // Set before Load, which builds the scene the caps are counted in.
    h.device.touchScreen = GetParam();
    Load();
    int caps = 0;
    for (GameObject* root : h.engine().Roots())
        caps += KeyCaps(*root);
    // Fold, follow, raise, all-in and deal.
    EXPECT_EQ(caps, GetParam() ? 0 : 5);
}

INSTANTIATE_TEST_SUITE_P(Shell, KeyCapsOn, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Touch" : "Keyboard"; });

} // namespace
