#include "platform/engine/MainThread.h"

#include <mutex>
#include <vector>

namespace {
std::mutex queueMutex;
std::vector<std::function<void()>> queue;
} // namespace

void PostToMainThread(std::function<void()> work) {
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(work));
}

void DrainMainThread() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex);
        batch.swap(queue);
    }
    for (auto& work : batch)
        work();
}
