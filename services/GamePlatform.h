#pragma once

#include <string>

// The games-services ids of the build.
struct GPGSIds {
    // The game's only leaderboard, as the build names it (POKER_OWN_LEADERBOARD_ID). A run may report
    // under another id through ServicesSettings::Current().leaderboardId.
    static const char* const leaderboard_top_i_gia;
};

// Turns the names the game reports under into games-services ids.
struct GamePlatform {
    // "HighScore" (exactly) gives this run's leaderboard id; every other name gives empty text.
    static std::string GetLeaderboardId(const std::string& name);
};
