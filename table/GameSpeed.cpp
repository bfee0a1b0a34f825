/*
 * Checks the stored speed against kSpeeds on each call and does not rewrite a bad value, so the
 * same log line returns until another speed is stored.
 */
#include "table/GameSpeed.h"

#include <algorithm>
#include <string>

#include "platform/util/Log.h"
#include "services/StoreKeys.h"

int ChosenSpeed() {
    const int stored = StoreKeys::Speed.Get();
    if (std::find(kSpeeds.begin(), kSpeeds.end(), stored) != kSpeeds.end()) return stored;
    LogWarning("GameSpeed: the stored speed " + std::to_string(stored) + " is not 1, 2 or 4; it reads as 1");
    return StoreKeys::Speed.defaultValue;
}
