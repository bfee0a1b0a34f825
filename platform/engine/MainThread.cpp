/*
 * Queue state changes under one mutex, while posted work and the wakeup run after its release, so
 * either may post again without deadlock.
 */
#include "platform/engine/MainThread.h"

#include "platform/engine/Engine.h"
#include "platform/util/Log.h"

void MainThreadQueue::Post(std::function<void()> work) {
    std::function<void()> wakeup;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        queue_.push_back(std::move(work));
        queued_ = true;
        // Copied so the call below needs no lock; a Close in between does not stop that one call.
        wakeup = wakeup_;
    }
    if (wakeup) wakeup();
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
        queued_ = false;
    }
    // An exception from one item discards the rest of the batch, already taken off the queue.
    for (auto& work : batch)
        work();
}

void MainThreadQueue::Close() {
    std::vector<std::function<void()>> dropped; // destroyed outside the lock: a capture may post
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(queue_);
    // HasWork stays false from here on, since Post now returns before setting this.
    queued_ = false;
    wakeup_ = {};
}

bool MainThreadQueue::HasWork() const { return queued_; }

void MainThreadQueue::SetWakeup(std::function<void()> wakeup) {
    std::lock_guard lock(mutex_);
    wakeup_ = std::move(wakeup);
}

void PostToMainThread(std::function<void()> work) {
    if (!Engine::Exists()) {
        LogError("MainThread: work posted with no engine alive was dropped");
        return;
    }
    Engine::Instance().mainThread()->Post(std::move(work));
}
