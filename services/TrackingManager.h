#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "services/AnalyticsTracker.h"

// The game's layer over the analytics client: counts launches, game starts and game ends on the
// device and reports the first three of each, and sends hits in the categories "Track", "Game"
// and "Ads". The client is made once per run, from `gav4Prefab`, and survives scene loads.
// Main thread only.
class TrackingManager : public Behaviour {
public:
    // The template whose copy carries the AnalyticsTracker; supplied by the scene.
    std::optional<Template> gav4Prefab;
    // The client every hit goes through.
    Ref<AnalyticsTracker> gav4Obj;
    // The number of this launch, 1 for the first on the device; 0 until counted.
    int openCount = 0;
    // The live tracker; nullptr when there is none.
    static TrackingManager* instance;

    void sendTrackEvent(const std::string& eventName);
    void sendGameEvent(const std::string& eventName, std::int64_t value);
    void sendGameEvent(const std::string& eventName);
    void sendAdsEvent(const std::string& eventName);
    void gameOpen();
    void gameStart();
    void gameOver();
    void exit() {}

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Send(const EventHitBuilder& hit);
};
