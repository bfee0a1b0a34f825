#pragma once

#include <utility>

#include "services/ServicesSettings.h"

// While it lives, the run's services settings are those of a build that names its own store page,
// social page and cross-promotion server (or `settings`); the settings before it come back after.
// Make it before the scene loads: the start screen and the cross-promotion read them as it starts.
class ConfiguredServices {
public:
    static ServicesSettings Example() {
        ServicesSettings settings = ServicesSettings::Build();
        settings.storePackageId = "vn.example.poker";
        settings.socialPageUrl = "https://social.example/poker";
        settings.moreAppsServer = "https://apps.example";
        return settings;
    }

    explicit ConfiguredServices(ServicesSettings settings = Example()) : saved_(ServicesSettings::Current()) {
        ServicesSettings::Current() = std::move(settings);
    }
    ~ConfiguredServices() { ServicesSettings::Current() = saved_; }
    ConfiguredServices(const ConfiguredServices&) = delete;
    ConfiguredServices& operator=(const ConfiguredServices&) = delete;

private:
    ServicesSettings saved_;
};
