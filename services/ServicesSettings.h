#pragma once

#include <string>

// What the services need to know about this build of the game. The build gives the defaults
// (CMake's POKER_STORE_PACKAGE_ID, POKER_SOCIAL_PAGE_URL, POKER_MORE_APPS_SERVER,
// POKER_LEADERBOARD_ID); a program may change them from its flags before it loads the scene, and
// the services read them at the moment they use them. Main thread only.
struct ServicesSettings {
    std::string storePackageId; // the game's own store page: "market://details?id=" + this
    std::string socialPageUrl;  // opened by Share and Like
    std::string moreAppsServer; // scheme and host; the document is at + "/z/" + storePackageId
    std::string leaderboardId;  // what "HighScore" is reported under

    // The values the build was made with.
    static ServicesSettings Build();
    // The values of this run, the build's until changed.
    static ServicesSettings& Current();
};
