#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Background.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"

// A named builder of objects. Instantiate makes a fresh object named `name` and runs `build` on
// it: add behaviours, set fields, make children with NewGameObject(name, &object).
struct Template {
    std::string name;
    std::function<void(GameObject&)> build;
};

// What the player's input did in the current frame (Input.h reports it, Ui.h reads it).
struct InputState {
    std::int64_t backKeyFrame = -1; // the frame a Back press was delivered in
    Ref<GameObject> selected;       // the control pressed last
    Ref<GameObject> focused;        // the button the keyboard moved to (KeyFocus.h), until a tap
};

// The scene and its frame loop. One engine lives at a time (the backend owns it); game code
// reaches it through the free functions below. Main thread only. Should a second one be made, it
// takes over until it is destroyed, and either may be destroyed first.
class Engine {
public:
    Engine();
    // Destroys every object (OnDestroy runs), every sequence and animation, and drops the work
    // still queued for the main thread.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine; calling it with none alive is a programming error and aborts with a log line.
    static Engine& Instance();
    // Whether an engine is alive (Time reads zero without one).
    static bool Exists();

    // Destroys every object not marked DontDestroyOnLoad, then runs `build` (which makes the
    // scene's objects), then Awake on every new behaviour, then Start on every new one that is
    // active, all inside this call. Survivors keep their state and get neither again.
    void LoadScene(const std::function<void()>& build);

    // One frame: advances real time by `dt` and game time by `dt` × the time scale; runs work
    // posted to the main thread (input events, finished downloads); Start of behaviours not yet
    // started; Update of every active enabled behaviour; due delayed destroys; sequences whose wait
    // is over; animations and their completions; sequences an animation's landing woke. Objects,
    // behaviours, sequences and animations added during a phase join it next frame. deltaTime
    // reads at most `longestDelta` of `dt` (scaled alike): a loop waking from a planned sleep
    // passes one frame's length, so what counts per frame sees one frame while every wait still
    // gets the whole time.
    void Tick(Micros dt, Micros longestDelta = Micros::max());
    // Passes one frame of `dt` in which NextWork says nothing is due, without running the rest of
    // it: the clocks and the frame count move as Tick's would, and only the Updates that need
    // every frame run (the animations stand; StepAnimations catches them up). For a loop of fixed
    // frames that nobody watches (headless): what animations write is a function of their progress
    // alone, so catching them up in the last frame before one that runs leaves that one to see what
    // it would have.
    void SkipFrame(Micros dt);
    // What one frame of `dt` adds to the game clock and to the real clock, as Tick and SkipFrame
    // advance them: a loop can tell beforehand which frame reaches a due time.
    struct Advance {
        Micros game{0};
        Micros real{0};
    };
    // Inline: a headless loop asks it of every frame it passes.
    Advance FrameAdvance(Micros dt) const {
        dt = std::max(dt, Micros{0});
        const float scale = framesInGameTime_ ? timeScale_ : timeScale_ * static_cast<float>(speed_);
        return {scale == 1 ? dt : Micros{std::llround(static_cast<double>(dt.count()) * scale)},
                framesInGameTime_ ? dt / speed_ : dt};
    }
    // Passes `frames` frames that add `passed` to the clocks in all (the sum of their
    // FrameAdvance), the last of them `last` long, in which nothing at all runs (nothing of
    // NextWork is due and NeedsEveryFrame is false): the clocks and the frame count end as that
    // many SkipFrame calls would leave them.
    void PassIdleFrames(std::int64_t frames, Advance passed, Micros last);
    // Whether an active Update asks to run in every frame.
    bool NeedsEveryFrame() const;
    // The animations' step of the frames just passed by SkipFrame, and the sequences their
    // completions wake.
    void StepAnimations();
    // Advances real time alone (headless tests of a paused game).
    void AdvanceRealTime(Micros dt);
    // Whether anything shows the frames (true unless set). Unwatched, an animation lands at its
    // end time without being stepped on the way: every completion, wait and landed value is as it
    // would be, and what only shows in flight (a chip's path, a fade) costs nothing.
    void SetWatched(bool watched) { watched_ = watched; }
    bool watched() const { return watched_; }
    const GameClock& clock() const { return clock_; }

