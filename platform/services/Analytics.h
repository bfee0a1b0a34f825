#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One event hit, as the analytics service records it.
struct AnalyticsEvent {
    std::string category;
    std::string action;
    // Absent is not the same as 0: a hit without a value carries none.
    std::optional<std::int64_t> value;

    bool operator==(const AnalyticsEvent&) const = default;
};

// The analytics service. Sending never fails from the game's side: a hit the client cannot
// deliver is its own concern. Main thread only.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;

    // Records the hit and returns without waiting for any delivery.
    virtual void LogEvent(const AnalyticsEvent& event) = 0;
};
