#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Work too slow for a frame (decoding a downloaded picture), run off the main thread one job at a
// time; a job hands its result back through the engine's main-thread queue. Inline, as headless
// runs have it, a job runs inside Run itself, so a test or a simulation sees its answer on a
// known frame. The worker thread starts with the first job.
class BackgroundWorker {
public:
    explicit BackgroundWorker(bool threaded) : threaded_(threaded) {}
    // Drops the jobs not yet started and waits for the running one.
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Main thread. The job must not touch engine objects: it runs alongside the frames.
    void Run(std::function<void()> job);

private:
    void Loop();

    const bool threaded_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};
