#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/ui/PanelManager.h"
#include "scene/ServicesScene.h"
#include "tests/support/Harness.h"

// The services' part of the table scene on its own: a canvas, a panel manager, and what
// BuildServices makes, with the shell's app counter stood in by a text of the test's. The fakes
// are scripted before Load, since the services act as the scene starts.
class ServicesTest : public ::testing::Test {
protected:
    Harness h{[] {}};
    ServicesParts services;
    Ref<PanelManager> panels;
    Ref<Text> counter;

    // Loads the scene. Without an implementation the facade's template is left out.
    void Load(bool withImplementation = true) {
        h.engine().LoadScene([&] {
            SceneParts parts;
            panels = NewGameObject("Panels").AddComponent<PanelManager>();
            parts.panels = panels;
            parts.canvas = NewGameObject("Canvas");
            services = BuildServices(parts);
            if (!withImplementation) services.sdk->lumoPrefab.reset();
            counter = NewGameObject("CountMoreApp", parts.canvas).AddComponent<Text>();
            services.moreApps->countMoreApp = counter;
        });
    }

    // The log lines from `first` on.
    std::vector<std::string> LinesSince(std::size_t first) const {
        const auto& lines = h.LogLines();
        return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(first, lines.size())), lines.end()};
    }
    std::size_t LineCount() const { return h.LogLines().size(); }
    int CountLines(const std::string& line) const {
        return static_cast<int>(std::count(h.LogLines().begin(), h.LogLines().end(), line));
    }
};
