#include "services/ServicesSettings.h"

#include "services/BuildSettings.h"
#include "services/GamePlatform.h"

ServicesSettings ServicesSettings::Build() {
    return {
        .storePackageId = build_settings::kStorePackageId,
        .socialPageUrl = build_settings::kSocialPageUrl,
        .moreAppsServer = build_settings::kMoreAppsServer,
        .leaderboardId = GPGSIds::leaderboard_top_i_gia,
    };
}

ServicesSettings& ServicesSettings::Current() {
    static ServicesSettings current = Build();
    return current;
}

const char* const GPGSIds::leaderboard_top_i_gia = build_settings::kLeaderboardId;