    // How fast game time runs against real time, 0..1 (clamped; NaN refused). At 0 the game is
    // paused, as a phone pauses it under a full-screen ad: game time, game-time waits, animations
    // and delayed destroys stand still, while input, Update (with a zero deltaTime), real-time waits,
    // UI transitions and main-thread work go on.
    void SetTimeScale(float scale);
    float timeScale() const { return timeScale_; }
    bool IsPaused() const { return timeScale_ == 0; }
    // The game's speed, 1..4 (clamped): game time runs that many times as fast as the time scale
    // alone makes it, so every wait, animation and counter is shortened alike. Kept apart from the
    // time scale, which a full-screen ad sets to 0 and puts back, so neither undoes the other.
    void SetSpeed(int speed);
    int speed() const { return speed_; }
    // For a loop of fixed frames (headless): a Tick's or SkipFrame's `dt` is then one frame of game
    // time as at speed 1, passed in dt / speed of real time, so every speed plays the very same
    // frames and only real time runs faster. Otherwise `dt` is real time and a frame at speed k
    // passes k times as much game time.
    void SetFramesInGameTime(bool inGameTime) { framesInGameTime_ = inGameTime; }

    // This engine's queue of work for the main thread; hand it to workers that answer later.
    const std::shared_ptr<MainThreadQueue>& mainThread() const { return mainThread_; }
    // This engine's input state.
    InputState& input() { return input_; }
    // This engine's worker for slow jobs; inline unless SetBackgroundThreaded(true) was called first.
    BackgroundWorker& background() { return *background_; }
    // Gives slow jobs a thread of their own (the window does; headless runs keep them inline, so
    // their answers land on a known frame). Call before the first job.
    void SetBackgroundThreaded(bool threaded) { background_ = std::make_unique<BackgroundWorker>(threaded); }

    // How long, in real time from now, until this engine next needs a Tick: zero when the next
    // frame has work (queued main-thread work, a Start to run, an animation, a sequence resuming,
    // an Update that needs every frame), nullopt when nothing is due until outside work arrives.
    std::optional<Micros> NextDue() const;
    // As NextDue, for a loop nobody watches: the Updates that need every frame and the steps of
    // running animations do not count, only the landings of animations (SkipFrame). Given as the
    // game time and the real time things wait for rather than one span of real time, since a
    // sped-up or slowed-down frame rounds each clock its own way.
    DueTimes NextWork() const;
    // How many changes have been made to what the frames show (writes of Marked values that
    // changed them, and the scene operations): equal counts mean there is nothing new to draw.
    std::uint64_t VisibleState() const { return detail::visibleChanges; }
    // How many of those changes were to what is drawn and how it is shaded (Change::Order: objects
    // made, destroyed, shown, hidden or moved, behaviours enabled, the controls' states): equal
    // counts mean no control has come up or gone, nor begun or stopped taking taps.
    std::uint64_t OrderChanges() const { return orderChanges_; }

    // What has changed to draw since the last TakeChanges, for the one renderer drawing this
    // engine: every live object marked Change::Look or Change::Subtree (the latter for it and
    // everything under it), and whether anything was marked Change::Order.
    struct Changes {
        struct Marked {
            const GameObject* object;
            bool subtree;
        };
        std::vector<Marked> objects;
        bool order = false;
    };
    // Fills `changes` (emptied first) and forgets the marks.
    void TakeChanges(Changes& changes);

    // The root objects in sibling order, for the renderer (children via ChildCount/GetChild).
    const std::vector<GameObject*>& Roots() const { return roots_; }

    // This engine's started sequences (Behaviour::StartSequence goes here).
    SequenceRunner& sequences() { return sequences_; }
    // This engine's running animations (the Tween functions go here).
    TweenRunner& tweens() { return tweens_; }

    // The scene operations; the free functions below forward here.
    GameObject& NewGameObject(std::string name, GameObject* parent);
    GameObject& Instantiate(const Template& from, Vec3 position, GameObject* parent);
    void Destroy(GameObject* object);
    void Destroy(GameObject* object, float delaySeconds);
    void DontDestroyOnLoad(GameObject* object);
    // Every live behaviour, in the order created.
    const std::vector<Behaviour*>& Behaviours() const { return behaviours_; }

private:
    friend class GameObject;

    struct DelayedDestroy {
        Ref<GameObject> object;
        Micros due;
        std::int64_t frame; // the frame it was asked in; it runs on a later one
    };

