/*
 * Holds the service settings of one run, seeded from the build's constants, and lets command-line
 * flags replace single values. ParseServicesFlag works in two steps: it first picks the string to
 * change, its check and the refusal text, then reads, checks and stores the value, so all five
 * flags share one path for errors. Current() hands out the copy that the flags are meant to
 * change.
 */
#include "services/ServicesSettings.h"

#include <string_view>

#include "platform/services/Http.h"
#include "platform/util/FlagRefusal.h"
#include "services/BuildSettings.h"
#include "services/GamePlatform.h"
#include "services/StoreLinks.h"

ServicesSettings ServicesSettings::Build() {
    return {
        .storePackageId = build_settings::kStorePackageId,
        .socialPageUrl = build_settings::kSocialPageUrl,
        .moreAppsServer = build_settings::kMoreAppsServer,
        .leaderboardId = GPGSIds::leaderboard_top_i_gia,
        .leaderboardServer = build_settings::kLeaderboardServer,
    };
}

ServicesSettings& ServicesSettings::Current() {
    // Filled from Build() on the first call; later changes stay in this copy, and Build() still
    // returns the defaults.
    static ServicesSettings current = Build();
    return current;
}

const char* const GPGSIds::leaderboard_top_i_gia = build_settings::kLeaderboardId;

int ParseServicesFlag(std::span<const char* const> args, std::size_t i, ServicesSettings& settings,
                      std::string& refusal) {
    const std::string_view flag = args[i];
    std::string* target = nullptr;
    bool (*valid)(const std::string&) = nullptr;
    const char* why = nullptr;
    if (flag == "--store-package-id" || flag == "--leaderboard-id") {
        target = flag == "--store-package-id" ? &settings.storePackageId : &settings.leaderboardId;
        valid = [](const std::string& value) { return IsPackageId(value); };
        why = "not an id of letters, digits, '_' and '.'";
    } else if (flag == "--social-page" || flag == "--more-apps-server" || flag == "--leaderboard-server") {
        target = flag == "--social-page"        ? &settings.socialPageUrl
                 : flag == "--more-apps-server" ? &settings.moreAppsServer
                                                : &settings.leaderboardServer;
        valid = IsWebUrl;
        why = "not an http or https address";
    } else {
        return 0;
    }
    // With only "--social-page" in args and i = 0, 1 >= 1 holds, so args[i + 1] is not read past
    // the end.
    if (i + 1 >= args.size()) {
        refusal = std::string(flag) + " needs a value";
        return -1;
    }
    // The check comes before the assignment, so a refused value leaves the setting as it was.
    if (!valid(args[i + 1])) {
        refusal = FlagRefusal(flag, args[i + 1], why);
        return -1;
    }
    *target = args[i + 1];
    return 2;
}
