#pragma once

#include <cstddef>
#include <span>
#include <string>

// What the services need to know about this build of the game. The build gives the defaults
// (CMake's POKER_OWN_STORE_PACKAGE_ID, POKER_OWN_SOCIAL_PAGE_URL, POKER_OWN_MORE_APPS_SERVER,
// POKER_OWN_LEADERBOARD_ID, POKER_OWN_LEADERBOARD_SERVER); a program may change them from its flags before it loads the
// scene, and the services read them at the moment they use them. An empty address is unset: what needs it is left out
// of the game, never pointed somewhere else. Main thread only.
struct ServicesSettings {
    std::string storePackageId;    // the game's own store page: "market://details?id=" + this
    std::string socialPageUrl;     // opened by Share and Like
    std::string moreAppsServer;    // scheme and host; the document is at + "/z/" + storePackageId
    std::string leaderboardId;     // what "HighScore" is reported under
    std::string leaderboardServer; // scheme and host of the ranking service; empty: the board stays on the device

    // The game has a store page to rate.
    bool HasStorePage() const { return !storePackageId.empty(); }
    // Share and Like have a page to open.
    bool HasSocialPage() const { return !socialPageUrl.empty(); }
    // The cross-promotion document has an address: a server, and the package id it is kept under.
    bool HasMoreApps() const { return !moreAppsServer.empty() && HasStorePage(); }

    // The values the build was made with.
    static ServicesSettings Build();
    // The values of this run, the build's until changed.
    static ServicesSettings& Current();
};

// Reads the flag at args[i] that changes a setting of this run: --store-package-id ID,
// --social-page URL, --more-apps-server URL, --leaderboard-id ID,
// --leaderboard-server URL. Returns the number of arguments
// it took (2), 0 when args[i] is not one of these, -1 when the value is missing or unsafe (a
// package id that IsPackageId refuses, an address that is not http or https), with `refusal`
// saying which and why in one line (FlagRefusal).
int ParseServicesFlag(std::span<const char* const> args, std::size_t i, ServicesSettings& settings,
                      std::string& refusal);
