/*
 * Checks which analytics events the tracker sends and which counts it keeps in StoreKeys. Loading
 * the scene counts a launch, so a stored count is set before Load, and tests of later events clear
 * the fake's list after it. Game starts and ends arrive through the facade, the other events
 * through TrackingManager::instance.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "services/StoreKeys.h"
#include "services/TrackingManager.h"
#include "tests/services/ServicesFixture.h"
#include "tests/support/CaseName.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Tracking = ServicesTest;

// Launch and game milestones carry no value, so the optional stays empty.
AnalyticsEvent Track(const std::string& action) { return {"Track", action, std::nullopt}; }

// A counter's stored value before the moment, and what the moment sends and stores.
struct CounterCase {
    const char* what;
    // False leaves the key unwritten, which is not the same as storing 0; `before` is then unused.
    bool stored;
    int before;
    const char* event; // nullptr: nothing sent
    int after;
};

class LaunchCounter : public ServicesTest, public ::testing::WithParamInterface<CounterCase> {};

// A stored 1 becomes 2 and sends "secondOpen"; a stored 3 becomes 4 and sends nothing.
TEST_P(LaunchCounter, ReportsOnlyTheFirstThreeLaunches) {
    const CounterCase& c = GetParam();
    if (c.stored) StoreKeys::openCount.Set(c.before);
    Load();
    if (c.event)
        EXPECT_THAT(h.analytics.events, ElementsAre(Track(c.event)));
    else
        EXPECT_THAT(h.analytics.events, IsEmpty());
    EXPECT_EQ(StoreKeys::openCount.Get(), c.after);
    // The copy in memory has to agree with the stored count.
    EXPECT_EQ(TrackingManager::instance->openCount, c.after);
}

// The last two rows guard the edges: -5 still moves up to -4 without an event, and the largest int
// stays put, since adding one would overflow.
INSTANTIATE_TEST_SUITE_P(
    Launches, LaunchCounter,
    ::testing::Values(CounterCase{"FirstOnAFreshDevice", false, 0, "firstOpen", 1},
                      CounterCase{"Second", true, 1, "secondOpen", 2}, CounterCase{"Third", true, 2, "thirdOpen", 3},
                      CounterCase{"FourthSendsNothing", true, 3, nullptr, 4},
                      CounterCase{"NegativeSendsNothing", true, -5, nullptr, -4},
                      CounterCase{"TopOfTheRangeStaysThere", true, 2147483647, nullptr, 2147483647}),
    NamedAfterWhat{});

// The count belongs to the run, not to the scene: a second Load adds neither an event nor a
// launch.
TEST_F(Tracking, AReloadDoesNotCountANewLaunch) {
    Load();
    Load();
    EXPECT_THAT(h.analytics.events, ElementsAre(Track("firstOpen")));
    EXPECT_EQ(StoreKeys::openCount.Get(), 1);
    ASSERT_NE(TrackingManager::instance, nullptr);
    EXPECT_EQ(TrackingManager::instance, services.tracking.get()) << "the new scene's tracker serves";
    EXPECT_TRUE(TrackingManager::instance->gav4Obj) << "and reuses the run's client";
}

TEST_F(Tracking, GameStartsAndEndsCountThroughTheFacade) {
    Load();
    h.analytics.events.clear();
    // Four rounds, one more than has events: the fourth only raises the counts.
    for (int i = 0; i < 4; ++i) {
        LumoSDK::instance->OnGameStart();
        LumoSDK::instance->OnGameOver("ignored");
    }
    EXPECT_THAT(h.analytics.events,
                ElementsAre(Track("firstGameStart"), Track("firstGameOver"), Track("secondGameStart"),
                            Track("secondGameOver"), Track("thirdGameStart"), Track("thirdGameOver")));
    EXPECT_EQ(StoreKeys::gameStartCount.Get(), 4);
    EXPECT_EQ(StoreKeys::gameOverCount.Get(), 4);
}

TEST_F(Tracking, SendsEachCategoryWithItsValueOnlyWhereGiven) {
    Load();
    h.analytics.events.clear();
    TrackingManager& tracker = *TrackingManager::instance;
    tracker.sendGameEvent("win", 30);
    tracker.sendGameEvent("lose");
    tracker.sendAdsEvent("video");
    // Sends nothing: the three events expected below all come from the calls before it.
    tracker.exit();
    EXPECT_THAT(h.analytics.events, ElementsAre(AnalyticsEvent{"Game", "win", 30}, AnalyticsEvent{"Game", "lose", {}},
                                                AnalyticsEvent{"Ads", "video", {}}));
}

} // namespace
