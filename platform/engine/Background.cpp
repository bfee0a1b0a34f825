/*
 * Jobs pass through one mutex-guarded queue to a single thread, which runs them in order with the
 * mutex released.
 */
#include "platform/engine/Background.h"

BackgroundWorker::~BackgroundWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackgroundWorker::Run(std::function<void()> job) {
    if (!threaded_) {
        job();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    }
    wake_.notify_one();
}

void BackgroundWorker::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        // Destroys the job's captures while the mutex is still free, so a destructor among them
        // that calls Run cannot deadlock.
        job = {};
        lock.lock();
    }
}
