/*
 * Builds event hits through chained setters and passes each to the platform's analytics client, if
 * one is registered.
 */
#include "services/AnalyticsTracker.h"

#include <utility>

#include "platform/services/Platform.h"
#include "platform/util/Log.h"

EventHitBuilder& EventHitBuilder::SetEventCategory(std::string category) {
    event_.category = std::move(category);
    return *this;
}

EventHitBuilder& EventHitBuilder::SetEventAction(std::string action) {
    event_.action = std::move(action);
    return *this;
}

EventHitBuilder& EventHitBuilder::SetEventValue(std::int64_t value) {
    event_.value = value;
    return *this;
}

void AnalyticsTracker::LogEvent(const EventHitBuilder& hit) {
    // Looked up for each hit, so a client registered later still receives the hits that follow.
    if (AnalyticsClient* client = Platform().analytics)
        client->LogEvent(hit.Build());
    else
        LogWarning("Analytics: no client; the hit " + hit.Build().category + "/" + hit.Build().action + " is dropped");
}
