#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"

// Timed sequences: C++20 coroutines that wait in game seconds between steps, all on the main thread.
//
//     Sequence TableController::PlayerBet(Ref<PlayerView> pl, Money value, float duration) {
//         co_await Wait(duration);
//         if (pl) pl->Bet(value);
//     }
//     SequenceHandle bet = StartSequence(PlayerBet(seat, 10, 0.5f));
//
// A sequence belongs to the behaviour whose StartSequence it was given: stopping that behaviour's
// sequences, or destroying it, ends it. And no step ever runs on a destroyed behaviour: a sequence
// one of whose frames a behaviour's member function made ends when that behaviour is destroyed,
// whoever started it, and a frame whose maker was already gone never runs. Take parameters by
// value (the frame outlives the caller) and reach objects through Ref handles, never raw pointers
// or captured `this`.
//
// A sequence can await: Wait / WaitRealtime (seconds), WaitUntil (a condition), WaitFor (a callback,
// optionally .Within a time-out), a child sequence (SequenceOf<T> gives its co_return value) and an
// animation (Tween.h). While the engine's time scale is 0 (the game is paused) only real-time waits
// end; every other wait holds until the game runs again.
//
// Never write a lambda, or any other braced or aggregate temporary, inside a `co_await` operand:
// g++ 12 destroys such a temporary twice, so whatever a lambda captured is freed twice. Name it on
// a line of its own and await the name (`scripts/check-co-await.sh` refuses the pattern):
//
//     const auto turnedUp = [card] { return !card || card->show; };
//     co_await WaitUntil(turnedUp);

class Behaviour;
template <class T> class SequenceOf;
// A sequence that returns nothing: what StartSequence takes and most steps are.
using Sequence = SequenceOf<void>;

namespace detail {
struct SequenceTask;

// Counts the changes that may bring work due sooner than a loop last asked (Engine::NextWork): a
// sequence started, stopped or woken, an animation made or killed, a destroy asked for, a behaviour
// added or enabled, the time scale set. It only ever grows, across engines too.
inline std::uint64_t scheduleRevision = 0;

// What every sequence frame knows of its place in a started sequence.
struct SequenceFrame {
    SequenceTask* task = nullptr;                 // set when started or awaited
    std::coroutine_handle<> self;                 // this frame
    SequenceFrame* parent = nullptr;              // the frame awaiting this one, if any
    std::coroutine_handle<>* ownerSlot = nullptr; // the handle owning this frame; cleared when it goes
    ObjectId maker; // the engine object whose member function made this frame; empty otherwise
};

// Hands control back to the scheduler when a frame ends, which resumes the awaiting parent (if any)
// from its own loop: a long chain of children never deepens the stack.
struct FinalStep {
    SequenceFrame* frame;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};

// An exception escaping a step is logged and ends the whole started sequence.
void EndOnException(SequenceFrame& frame) noexcept;

template <class T> struct ResultOf {
    std::optional<T> value;
    void return_value(T result) { value.emplace(std::move(result)); }
    T Take() { return std::move(*value); }
};
template <> struct ResultOf<void> {
    void return_void() const noexcept {}
    void Take() const noexcept {}
};

template <class T> struct Promise : SequenceFrame, ResultOf<T> {
    Promise() = default;
    // The compiler hands a member coroutine's object over as the first argument: that is its maker.
    // Only behaviours have member sequences; a free coroutine's first argument looks the same, so
    // one handed a behaviour by reference counts it as its maker too (hand it a Ref instead).
    template <class Self, class... Args> explicit Promise(Self& self, Args&...) {
        if constexpr (std::is_base_of_v<Behaviour, std::remove_cvref_t<Self>>) maker = self.id();
    }

    SequenceOf<T> get_return_object() noexcept;
    // Nothing runs until StartSequence or co_await takes the sequence.
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalStep final_suspend() noexcept { return {this}; }
    void unhandled_exception() noexcept { EndOnException(*this); }
};

// Makes `child` the next frame of `parent`'s started sequence, owned through `ownerSlot`.
void LinkChild(SequenceFrame& child, std::coroutine_handle<>* ownerSlot, SequenceFrame& parent);

// Ends one callback wait: wakes its sequence, unless that sequence has since stopped, timed out, or
// moved on to another wait. Calling it twice does nothing more.
class Waker {
public:
    Waker(std::weak_ptr<SequenceTask> task, std::uint64_t wait) : task_(std::move(task)), wait_(wait) {}
    void operator()() const;

private:
    std::weak_ptr<SequenceTask> task_;
    std::uint64_t wait_;
};

// A callback wait, for the awaiters below and Tween.h: Prepare gives the waker before the work that
// answers is started; Suspend then puts the sequence to sleep until the waker runs (or, with a
// deadline, until game time reaches it) and returns true, unless the sequence is being stopped.
Waker PrepareCallbackWait(SequenceFrame& frame);
bool SuspendForCallback(SequenceFrame& frame, Micros deadline);
void WaitTime(SequenceFrame& frame, Micros duration);
void WaitRealTime(SequenceFrame& frame, Micros duration);
void WaitCondition(SequenceFrame& frame, std::function<bool()> condition);
// Game time now.
Micros Now();
} // namespace detail

