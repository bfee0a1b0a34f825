/*
 * Loads the start screen once per combination of configured addresses and checks which buttons
 * stay active and where they sit. Each case trims a fully set example, installs it, loads the
 * scene, then gathers the active buttons in row order. The position checks use no fixed
 * coordinates, so they fit rows of any length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/shell/ShellFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/ConfiguredServices.h"

namespace {

// Which addresses a build sets, and the buttons its start screen shows under "Chơi ngay", left to right.
struct RowCase {
    const char* what;
    bool server;
    bool package;
    std::vector<std::string> row;
};

class StartButtons : public ShellTest, public testing::WithParamInterface<RowCase> {};

TEST_P(StartButtons, LeaveOutWhatTheBuildHasNoAddressForAndCloseUpAroundTheMiddle) {
    ServicesSettings settings = ConfiguredServices::Example();
    if (!GetParam().server) settings.moreAppsServer.clear();
    if (!GetParam().package) settings.storePackageId.clear();
    // A named local keeps these settings installed until the test body ends; a temporary would put
    // the old ones back before Load.
    ConfiguredServices configured(settings);
    Load();

    std::vector<std::string> shown;
    std::vector<float> x;
    for (const char* name : {"Guide", "MoreApps", "Rate", "Leaderboard"}) {
        GameObject* button = Find(std::string("StartPanel/") + name);
        ASSERT_NE(button, nullptr) << name;
        if (!button->activeSelf()) continue;
        shown.emplace_back(name);
        x.push_back(button->localPosition.x);
    }
    EXPECT_EQ(shown, GetParam().row);
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Mirrored buttons must cancel out: at -3, -1, 1, 3 the sums are -3 + 3 and -1 + 1. In a
        // row of three the middle one pairs with itself, so it must sit at 0.
        EXPECT_NEAR(x[i] + x[x.size() - 1 - i], 0, 1e-4) << "the row is centred";
        if (i > 0) {
            EXPECT_NEAR(x[i] - x[i - 1], x[1] - x[0], 1e-4) << "evenly spaced";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Builds, StartButtons,
    testing::Values(RowCase{"EverythingSet", true, true, {"Guide", "MoreApps", "Rate", "Leaderboard"}},
                    RowCase{"NothingSet", false, false, {"Guide", "Leaderboard"}},
                    RowCase{"OnlyAStorePage", false, true, {"Guide", "Rate", "Leaderboard"}},
                    // The document is kept under the game's package id: a server alone has nothing to ask for.
                    RowCase{"OnlyAServer", true, false, {"Guide", "Leaderboard"}}),
    NamedAfterWhat{});

} // namespace
