#pragma once

#include <ostream>
#include <vector>

#include "platform/services/Analytics.h"

// Records every hit the game sends.
class FakeAnalytics : public AnalyticsClient {
public:
    std::vector<AnalyticsEvent> events;

    void LogEvent(const AnalyticsEvent& event) override { events.push_back(event); }
};

// Lets a failed comparison show the hit instead of its bytes.
inline void PrintTo(const AnalyticsEvent& event, std::ostream* out) {
    *out << "{" << event.category << ", " << event.action;
    if (event.value) *out << ", " << *event.value;
    *out << "}";
}
