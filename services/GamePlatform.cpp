/*
 * Maps one exact, case-sensitive name to the leaderboard id in the current settings.
 */
#include "services/GamePlatform.h"

#include "services/ServicesSettings.h"

std::string GamePlatform::GetLeaderboardId(const std::string& name) {
    return name == "HighScore" ? ServicesSettings::Current().leaderboardId : std::string();
}