    void Mark(GameObject& object, Change change);
    void AdvanceClock(Micros dt, Micros longestDelta);
    // What NextDue, or with `animationSteps` false NextWork, waits for.
    DueTimes Due(bool animationSteps) const;
    void RunUpdates(bool everyFrameOnly);
    void Register(Behaviour& behaviour);
    void Awaken(Behaviour& behaviour);
    void AwakePending();
    void StartPending();
    void StartPendingFrom(Behaviour& first);
    static bool Startable(const Behaviour& behaviour);
    // The first of `list` (in creation order) registered after `order`.
    template <class List> static auto AfterOrder(List& list, std::uint64_t order);
    // The first behaviour, in creation order, that would start in the next frame; nullptr if none.
    Behaviour* FirstStartable() const;
    // Not started, and waiting on its own flags (awoken, enabled) rather than an inactive object.
    static bool HeldByFlags(const Behaviour& behaviour);
    void DestroyTree(GameObject& object);
    void RunDueDestroys();
    // Erases the dead from `list` (of behaviours or objects, in creation order), none of which was
    // made before `first`.
    template <class List> static void EraseDeadFrom(List& list, std::uint64_t first);
    void Compact();

    GameClock clock_;
    float timeScale_ = 1;
    int speed_ = 1;
    bool framesInGameTime_ = false;
    bool watched_ = true;
    std::shared_ptr<MainThreadQueue> mainThread_ = std::make_shared<MainThreadQueue>();
    InputState input_;
    std::unique_ptr<BackgroundWorker> background_ = std::make_unique<BackgroundWorker>(false);
    std::vector<std::unique_ptr<GameObject>> objects_; // every object, creation order
    std::vector<GameObject*> roots_;
    std::vector<Behaviour*> behaviours_; // creation order, which is Update order
    std::vector<Behaviour*> unstarted_;  // not started yet, creation order
    // What the passes over unstarted_ saw: the activation epoch they began in, the last behaviour
    // they looked at (those registered later have not been), and, of those looked at, the ones held
    // back by their own flags, in creation order. The others wait on an inactive object, which only
    // an activation can change.
    mutable std::uint64_t unstartedEpoch_ = 0;
    mutable std::uint64_t unstartedSeen_ = 0;
    mutable std::vector<Behaviour*> unstartedOnFlags_;
    // Those started that have an Update of their own, or are not yet known not to, in Update order.
    std::vector<Behaviour*> updaters_;
    std::uint64_t registered_ = 0;         // behaviours registered so far
    std::vector<Behaviour*> pendingAwake_; // added during a build
    std::vector<DelayedDestroy> delayedDestroys_;
    Micros firstDestroyDue_ = Micros::max(); // none of delayedDestroys_ is due before
    int buildDepth_ = 0;
    bool ticking_ = false;
    std::uint64_t made_ = 0; // objects made so far
    // The first made of the objects and of the behaviours destroyed since the last Compact.
    static constexpr std::uint64_t kNoneDead = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t firstDeadObject_ = kNoneDead;
    std::uint64_t firstDeadBehaviour_ = kNoneDead;
    SequenceRunner sequences_;
    TweenRunner tweens_;
    std::vector<Ref<GameObject>> marked_; // those with marks_, each once
    std::size_t markedKept_ = 0;          // marked_'s size when its dead were last let go
    bool orderChanged_ = false;
    std::uint64_t orderChanges_ = 0;
};

// A new empty object, last child of `parent` (or last root).
GameObject& NewGameObject(std::string name, GameObject* parent = nullptr);
// A new object from `from`, last child of `parent` (or last root), placed at world `position`
// after its builder ran. Its behaviours get Awake at once, Start before their first Update.
GameObject& Instantiate(const Template& from, Vec3 position, GameObject* parent = nullptr);
// Destroys `object` and everything under it at once: OnDestroy runs on their behaviours (parents
// before children), every handle to them reads as empty, their sequences end and their animations die
// silently. Memory is freed after the frame, so a behaviour may destroy its own object. A null
// or already destroyed object is ignored.
void Destroy(GameObject* object);
// Destroys `object` on the first frame at which `delaySeconds` of game time have passed (zero or
// less: the next frame), unless it is destroyed before.
void Destroy(GameObject* object, float delaySeconds);
// Keeps `object` (moved to the roots if it is a child) through LoadScene.
void DontDestroyOnLoad(GameObject* object);
// A live T whose object is active in hierarchy, the first created; nullptr when there is none.
template <class T> T* FindObjectOfType() {
    for (Behaviour* behaviour : Engine::Instance().Behaviours())
        if (auto* found = dynamic_cast<T*>(behaviour);
            found && behaviour->IsAlive() && behaviour->gameObject().activeInHierarchy())
            return found;
    return nullptr;
}
