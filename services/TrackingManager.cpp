/*
 * Sends analytics hits by category and counts launches, game starts and game ends in the device's
 * store. Start finds or creates the client and then counts the launch; the counting methods share
 * CountMoment, which sends through the same Send as the other events. The stored counts outlive
 * the run, while the client is shared by trackers of successive scenes.
 */
#include "services/TrackingManager.h"

#include <limits>

#include "platform/util/Log.h"
#include "services/StoreKeys.h"

TrackingManager* TrackingManager::instance = nullptr;

namespace {
// The first three times a moment happens on the device get an event each; later ones only count.
void CountMoment(TrackingManager& tracker, const StoreKey<int>& key, const char* const (&events)[3], int* counted) {
    // The stored count is how often the moment happened before now, so it doubles as the index. At
    // 0 events[0] is sent and 1 stored; at 2 events[2] is sent and 3 stored; from 3 on nothing is
    // sent.
    const int count = key.Get();
    if (count >= 0 && count < 3) tracker.sendTrackEvent(events[count]);
    // A count at the top of an int stays there rather than wrapping round to a first launch.
    const int next = count < std::numeric_limits<int>::max() ? count + 1 : count;
    if (counted) *counted = next;
    key.Set(next);
}
} // namespace

void TrackingManager::Start() {
    instance = this;
    // A client that is already there means an earlier tracker made it or the scene holds one.
    // Returning here skips gameOpen, so a scene reload is not counted as another launch, and this
    // tracker's openCount stays 0.
    if (AnalyticsTracker* existing = FindObjectOfType<AnalyticsTracker>()) {
        gav4Obj = existing;
        return;
    }
    // Without the scene's template the client is made bare, so the launch still counts and reports.
    const Template fallback{"GAv4", [](GameObject& object) { object.AddComponent<AnalyticsTracker>(); }};
    if (!gav4Prefab) LogWarning("TrackingManager: no analytics template; using a plain client");
    GameObject& copy = Instantiate(gav4Prefab ? *gav4Prefab : fallback, {});
    // Keeping the copy across scene loads is what lets the next tracker find it above.
    DontDestroyOnLoad(&copy);
    gav4Obj = copy.GetComponent<AnalyticsTracker>();
    if (!gav4Obj) LogError("TrackingManager: the analytics template carries no client; hits are dropped");
    // Comes last because its event goes out through gav4Obj. Without a client the event is
    // dropped, but the launch is still counted.
    gameOpen();
}

void TrackingManager::OnDestroy() {
    // A later tracker may already have taken over instance in its Start, and must keep it.
    if (instance == this) instance = nullptr;
}

void TrackingManager::Send(const EventHitBuilder& hit) {
    if (gav4Obj)
        gav4Obj->LogEvent(hit);
    else
        LogWarning("TrackingManager: no analytics client; the hit " + hit.Build().action + " is dropped");
}

void TrackingManager::sendTrackEvent(const std::string& eventName) {
    Send(EventHitBuilder().SetEventCategory("Track").SetEventAction(eventName));
}

void TrackingManager::sendGameEvent(const std::string& eventName, std::int64_t value) {
    Send(EventHitBuilder().SetEventCategory("Game").SetEventAction(eventName).SetEventValue(value));
}

void TrackingManager::sendGameEvent(const std::string& eventName) {
    Send(EventHitBuilder().SetEventCategory("Game").SetEventAction(eventName));
}

void TrackingManager::sendAdsEvent(const std::string& eventName) {
    Send(EventHitBuilder().SetEventCategory("Ads").SetEventAction(eventName));
}

void TrackingManager::gameOpen() {
    static constexpr const char* kEvents[3] = {"firstOpen", "secondOpen", "thirdOpen"};
    // Only launches keep their new count in memory as well; starts and ends pass nullptr and live
    // in the store alone.
    CountMoment(*this, StoreKeys::openCount, kEvents, &openCount);
}

void TrackingManager::gameStart() {
    static constexpr const char* kEvents[3] = {"firstGameStart", "secondGameStart", "thirdGameStart"};
    CountMoment(*this, StoreKeys::gameStartCount, kEvents, nullptr);
}

void TrackingManager::gameOver() {
    static constexpr const char* kEvents[3] = {"firstGameOver", "secondGameOver", "thirdGameOver"};
    CountMoment(*this, StoreKeys::gameOverCount, kEvents, nullptr);
}
