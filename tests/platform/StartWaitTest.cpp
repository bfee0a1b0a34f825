#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Headless.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The engine remembers what kept each behaviour from starting, and which objects are active in
// hierarchy, until something changes; these tests change one thing at a time, in the ways game
// code does, and check that nothing waits longer or starts sooner than it should.
namespace {

// Writes "<label>.Start@<frame>" into a journal; `onStart` runs inside Start.
class StartProbe : public Behaviour {
public:
    StartProbe(std::vector<std::string>& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}
    std::function<void()> onStart;

protected:
    void Start() override {
        journal_->push_back(label_ + ".Start@" + std::to_string(Time::frameCount()));
        if (onStart) onStart();
    }

private:
    std::vector<std::string>* journal_;
    std::string label_;
};

// Three objects, each held back in its own way, and the probe on "waiter".
struct Scene {
    GameObject& hidden = NewGameObject("hidden"); // inactive from the start
    GameObject& shown = NewGameObject("shown");   // active
    GameObject& grandparent = NewGameObject("grandparent");
    GameObject& parent = NewGameObject("parent", &grandparent);
    GameObject* waiter = nullptr;
    StartProbe* probe = nullptr;

    Scene() { hidden.SetActive(false); }
};

} // namespace

struct StartWaitCase {
    const char* what;
    std::function<void(Scene&, std::vector<std::string>&)> setUp; // makes scene.waiter and scene.probe
    std::function<void(Scene&)> change;                           // run after frame 2
    std::vector<std::string> expected;                            // the journal after frame 4
};

class StartWaitTest : public ::testing::TestWithParam<StartWaitCase> {};

TEST_P(StartWaitTest, ABehaviourStartsOnTheFrameAfterWhatHeldItBackChanges) {
    std::vector<std::string> journal;
    Headless headless;
    Scene scene;
    GetParam().setUp(scene, journal);
    headless.RunFrames(2);
    GetParam().change(scene);
    headless.RunFrames(2);
    EXPECT_THAT(journal, ElementsAreArray(GetParam().expected));
}

