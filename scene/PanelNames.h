#pragma once

#include <array>
#include <span>
#include <string_view>

// Every panel the scene registers with the panel manager, by the name it is shown and hidden under:
// first the screens and what lies on them (the shade among them), then the modal panels. What lists
// the panels (the state file, the tests) reads them here; a panel added to the scene is added here
// too, and a test finds one that is not.
inline constexpr std::array<std::string_view, 17> kPanels{
    "StartPanel",        "PlayingPanel",          "Overlay",     "BettingScreenPanel", "OneAppPanel",
    "ChooseOptionPanel", "ThongBaoTienCuocPanel", "PausedPanel", "HistoryPanel",       "HandPanel",
    "StatsPanel",        "StatsResetPanel",       "GuidePanel",  "QuitPanel",          "MoneyDonatePanel",
    "MoneyVideoPanel",   "MoreAppsPanel",
};

// The panels that open over "Overlay", the shade, and take what they cover out of the player's reach.
inline constexpr std::span<const std::string_view> kModalPanels = std::span(kPanels).subspan(5);
