#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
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
//     StartSequence(PlayerBet(seat, 10, 0.5f));
//
// A sequence belongs to the behaviour whose StartSequence it was given. Take parameters by value
// (the frame outlives the caller) and reach objects through Ref handles, never raw pointers.

class Behaviour;
struct SequenceTask; // the scheduler's record of one started sequence and its chain of children

class [[nodiscard]] Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Hands control back to the scheduler when a sequence ends, which resumes the awaiting parent
    // (if any) from its own loop: a long chain of children never deepens the stack.
    struct FinalStep {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle finished) const noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        SequenceTask* task = nullptr; // set when started or awaited
        Handle parent;                // the sequence awaiting this one, if any
        Handle* ownerSlot = nullptr;  // the handle that owns this frame, cleared when it is destroyed

        Sequence get_return_object() noexcept { return Sequence(Handle::from_promise(*this)); }
        // Nothing runs until StartSequence or co_await takes the sequence.
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalStep final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        // An exception escaping a step is logged and ends the whole started sequence.
        void unhandled_exception() noexcept;
    };

    // Runs `child` to its end inside the awaiting sequence; the parent continues in the same frame
    // the child ends in (at once if the child never waits).
    struct ChildAwaiter {
        Handle child;
        ChildAwaiter(Handle h) noexcept : child(h) {}
        ChildAwaiter(const ChildAwaiter&) = delete;
        ~ChildAwaiter();
        bool await_ready() const noexcept { return !child; }
        void await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    // Moving hands the not yet started frame over; the moved-from sequence is empty.
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept;
    // A sequence never started is destroyed without running.
    ~Sequence();

    // `co_await Child(...)` inside another sequence runs it as a child (see ChildAwaiter).
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter(std::exchange(handle_, {})); }

    // Gives up the frame (for the scheduler).
    Handle Release() noexcept { return std::exchange(handle_, {}); }

private:
    explicit Sequence(Handle h) noexcept : handle_(h) {}
    Handle handle_;
};

// `co_await Wait(t)` resumes on the first frame at which t seconds of game time have passed since
// the wait began; zero or less resumes on the next frame.
struct WaitSeconds {
    Micros duration;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle waiting) const noexcept;
    void await_resume() const noexcept {}
};
inline WaitSeconds Wait(float seconds) { return {Time::ToMicros(seconds)}; }

// Resumes a sequence waiting on a callback (see WaitFor). Calling it after the sequence was
// stopped, or a second time, does nothing.
class SequenceWaker {
public:
    explicit SequenceWaker(std::weak_ptr<SequenceTask> task) : task_(std::move(task)) {}
    void operator()() const;

private:
    std::weak_ptr<SequenceTask> task_;
};

// Marks the task of `waiting` as waiting on a callback and gives the waker that resumes it.
SequenceWaker BeginCallbackWait(Sequence::Handle waiting);

// `T value = co_await WaitFor<T>([](std::function<void(T)> done) { ...; done(value); })` starts
// callback-style work and resumes with the value handed to `done`. `done` must run on the main
// thread (backends post their completions there); a call after the owner stopped or died is
// dropped, and only the first call counts. A `done` called inside the start function resumes the
// sequence at once; a later one resumes it in the sequence step of the frame it arrives in.
template <class T> class WaitFor {
public:
    using Done = std::function<void(T)>;
    explicit WaitFor(std::function<void(Done)> start) : start_(std::move(start)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle waiting) {
        Done done = [state = state_, wake = BeginCallbackWait(waiting)](T value) {
            if (state->value) return;
            state->value.emplace(std::move(value));
            wake();
        };
        start_(std::move(done));
    }
    T await_resume() { return std::move(*state_->value); }

private:
    struct State {
        std::optional<T> value;
    };
    std::function<void(Done)> start_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Every started sequence of one engine. Lists are never mutated while iterated: sequences started
// during a step are appended, stopped ones are marked dead and compacted after the loop.
class SequenceRunner {
public:
    SequenceRunner();
    // Destroys every frame still alive.
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    // Gives `sequence` to `owner` and runs its first step at once, inside this call.
    void Start(const Behaviour& owner, Sequence sequence);
    // Ends every sequence `owner` started, destroying their frames at once; a step that is running
    // (the caller's own) finishes that step first and is destroyed when it next suspends.
    void StopAll(const Behaviour& owner);
    // Resumes every sequence whose wait is over at `clock`.
    void ResumeDue(const GameClock& clock);
    // Sequences started and not yet ended.
    int Count() const;

private:
    std::vector<std::shared_ptr<SequenceTask>> tasks_;
};