namespace {
void On(GameObject& object, Scene& scene, std::vector<std::string>& journal, bool enabled = true) {
    scene.waiter = &NewGameObject("waiter", &object);
    scene.probe = &scene.waiter->AddComponent<StartProbe>(journal, "waiter");
    scene.probe->enabled = enabled;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Changes, StartWaitTest,
                         ::testing::Values(StartWaitCase{"enabledOnAShownObject",
                                                         [](Scene& s, auto& j) { On(s.shown, s, j, false); },
                                                         [](Scene& s) { s.probe->enabled = true; },
                                                         {"waiter.Start@3"}},
                                           StartWaitCase{"enabledUnderAHiddenObjectThatStaysHidden",
                                                         [](Scene& s, auto& j) { On(s.hidden, s, j, false); },
                                                         [](Scene& s) { s.probe->enabled = true; },
                                                         {}},
                                           StartWaitCase{"enabledThenItsObjectShown",
                                                         [](Scene& s, auto& j) { On(s.hidden, s, j, false); },
                                                         [](Scene& s) {
                                                             s.probe->enabled = true;
                                                             s.hidden.SetActive(true);
                                                         },
                                                         {"waiter.Start@3"}},
                                           StartWaitCase{"shownButStillDisabled",
                                                         [](Scene& s, auto& j) { On(s.hidden, s, j, false); },
                                                         [](Scene& s) { s.hidden.SetActive(true); },
                                                         {}},
                                           StartWaitCase{"disabledAgainBeforeItsObjectShows",
                                                         [](Scene& s, auto& j) { On(s.hidden, s, j); },
                                                         [](Scene& s) {
                                                             s.probe->enabled = false;
                                                             s.hidden.SetActive(true);
                                                         },
                                                         {}},
                                           StartWaitCase{"shownAndHiddenAgainBetweenFrames",
                                                         [](Scene& s, auto& j) { On(s.hidden, s, j); },
                                                         [](Scene& s) {
                                                             s.hidden.SetActive(true);
                                                             s.hidden.SetActive(false);
                                                         },
                                                         {}},
                                           StartWaitCase{"movedFromAHiddenParentToAShownOne",
                                                         [](Scene& s, auto& j) { On(s.hidden, s, j); },
                                                         [](Scene& s) { s.waiter->SetParent(&s.shown); },
                                                         {"waiter.Start@3"}},
                                           StartWaitCase{"itsGrandparentShown",
                                                         [](Scene& s, auto& j) {
                                                             s.grandparent.SetActive(false);
                                                             On(s.parent, s, j);
                                                         },
                                                         [](Scene& s) { s.grandparent.SetActive(true); },
                                                         {"waiter.Start@3"}},
                                           StartWaitCase{"itsParentShownWhileTheGrandparentStaysHidden",
                                                         [](Scene& s, auto& j) {
                                                             s.grandparent.SetActive(false);
                                                             s.parent.SetActive(false);
                                                             On(s.parent, s, j);
                                                         },
                                                         [](Scene& s) { s.parent.SetActive(true); },
                                                         {}},
                                           StartWaitCase{"itsParentDetachedFromAHiddenGrandparent",
                                                         [](Scene& s, auto& j) {
                                                             s.grandparent.SetActive(false);
                                                             On(s.parent, s, j);
                                                         },
                                                         [](Scene& s) { s.parent.SetParent(nullptr); },
                                                         {"waiter.Start@3"}},
                                           StartWaitCase{"itsParentMovedUnderAnotherHiddenObjectThatIsThenShown",
                                                         [](Scene& s, auto& j) {
                                                             s.grandparent.SetActive(false);
                                                             On(s.parent, s, j);
                                                             s.parent.SetParent(&s.hidden);
                                                         },
                                                         [](Scene& s) { s.hidden.SetActive(true); },
                                                         {"waiter.Start@3"}},
                                           StartWaitCase{"itsHiddenParentDestroyed",
                                                         [](Scene& s, auto& j) { On(s.hidden, s, j); },
                                                         [](Scene& s) { Destroy(&s.hidden); },
                                                         {}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(StartWait, AStartThatShowsAnObjectStartsTheLaterBehavioursThereInTheSamePassAndTheEarlierOnesNextFrame) {
    std::vector<std::string> journal;
    Headless headless;
    GameObject& panel = NewGameObject("panel");
    panel.SetActive(false);
    NewGameObject("before", &panel).AddComponent<StartProbe>(journal, "before");
    auto& opener = NewGameObject("opener").AddComponent<StartProbe>(journal, "opener");
    opener.enabled = false;
    NewGameObject("after", &panel).AddComponent<StartProbe>(journal, "after");
    opener.onStart = [&] { panel.SetActive(true); };
    headless.RunFrames(2);
    EXPECT_TRUE(journal.empty());

    opener.enabled = true;
    headless.RunFrames(2);
    EXPECT_THAT(journal, ElementsAre("opener.Start@3", "after.Start@3", "before.Start@4"));
}

TEST(StartWait, ABehaviourEnabledOnAFrameWhenNothingElseChangesStartsThatFrameAmongOthersInCreationOrder) {
    std::vector<std::string> journal;
    Headless headless;
    auto& first = NewGameObject("first").AddComponent<StartProbe>(journal, "first");
    auto& second = NewGameObject("second").AddComponent<StartProbe>(journal, "second");
    auto& third = NewGameObject("third").AddComponent<StartProbe>(journal, "third");
    for (StartProbe* probe : {&first, &second, &third})
        probe->enabled = false;
    headless.RunFrames(2);

    third.enabled = true;
    first.enabled = true;
    headless.RunFrames(1);
    second.enabled = true;
    headless.RunFrames(1);
    EXPECT_THAT(journal, ElementsAre("first.Start@3", "third.Start@3", "second.Start@4"));
}

struct HierarchyStep {
    const char* what;
    std::function<void(GameObject& root, GameObject& middle, GameObject& leaf, GameObject& elsewhere)> change;
    bool leafActive;
};

TEST(ActiveInHierarchy, FollowsEveryChangeUpTheChainAfterBeingAskedBefore) {
    Headless headless;
    GameObject& root = NewGameObject("root");
    GameObject& middle = NewGameObject("middle", &root);
    GameObject& leaf = NewGameObject("leaf", &middle);
    GameObject& elsewhere = NewGameObject("elsewhere");
    const std::vector<HierarchyStep> steps = {
        {"as made", [](auto&, auto&, auto&, auto&) {}, true},
        {"root hidden", [](auto& r, auto&, auto&, auto&) { r.SetActive(false); }, false},
        {"root hidden twice", [](auto& r, auto&, auto&, auto&) { r.SetActive(false); }, false},
        {"middle hidden too", [](auto&, auto& m, auto&, auto&) { m.SetActive(false); }, false},
        {"root shown, middle still hidden", [](auto& r, auto&, auto&, auto&) { r.SetActive(true); }, false},
        {"middle shown", [](auto&, auto& m, auto&, auto&) { m.SetActive(true); }, true},
        {"elsewhere hidden", [](auto&, auto&, auto&, auto& e) { e.SetActive(false); }, true},
        {"leaf moved under elsewhere", [](auto&, auto&, auto& l, auto& e) { l.SetParent(&e); }, false},
        {"elsewhere shown", [](auto&, auto&, auto&, auto& e) { e.SetActive(true); }, true},
        {"middle moved under leaf, then root hidden",
         [](auto& r, auto& m, auto& l, auto&) {
             m.SetParent(&l);
             r.SetActive(false);
         },
         true},
        {"leaf itself hidden", [](auto&, auto&, auto& l, auto&) { l.SetActive(false); }, false},
    };
    for (const HierarchyStep& step : steps) {
        step.change(root, middle, leaf, elsewhere);
        EXPECT_EQ(leaf.activeInHierarchy(), step.leafActive) << step.what;
        EXPECT_EQ(leaf.activeInHierarchy(), step.leafActive) << step.what << ", asked again";
    }
}