// A coroutine step that ends with a T (void for none). Moving hands the not yet started frame over;
// a sequence never started is destroyed without running.
template <class T> class [[nodiscard]] SequenceOf {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    // Runs the child to its end inside the awaiting sequence and gives its co_return value; the
    // parent continues in the same frame the child ends in (at once if the child never waits).
    class ChildAwaiter {
    public:
        explicit ChildAwaiter(Handle child) noexcept : frame_(child), promise_(child ? &child.promise() : nullptr) {}
        ChildAwaiter(const ChildAwaiter&) = delete;
        ~ChildAwaiter() {
            if (frame_) frame_.destroy();
        }
        bool await_ready() const noexcept { return !frame_; }
        template <class P> void await_suspend(std::coroutine_handle<P> parent) noexcept {
            detail::LinkChild(*promise_, &frame_, parent.promise());
        }
        T await_resume() {
            if constexpr (!std::is_void_v<T>) return promise_->Take();
        }

    private:
        std::coroutine_handle<> frame_;
        promise_type* promise_;
    };

    SequenceOf(SequenceOf&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    SequenceOf& operator=(SequenceOf&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~SequenceOf() {
        if (handle_) handle_.destroy();
    }

    // `co_await Child(...)` inside another sequence runs it as a child (see ChildAwaiter).
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter(std::exchange(handle_, {})); }

    // Gives up the frame, for the scheduler.
    Handle Release() noexcept { return std::exchange(handle_, {}); }

private:
    friend struct detail::Promise<T>;
    explicit SequenceOf(Handle h) noexcept : handle_(h) {}
    Handle handle_;
};

template <class T> SequenceOf<T> detail::Promise<T>::get_return_object() noexcept {
    auto handle = std::coroutine_handle<Promise>::from_promise(*this);
    self = handle;
    return SequenceOf<T>(handle);
}

// `co_await Wait(t)` resumes on the first frame at which t seconds of game time have passed since
// the wait began; zero or less resumes on the next frame.
struct WaitSeconds {
    Micros duration;
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(std::coroutine_handle<P> waiting) const noexcept {
        detail::WaitTime(waiting.promise(), duration);
    }
    void await_resume() const noexcept {}
};
inline WaitSeconds Wait(float seconds) { return {Time::ToMicros(seconds)}; }

// `co_await WaitRealtime(t)` is Wait on real time: it counts on while the game is paused.
struct WaitRealSeconds {
    Micros duration;
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(std::coroutine_handle<P> waiting) const noexcept {
        detail::WaitRealTime(waiting.promise(), duration);
    }
    void await_resume() const noexcept {}
};
inline WaitRealSeconds WaitRealtime(float seconds) { return {Time::ToMicros(seconds)}; }

// What the awaitables that take a callable accept: a named one (an lvalue), never a temporary
// written inside the `co_await` operand (see the top of this file).
template <class F>
concept NamedCallable = std::is_lvalue_reference_v<F>;

// `co_await WaitUntil(condition)` goes on at once when the named condition holds, otherwise on the
// first frame at which it does; it is tested once a frame, in the sequence step, on a copy.
class WaitUntil {
public:
    template <class F>
    requires NamedCallable<F>
    explicit WaitUntil(F&& condition) : condition_(condition) {}
    bool await_ready() const { return condition_(); }
    template <class P> void await_suspend(std::coroutine_handle<P> waiting) {
        detail::WaitCondition(waiting.promise(), std::move(condition_));
    }
    void await_resume() const noexcept {}

private:
    std::function<bool()> condition_;
};

// `T value = co_await WaitFor<T>(start)` calls the named `start` with a `std::function<void(T)> done`
// to begin callback-style work, and resumes with the value handed to `done`. `done` must run on the
// main thread (backends post their completions there); only its first call counts, and a call after
// the sequence ended is dropped. A `done` called inside the start function goes on at once; a later
// one resumes the sequence in the next resumption pass (the sequence step, or right after the
// animation step when the answer came from an animation). `.Within(seconds)` gives a
// std::optional<T> that is empty when no answer came within that much game time.
template <class T> class WaitFor {
public:
    using Done = std::function<void(T)>;
    // Copies the named `start`.
    template <class F>
    requires NamedCallable<F>
    explicit WaitFor(F&& start) : start_(start) {}

    bool await_ready() const noexcept { return false; }
    template <class P> bool await_suspend(std::coroutine_handle<P> waiting) { return Begin(waiting.promise()); }
    T await_resume() { return std::move(*state_->value); }

    class WithTimeout {
    public:
        WithTimeout(WaitFor wait, Micros timeout) : wait_(std::move(wait)), timeout_(timeout) {}
        bool await_ready() const noexcept { return false; }
        template <class P> bool await_suspend(std::coroutine_handle<P> waiting) {
            return wait_.Begin(waiting.promise(), detail::Now() + timeout_);
        }
        std::optional<T> await_resume() { return std::move(wait_.state_->value); }

    private:
        WaitFor wait_;
        Micros timeout_;
    };
    WithTimeout Within(float seconds) && { return WithTimeout(std::move(*this), Time::ToMicros(seconds)); }

private:
    struct State {
        std::optional<T> value;
    };

    bool Begin(detail::SequenceFrame& frame, Micros deadline = Micros::max()) {
        Done done = [state = state_, wake = detail::PrepareCallbackWait(frame)](T value) {
            if (state->value) return;
            state->value.emplace(std::move(value));
            wake();
        };
        start_(std::move(done));
        return !state_->value && detail::SuspendForCallback(frame, deadline);
    }

    std::function<void(Done)> start_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// One started sequence, as StartSequence gives it back: a way to stop that sequence alone. Safe to
// keep after the sequence ended; an empty handle names no sequence.
class SequenceHandle {
public:
    SequenceHandle() = default;
    // True until the sequence has ended (finished, stopped, or its owner or maker gone).
    bool IsRunning() const;

private:
    friend class SequenceRunner;
    explicit SequenceHandle(std::weak_ptr<detail::SequenceTask> task) : task_(std::move(task)) {}
    std::weak_ptr<detail::SequenceTask> task_;
};

// When a runner's sequences (or animations) next need the frame loop.
struct DueTimes {
    bool nextFrame = false;         // something is due on the next frame
    std::optional<Micros> gameTime; // the earliest game time something waits for
    std::optional<Micros> realTime; // the earliest real time something waits for
};

// Every started sequence of one engine. Lists are never mutated while iterated: sequences started
// during a step are appended, ended ones are compacted after the loop.
class SequenceRunner {
public:
    SequenceRunner();
    // Destroys every frame still alive.
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    // Gives the frame `root` to `owner` and runs its first step at once, inside this call. An owner
    // already destroyed gets nothing: the frame is destroyed without running.
    SequenceHandle Start(const Behaviour& owner, detail::SequenceFrame& root);
    // Ends the one sequence, destroying its frames at once; a sequence whose step is running (the
    // caller's own) finishes that step first and is destroyed when it next suspends.
    void Stop(const SequenceHandle& sequence);
    // Stop for every sequence `owner` started.
    void StopAll(const Behaviour& owner);
    // Stop for every sequence `destroyed` started or one of whose frames it made (a member
    // function of it); the engine calls it as it destroys a behaviour.
    void EndWith(const Behaviour& destroyed);
    // The sequence step: resumes every sequence whose wait is over at `clock`. While `paused` only
    // real-time waits end.
    void ResumeDue(const GameClock& clock, bool paused);
    // Resumes the sequences a callback woke since the last pass (an animation that just landed).
    void ResumeWoken(bool paused);
    // What the runner waits for, for an idle frame loop.
    DueTimes Due(bool paused) const;
    // Sequences started and not yet ended.
    int Count() const;

private:
    void Resume(const std::shared_ptr<detail::SequenceTask>& task);

    std::vector<std::shared_ptr<detail::SequenceTask>> tasks_;
};
