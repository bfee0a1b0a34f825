#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/services/Analytics.h"

// One event hit being put together: category, action, and a value only when set.
class EventHitBuilder {
public:
    EventHitBuilder& SetEventCategory(std::string category);
    EventHitBuilder& SetEventAction(std::string action);
    EventHitBuilder& SetEventValue(std::int64_t value);
    const AnalyticsEvent& Build() const { return event_; }

private:
    AnalyticsEvent event_;
};

// The analytics client as a scene component: hands each hit to Platform().analytics. With no
// client registered, a hit is dropped with a log line.
class AnalyticsTracker : public Behaviour {
public:
    void LogEvent(const EventHitBuilder& hit);
};
