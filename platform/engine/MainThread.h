#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

// Work handed from any thread (an HTTP worker, the window's input) to the game's one main thread.
// Each engine owns one queue and runs what it holds at the start of every frame, in posting order,
// before any behaviour updates. A worker keeps the queue it was handed rather than looking up the
// engine, so work finishing after its engine is gone lands in a closed queue and is dropped.
class MainThreadQueue {
public:
    // Thread-safe. Work posted to a closed queue is dropped without running.
    void Post(std::function<void()> work);
    // Runs, on the calling (main) thread, everything posted so far. Work posted while draining
    // waits for the next drain, so a completion that posts again cannot stall a frame.
    void Drain();
    // Drops what is queued and everything posted later; the engine calls it as it goes away.
    void Close();
    // Thread-safe: whether a Drain would run anything.
    bool HasWork() const;
    // Called after every accepted Post, on the posting thread: a window sleeping until its next
    // event is woken this way. Set it before work can arrive.
    void SetWakeup(std::function<void()> wakeup);

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::function<void()> wakeup_;
    bool closed_ = false;
    // Whether queue_ holds work; written under the lock, read without it: a headless run asks
    // between every two frames it passes.
    std::atomic<bool> queued_ = false;
};

// Posts to the live engine's queue; main thread only (workers post to a queue they were handed).
// With no engine alive the work is dropped with a log line.
void PostToMainThread(std::function<void()> work);
