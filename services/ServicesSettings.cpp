/*
 * Supplies the store, social page, cross-promotion and leaderboard settings, starting from build
 * constants and letting program flags replace them. Current copies the build's values once, and
 * ParseServicesFlag then edits whichever settings object it is given.
 */
#include "services/ServicesSettings.h"

#include <string_view>

#include "platform/services/Http.h"
#include "services/BuildSettings.h"
#include "services/GamePlatform.h"
#include "services/StoreLinks.h"

ServicesSettings ServicesSettings::Build() {
    return {
        .storePackageId = build_settings::kStorePackageId,
        .socialPageUrl = build_settings::kSocialPageUrl,
        .moreAppsServer = build_settings::kMoreAppsServer,
        .leaderboardId = GPGSIds::leaderboard_top_i_gia,
    };
}

ServicesSettings& ServicesSettings::Current() {
    // Build runs on the first call only; later calls return the same object, so changes made
    // through the reference last for the run.
    static ServicesSettings current = Build();
    return current;
}

const char* const GPGSIds::leaderboard_top_i_gia = build_settings::kLeaderboardId;

int ParseServicesFlag(std::span<const char* const> args, std::size_t i, ServicesSettings& settings) {
    const std::string_view flag = args[i];
    std::string* target = nullptr;
    // IsPackageId takes a string_view, so it needs a lambda to fit this pointer type, while
    // IsWebUrl is assigned directly.
    bool (*valid)(const std::string&) = nullptr;
    if (flag == "--store-package-id") {
        target = &settings.storePackageId;
        valid = [](const std::string& value) { return IsPackageId(value); };
    } else if (flag == "--social-page") {
        target = &settings.socialPageUrl;
        valid = IsWebUrl;
    } else if (flag == "--more-apps-server") {
        target = &settings.moreAppsServer;
        valid = IsWebUrl;
    } else if (flag == "--leaderboard-id") {
        target = &settings.leaderboardId;
        valid = [](const std::string& value) { return IsPackageId(value); };
    } else {
        return 0;
    }
    // The bounds test comes first so that a flag in last place never reads past the end. With
    // "--store-package-id" and "my.game" the id is stored and 2 returned; "my game" has a space,
    // so the result is -1 and the old value stays.
    if (i + 1 >= args.size() || !valid(args[i + 1])) return -1;
    *target = args[i + 1];
    return 2;
}
