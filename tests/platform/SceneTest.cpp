/*
 * Pins down the engine's object model without a display: handles and their ids, destruction, scene
 * loading, the order of lifecycle calls, sibling order and transforms. Most tests build a few
 * objects in the fixture's engine, attach a Recorder to those whose calls matter, run some frames,
 * and compare the shared journal with the exact sequence expected. Outside a scene load, objects
 * wake as behaviours are added, so many tests clear the journal after the setup. The last test
 * runs two engines side by side to check that each owns its objects and frame count.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Headless.h"
#include "tests/support/CaptureLog.h"

using ::testing::ElementsAre;

namespace {

// Writes "<label>.<event>" for each lifecycle call into a journal the test reads.
class Recorder : public Behaviour {
public:
    // The journal is held by pointer and written as late as OnDestroy, so it has to outlive each
    // object that carries a recorder.
    Recorder(std::vector<std::string>& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}
    std::function<void()> onUpdate;
    int updates = 0;

protected:
    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        // The frame number in the entry lets a test tell an update in the right frame from one
        // that came a frame early or late.
        Note("Update@" + std::to_string(Time::frameCount()));
        // The hook runs last because it may destroy this very object; nothing after it touches a
        // member.
        if (onUpdate) onUpdate();
    }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const std::string& event) { journal_->push_back(label_ + "." + event); }
    std::vector<std::string>* journal_;
    std::string label_;
};

// Carries a value and overrides no lifecycle call, so adding one leaves the journal as it is.
class Marker : public Behaviour {
public:
    int value = 0;
};

std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> names;
    for (auto* object : objects)
        names.push_back(object->name);
    return names;
}

std::vector<std::string> ChildNames(const GameObject& parent) {
    std::vector<std::string> names;
    for (int i = 0; i < parent.ChildCount(); ++i)
        names.push_back(parent.GetChild(i)->name);
    return names;
}

// Positions that pass through a rotation use sines and cosines, which are not exact in floating
// point, hence a tolerance instead of equality.
void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class SceneTest : public ::testing::Test {
protected:
    std::vector<std::string> journal; // outlives the engine, whose teardown still writes to it
    Headless headless;
    // Refers into `headless`, so it has to be declared after it.
    Engine& engine = headless.engine();
};

TEST_F(SceneTest, HandlesToADestroyedObjectAndEverythingUnderItReadAsEmpty) {
    GameObject& parent = NewGameObject("parent");
    GameObject& child = NewGameObject("child", &parent);
    Ref<GameObject> parentRef = &parent;
    Ref<GameObject> childRef = child;
    Ref<Marker> markerRef = &child.AddComponent<Marker>();
    // A handle to a derived type converts to one of its base, and both must go empty together.
    Ref<Behaviour> asBase = markerRef;

    Destroy(&parent);

    // No frame has run since the destroy, so handles read as empty at once, even though the memory
    // is released later.
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(markerRef.get(), nullptr);
    EXPECT_EQ(asBase.get(), nullptr);
    EXPECT_TRUE(engine.Roots().empty());
}

TEST(StaleHandleDeathTest, TouchingADestroyedObjectThroughItsHandleStopsTheProgramNamingItsKind) {
    // The statement runs in a child process, so the engine it creates and the abort it causes do
    // not reach the other tests.
    EXPECT_DEATH(
        {
            Headless headless;
            Ref<Marker> marker = &NewGameObject("seat").AddComponent<Marker>();
            Destroy(&marker->gameObject());
            marker->value = 3;
        },
        "Ref<.*Marker>: used with no live object");
    // A handle that was never assigned stops the program as well, and this needs no engine at all.
    EXPECT_DEATH(
        {
            Ref<GameObject> never;
            never->name = "x";
        },
        "Ref<GameObject>");
}

TEST_F(SceneTest, AStaleHandleStaysEmptyWhenItsSlotIsReused) {
    Ref<GameObject> stale = NewGameObject("first");
    Destroy(stale);
    headless.RunFrames(1); // frees the memory, so the slot is free for the next object
    Ref<GameObject> fresh = NewGameObject("second");

    EXPECT_EQ(stale.get(), nullptr);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->name, "second");
}

TEST_F(SceneTest, ASlotWhoseGenerationsAreUsedUpIsRetiredSoNoOldIdNamesANewObject) {
    Ref<GameObject> first = NewGameObject("first");
    // Noted before the destroy so the test can reach the slot's generation and later check who
    // occupies it.
    const std::uint32_t slot = first.id().slot;
    Destroy(first);
    // As if the slot had been taken and given back 2^32 times since.
    detail::registrySlots[slot].generation = std::numeric_limits<std::uint32_t>::max();
    Ref<GameObject> last = NewGameObject("last");
    // The remaining checks mean nothing unless this object really took the slot at its last
    // generation.
    ASSERT_EQ(last.id().slot, slot);

    // One more step from the largest 32-bit generation would wrap to 0, and ids handed out long
    // ago could then match again. Giving the slot up avoids that.
    Destroy(last);
    std::vector<Ref<GameObject>> later;
    for (int i = 0; i < 8; ++i)
        later.push_back(NewGameObject("later"));

    EXPECT_EQ(last.get(), nullptr);
    // Samples the first generations and the last one; an id with any of them must find no object.
    for (std::uint32_t generation : {1u, 2u, std::numeric_limits<std::uint32_t>::max()})
        EXPECT_EQ(EngineObject::Resolve(ObjectId{slot, generation}), nullptr) << generation;
    for (const Ref<GameObject>& object : later)
        EXPECT_NE(object.id().slot, slot);
}

TEST_F(SceneTest, DestroyRunsOnDestroyParentsFirstAndOnlyOnce) {
    GameObject& parent = NewGameObject("parent");
    parent.AddComponent<Recorder>(journal, "parent");
    NewGameObject("child", &parent).AddComponent<Recorder>(journal, "child");
    journal.clear();

    Destroy(&parent);
    // The memory is kept until a frame has run, so the reference is still valid here, and the
    // repeated destroy adds no second OnDestroy.
    Destroy(&parent);
    headless.RunFrames(1);

    EXPECT_THAT(journal, ElementsAre("parent.OnDestroy", "child.OnDestroy"));
}

// Adds a behaviour to its own, dying object from OnDestroy; the object's behaviour list grows
// while the engine walks it.
class Clinger : public Behaviour {
protected:
    void OnDestroy() override {
        for (int i = 0; i < 8; ++i)
            gameObject().AddComponent<Marker>();
    }
};

TEST_F(SceneTest, ABehaviourAddedByOnDestroyToItsDyingObjectIsRefusedWithALogLine) {
    CaptureLog log;
    GameObject& seat = NewGameObject("seat");
    seat.AddComponent<Clinger>();
    // Added after the Clinger, this recorder is still waiting for its OnDestroy when the list is
    // tampered with. Its entry shows that the walk got to the end.
    seat.AddComponent<Recorder>(journal, "after");

    Destroy(&seat);
    headless.RunFrames(1);

    EXPECT_THAT(journal, ElementsAre("after.Awake", "after.OnDestroy"));
    EXPECT_TRUE(log.Contains("a behaviour was added to destroyed \"seat\""));
}

TEST_F(SceneTest, ABehaviourMayDestroyItsOwnObjectAndOthersDuringUpdate) {
    GameObject& first = NewGameObject("first");
    GameObject& second = NewGameObject("second");
    auto& killer = first.AddComponent<Recorder>(journal, "first");
    second.AddComponent<Recorder>(journal, "second");
    // The second object is destroyed before its turn in the same frame, so it gets no update. The
    // first destroys itself from inside its own update.
    killer.onUpdate = [&] {
        Destroy(&second);
        Destroy(&first);
    };

    headless.RunFrames(2);

    // Both objects wake when their recorders are added; the starts come in the first frame, ahead
    // of the updates. The second frame adds nothing.
    EXPECT_THAT(journal, ElementsAre("first.Awake", "second.Awake", "first.Start", "second.Start", "first.Update@1",
                                     "second.OnDestroy", "first.OnDestroy"));
    EXPECT_TRUE(engine.Roots().empty());
}

TEST_F(SceneTest, DelayedDestroyHappensOnTheFrameTheDelayHasPassed) {
    Ref<GameObject> halfSecond = NewGameObject("half");
    Ref<GameObject> zero = NewGameObject("zero");
    Destroy(halfSecond, 0.5f);
    Destroy(zero, 0.0f);

    EXPECT_TRUE(zero); // a zero delay still waits for the next frame
    headless.RunFrames(1);
    EXPECT_FALSE(zero);
    // At 60 frames a second half a second is 30 frames. After 1 + 28 the object is still there,
    // and the next frame removes it.
    headless.RunFrames(28);
    EXPECT_TRUE(halfSecond);
    headless.RunFrames(1);
    EXPECT_FALSE(halfSecond);
}

TEST_F(SceneTest, AnObjectDestroyedBeforeItsDelayedDestroyIsNotTouchedAgain) {
    GameObject& object = NewGameObject("object");
    object.AddComponent<Recorder>(journal, "object");
    Destroy(&object, 0.1f);
    Destroy(&object);
    // Drops the entry of the immediate destroy, so anything found later would come from the
    // delayed one, which falls due within the 0.2 seconds that follow.
    journal.clear();

    headless.RunFor(0.2f);

    EXPECT_TRUE(journal.empty());
}

TEST_F(SceneTest, ReloadKeepsOnlySurvivorsWhichKeepTheirStateAndAreNotWokenAgain) {
    Ref<Marker> survivor;
    Ref<GameObject> survivorChild;
    Ref<GameObject> dropped;
    engine.LoadScene([&] {
        GameObject& keep = NewGameObject("keep");
        keep.AddComponent<Recorder>(journal, "keep");
        survivor = &keep.AddComponent<Marker>();
        survivorChild = NewGameObject("keep-child", &keep);
        dropped = NewGameObject("drop");
        // Marking the parent is enough: its child comes through the reload with it.
        DontDestroyOnLoad(&keep);
    });
    survivor->value = 7;
    headless.RunFrames(1);
    journal.clear();

    engine.LoadScene([&] { NewGameObject("fresh").AddComponent<Recorder>(journal, "fresh"); });

    EXPECT_FALSE(dropped);
    ASSERT_TRUE(survivor);
    EXPECT_EQ(survivor->value, 7);
    EXPECT_TRUE(survivorChild);
    EXPECT_THAT(Names(engine.Roots()), ElementsAre("keep", "fresh"));
    // The survivor has no entry, neither a second Awake nor an OnDestroy, although its recorder is
    // still attached.
    EXPECT_THAT(journal, ElementsAre("fresh.Awake", "fresh.Start"));
}

TEST_F(SceneTest, DontDestroyOnLoadOfAChildMovesItToTheRootsKeepingItsWorldPosition) {
    Ref<GameObject> child;
    engine.LoadScene([&] {
        GameObject& parent = NewGameObject("parent");
        parent.localPosition = {2, 3, 0};
        child = NewGameObject("child", &parent);
        child->localPosition = {1, 1, 0};
        // The child leaves its parent here, while the scene is still being built, so the next load
        // takes the parent and spares the child. Its world position is (2, 3) + (1, 1) = (3, 4).
        DontDestroyOnLoad(child);
    });

    engine.LoadScene([] {});

    ASSERT_TRUE(child);
    EXPECT_EQ(child->parent(), nullptr);
    ExpectNear(child->worldPosition(), {3, 4, 0});
}

TEST_F(SceneTest, LoadSceneAwakesEverythingBeforeAnyStartAndStartsBeforeTheFirstUpdate) {
    engine.LoadScene([&] {
        NewGameObject("a").AddComponent<Recorder>(journal, "a");
        NewGameObject("b").AddComponent<Recorder>(journal, "b");
        EXPECT_TRUE(journal.empty()); // nothing wakes while the scene is still being built
    });
    // Both Awake and Start have run by the time LoadScene returns, with no frame in between.
    EXPECT_THAT(journal, ElementsAre("a.Awake", "b.Awake", "a.Start", "b.Start"));

    headless.RunFrames(1);
    EXPECT_THAT(journal, ElementsAre("a.Awake", "b.Awake", "a.Start", "b.Start", "a.Update@1", "b.Update@1"));
}

TEST_F(SceneTest, AnObjectInstantiatedDuringUpdateWakesAtOnceAndStartsAndUpdatesNextFrame) {
    Template spawned{"spawned", [&](GameObject& object) { object.AddComponent<Recorder>(journal, "spawned"); }};
    auto& spawner = NewGameObject("spawner").AddComponent<Recorder>(journal, "spawner");
    spawner.onUpdate = [&] {
        // The frame check limits this to one spawn; without it the second frame would create
        // another object and add entries.
        if (Time::frameCount() == 1) Instantiate(spawned, {});
    };
    headless.RunFrames(2);

    // The new object wakes inside the spawner's first update. Its start opens the second frame,
    // ahead of the updates, and it then updates after the spawner.
    EXPECT_THAT(journal, ElementsAre("spawner.Awake", "spawner.Start", "spawner.Update@1", "spawned.Awake",
                                     "spawned.Start", "spawner.Update@2", "spawned.Update@2"));
}

TEST_F(SceneTest, InstantiateRunsTheBuilderBeforeAwakeAndPlacesTheObjectUnderItsParent) {
    // Awake copies what it finds, so `seen` tells the cases apart: -1 if it did not run, 0 if it
    // ran before the builder set the value, 5 if after.
    struct ReadsOnAwake : Behaviour {
        int seen = -1;
        int configured = 0;
        void Awake() override { seen = configured; }
    };
    Template chip{"chip", [](GameObject& object) {
                      object.AddComponent<ReadsOnAwake>().configured = 5;
                      NewGameObject("shine", &object);
                  }};
    GameObject& pot = NewGameObject("pot");
    pot.localPosition = {10, 0, 0};
    NewGameObject("first", &pot);

    // The position is in world space: with the pot at x = 10, a world x of 12 becomes a local x of
    // 2.
    GameObject& made = Instantiate(chip, {12, 1, 0}, &pot);

    EXPECT_EQ(made.name, "chip");
    EXPECT_EQ(made.GetComponent<ReadsOnAwake>()->seen, 5);
    EXPECT_THAT(ChildNames(pot), ElementsAre("first", "chip"));
    EXPECT_THAT(ChildNames(made), ElementsAre("shine"));
    ExpectNear(made.localPosition, {2, 1, 0});
    ExpectNear(made.worldPosition(), {12, 1, 0});
}

TEST_F(SceneTest, OnlyEnabledBehavioursOfObjectsActiveInHierarchyUpdateAndStartWaitsForIt) {
    GameObject& panel = NewGameObject("panel");
    GameObject& button = NewGameObject("button", &panel);
    auto& onButton = button.AddComponent<Recorder>(journal, "button");
    auto& disabled = NewGameObject("other").AddComponent<Recorder>(journal, "disabled");
    disabled.enabled = false;
    // Hiding the panel leaves the button's own flag set but makes it inactive in the hierarchy,
    // which is what keeps it from starting and updating.
    panel.SetActive(false);
    journal.clear();

    headless.RunFrames(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(button.activeSelf());
    EXPECT_FALSE(button.activeInHierarchy());

    panel.SetActive(true);
    headless.RunFrames(1);
    // The start was postponed and not lost, and the frame count went on during the two hidden
    // frames, so the first update is in frame 3.
    EXPECT_THAT(journal, ElementsAre("button.Start", "button.Update@3"));
    EXPECT_EQ(onButton.updates, 1);
    EXPECT_EQ(disabled.updates, 0);
}

TEST_F(SceneTest, FindObjectOfTypeFindsTheFirstLiveActiveOne) {
    // The inactive and the destroyed marker both come before the wanted one, so the search has to
    // skip each of them to return 3.
    GameObject& hidden = NewGameObject("hidden");
    hidden.AddComponent<Marker>().value = 1;
    hidden.SetActive(false);
    GameObject& gone = NewGameObject("gone");
    gone.AddComponent<Marker>().value = 2;
    NewGameObject("shown").AddComponent<Marker>().value = 3;
    Destroy(&gone);

    ASSERT_NE(FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Marker>()->value, 3);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(SceneTest, GetComponentInChildrenSearchesDepthFirstInSiblingOrder) {
    GameObject& root = NewGameObject("root");
    GameObject& a = NewGameObject("a", &root);
    NewGameObject("a1", &a).AddComponent<Marker>().value = 1;
    NewGameObject("b", &root).AddComponent<Marker>().value = 2;

    // The marker under "a" lies deeper than the one on "b" but is met first, because a child's
    // whole subtree is searched before its next sibling.
    EXPECT_EQ(root.GetComponentInChildren<Marker>()->value, 1);
    // The plain lookup stays on the object itself and ignores its children.
    EXPECT_EQ(root.GetComponent<Marker>(), nullptr);
}

TEST_F(SceneTest, SiblingIndexMovesOneChildAndTheOthersKeepTheirOrder) {
    GameObject& deck = NewGameObject("deck");
    for (const char* name : {"a", "b", "c", "d"})
        NewGameObject(name, &deck);

    // The index is the place after the move: "a" is taken out, leaving b, c, d, and goes in at 2.
    deck.GetChild(0)->SetSiblingIndex(2);
    EXPECT_THAT(ChildNames(deck), ElementsAre("b", "c", "a", "d"));
    deck.GetChild(3)->SetSiblingIndex(0);
    EXPECT_THAT(ChildNames(deck), ElementsAre("d", "b", "c", "a"));
    // An index beyond the end counts as the last place, so "b" goes behind "a".
    deck.GetChild(1)->SetSiblingIndex(99);
    EXPECT_THAT(ChildNames(deck), ElementsAre("d", "c", "a", "b"));
    deck.GetChild(2)->SetAsLastSibling();
    EXPECT_THAT(ChildNames(deck), ElementsAre("d", "c", "b", "a"));
    deck.GetChild(3)->SetAsFirstSibling();
    EXPECT_THAT(ChildNames(deck), ElementsAre("a", "d", "c", "b"));
    EXPECT_EQ(deck.GetChild(2)->GetSiblingIndex(), 2);
}

TEST_F(SceneTest, SwappedSiblingsTradePlacesAndOnlySiblingsSwap) {
    CaptureLog log;
    GameObject& deck = NewGameObject("deck");
    for (const char* name : {"a", "b", "c", "d"})
        NewGameObject(name, &deck);
    GameObject& stranger = NewGameObject("stranger");

    // Only the two ends of the swap move; "b" between them stays put, which taking out and
    // reinserting one child would not give.
    deck.GetChild(0)->SwapSiblings(*deck.GetChild(2));
    EXPECT_THAT(ChildNames(deck), ElementsAre("c", "b", "a", "d"));
    deck.GetChild(3)->SwapSiblings(*deck.GetChild(3));
    EXPECT_THAT(ChildNames(deck), ElementsAre("c", "b", "a", "d"));
    // The stranger is a root and not a child of the deck, so the call is logged and both sides
    // stay as they were.
    deck.GetChild(1)->SwapSiblings(stranger);
    EXPECT_THAT(ChildNames(deck), ElementsAre("c", "b", "a", "d"));
    EXPECT_EQ(stranger.parent(), nullptr);
    EXPECT_TRUE(log.Contains("no siblings"));
}

TEST_F(SceneTest, RootsHaveASiblingOrderToo) {
    NewGameObject("a");
    GameObject& b = NewGameObject("b");
    NewGameObject("c");

    b.SetAsFirstSibling();

    EXPECT_THAT(Names(engine.Roots()), ElementsAre("b", "a", "c"));
    EXPECT_EQ(b.GetSiblingIndex(), 0);
}

TEST_F(SceneTest, SetParentAppendsAsLastChildAndAnUnknownChildIndexIsLogged) {
    CaptureLog log;
    GameObject& seat = NewGameObject("seat");
    NewGameObject("first", &seat);
    GameObject& card = NewGameObject("card");

    // The card was a root until now, so the move also has to take it out of the roots.
    card.SetParent(&seat);

    EXPECT_THAT(ChildNames(seat), ElementsAre("first", "card"));
    EXPECT_THAT(Names(engine.Roots()), ElementsAre("seat"));
    // With two children the valid indices are 0 and 1; any caller that may go past them has to
    // check for null.
    EXPECT_EQ(seat.GetChild(2), nullptr);
    EXPECT_TRUE(log.Contains("\"seat\" has no child 2"));
}

TEST_F(SceneTest, SetParentRefusesAMoveUnderItselfOrItsDescendant) {
    CaptureLog log;
    GameObject& top = NewGameObject("top");
    GameObject& below = NewGameObject("below", &top);

    // Accepting this would close a loop in the hierarchy, and a walk up the parents would not end.
    // The refusal leaves both objects where they were.
    top.SetParent(&below);
    top.SetParent(&top);

    EXPECT_EQ(top.parent(), nullptr);
    EXPECT_EQ(below.parent(), &top);
    EXPECT_TRUE(log.Contains("cannot move under itself"));
}

// One parent transform with a local point and the world point it should give. `world` leaves out
// the grandparent's offset, which the test adds itself.
struct TransformCase {
    const char* name;
    Vec3 parentPosition;
    float parentRotation;
    Vec3 parentScale;
    Vec3 local;
    Vec3 world;
};

class WorldTransformTest : public SceneTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(WorldTransformTest, WorldIsTheParentsTranslateRotateScaleOfTheLocalAndSettingItInverts) {
    const TransformCase& c = GetParam();
    GameObject& grand = NewGameObject("grand");
    grand.localPosition = {1, 0, 0};
    GameObject& parent = NewGameObject("parent", &grand);
    parent.localPosition = c.parentPosition;
    parent.localRotation = c.parentRotation;
    parent.localScale = c.parentScale;
    GameObject& child = NewGameObject("child", &parent);
    child.localPosition = c.local;

    // The grandparent's shift of 1 along x makes the result depend on the whole chain and not only
    // on the direct parent.
    ExpectNear(child.worldPosition(), c.world + Vec3{1, 0, 0});

    // The reverse direction: a local position is worked out from the world one and has to lead
    // back to the same point.
    child.SetWorldPosition({-3, 7, 2});
    ExpectNear(child.worldPosition(), {-3, 7, 2});
}

// The last case fixes the order of the steps. The local (1, 2) scales to (2, 2), turns by 90
// degrees to (-2, 2), and moves by (5, 0) to (3, 2). Turning before scaling would give (1, 1).
INSTANTIATE_TEST_SUITE_P(Cases, WorldTransformTest,
                         ::testing::Values(TransformCase{"translate", {2, 3, 1}, 0, {1, 1, 1}, {1, 1, 1}, {3, 4, 2}},
                                           TransformCase{"rotate", {0, 0, 0}, 90, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
                                           TransformCase{"scale", {0, 0, 0}, 0, {2, 3, 4}, {1, 1, 1}, {2, 3, 4}},
                                           TransformCase{"all", {5, 0, 0}, 90, {2, 1, 1}, {1, 2, 0}, {3, 2, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, WorldRotationAndScaleAreTheChainsSumAndProduct) {
    GameObject& parent = NewGameObject("parent");
    parent.localRotation = 30;
    parent.localScale = {2, 2, 1};
    GameObject& child = NewGameObject("child", &parent);
    child.localRotation = 350;
    child.localScale = {0.5f, 3, 1};

    // The angles simply add, 30 + 350, and are not wrapped to a single turn.
    EXPECT_FLOAT_EQ(child.worldRotation(), 380);
    ExpectNear(child.worldScale(), {1, 6, 1});
    child.SetWorldRotation(10);
    // The inverse is a plain difference, 10 - 30, so negative angles are allowed too.
    EXPECT_FLOAT_EQ(child.localRotation, -20);
}

TEST_F(SceneTest, ReparentingKeepsTheWorldTransformOrTheLocalOneOnRequest) {
    GameObject& seat = NewGameObject("seat");
    seat.localPosition = {4, -2, 0};
    seat.localRotation = 90;
    seat.localScale = {2, 2, 1};
    GameObject& card = NewGameObject("card");
    card.localPosition = {1, 1, 0};
    card.localRotation = 45;
    card.localScale = {1, 1, 1};
    GameObject& other = NewGameObject("other");
    other.localPosition = {1, 1, 0};

    // By default a new parent leaves the object where it appears, so its local values are
    // recalculated. Passing false keeps the local values and lets it jump.
    card.SetParent(&seat);
    other.SetParent(&seat, false);

    ExpectNear(card.worldPosition(), {1, 1, 0});
    EXPECT_NEAR(card.worldRotation(), 45, 1e-4f);
    ExpectNear(card.worldScale(), {1, 1, 1});
    ExpectNear(other.localPosition, {1, 1, 0});
    // The kept local (1, 1) doubles to (2, 2), turns by 90 degrees to (-2, 2), and moves by (4,
    // -2) to (2, 0).
    ExpectNear(other.worldPosition(), {2, 0, 0});
}

TEST_F(SceneTest, AParentScaledToZeroGivesLocalZeroOnThatAxisInsteadOfInfinity) {
    GameObject& label = NewGameObject("label");
    label.localScale = {0, 1, 1};
    GameObject& text = NewGameObject("text", &label);

    // Finding the local x would divide 5 by a scale of 0. That axis becomes 0, while y is still
    // solved normally.
    text.SetWorldPosition({5, 5, 0});

    ExpectNear(text.localPosition, {0, 5, 0});
}

// Whichever of two live engines goes first, each tears down its own scene, and the other plays on.
TEST(TwoEngines, EitherCanBeDestroyedFirstAndEachEndsItsOwnObjects) {
    for (const bool olderFirst : {true, false}) {
        SCOPED_TRACE(olderFirst ? "the older first" : "the newer first");
        CaptureLog log;
        std::vector<std::string> journal;
        const auto scene = [&journal](const std::string& label) {
            GameObject& root = NewGameObject(label);
            root.AddComponent<Recorder>(journal, label);
            NewGameObject(label + " child", &root).AddComponent<Recorder>(journal, label + " child");
        };
        auto older = std::make_unique<Headless>();
        // New objects go to the engine created last, so each scene is built right after its engine
        // and before the next one exists.
        scene("older");
        older->RunFrames(1);
        auto newer = std::make_unique<Headless>();
        scene("newer");
        newer->RunFrames(1);
        journal.clear();

        // These are references to the owning pointers, so resetting one really destroys that
        // engine.
        std::unique_ptr<Headless>& first = olderFirst ? older : newer;
        std::unique_ptr<Headless>& last = olderFirst ? newer : older;
        const std::string firstLabel = olderFirst ? "older" : "newer";
        const std::string lastLabel = olderFirst ? "newer" : "older";
        first.reset();
        EXPECT_THAT(journal, ElementsAre(firstLabel + ".OnDestroy", firstLabel + " child.OnDestroy"));
        // The other engine must still hold its own root, and nothing from the destroyed one.
        ASSERT_EQ(last->engine().Roots().size(), 1u);
        EXPECT_EQ(last->engine().Roots().front()->name, lastLabel);
        journal.clear();
        last->RunFrames(1);
        // Each engine has run one frame of its own before this, so the number is 2 in either
        // order. A shared frame count would give a higher one.
        EXPECT_THAT(journal, ElementsAre(lastLabel + ".Update@2", lastLabel + " child.Update@2"));
        journal.clear();
        last.reset();
        EXPECT_THAT(journal, ElementsAre(lastLabel + ".OnDestroy", lastLabel + " child.OnDestroy"));
        EXPECT_FALSE(Engine::Exists());
    }
}

} // namespace
