#include "platform/engine/Sequence.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/util/Log.h"

// One started sequence: the root coroutine its owner started and the chain of children it awaits,
// `leaf` being the innermost one (the one suspended). The runner resumes coroutines only from its
// own loop in Run, never one from inside another, so chains of any length keep the stack flat.
struct SequenceTask : std::enable_shared_from_this<SequenceTask> {
    enum class Waiting { Nothing, Time, Callback, CallbackAnswered };

    ObjectId owner;
    Sequence::Handle root;
    Sequence::Handle leaf;
    Sequence::Handle next; // to resume now, within Run's loop
    Waiting waiting = Waiting::Nothing;
    Micros wakeAt{0};
    std::int64_t waitFrame = 0; // the frame the wait began in; a wait ends on a later frame
    bool running = false;       // inside Run: its frames cannot be destroyed yet
    bool stopped = false;
    bool finished = false;
    bool ended = false; // frames destroyed
};

namespace {
// Destroys the chain from the innermost frame outwards, so destroying one frame never recurses
// into its children (a deep chain would otherwise deepen the stack with every level).
void DestroyFrames(SequenceTask& task) {
    if (task.ended) return;
    task.ended = true;
    Sequence::Handle frame = std::exchange(task.leaf, {});
    task.next = {};
    while (frame) {
        Sequence::Handle parent = frame.promise().parent;
        *frame.promise().ownerSlot = {};
        frame.destroy();
        frame = parent;
    }
}

void Run(SequenceTask& task) {
    task.running = true;
    while (task.next && !task.stopped)
        std::exchange(task.next, {}).resume();
    task.running = false;
    if (task.stopped || task.finished) DestroyFrames(task);
}
} // namespace

void Sequence::FinalStep::await_suspend(Handle finished) const noexcept {
    SequenceTask& task = *finished.promise().task;
    if (Handle parent = finished.promise().parent) {
        task.leaf = parent;
        task.next = parent;
    } else {
        task.finished = true;
    }
}

void Sequence::promise_type::unhandled_exception() noexcept {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    LogError("Sequence: a step threw (" + what + "); the sequence ends");
    if (task) task->stopped = true;
}

Sequence::ChildAwaiter::~ChildAwaiter() {
    if (child) child.destroy();
}

void Sequence::ChildAwaiter::await_suspend(Handle parent) noexcept {
    SequenceTask& task = *parent.promise().task;
    promise_type& promise = child.promise();
    promise.task = &task;
    promise.parent = parent;
    promise.ownerSlot = &child;
    task.leaf = child;
    task.next = child;
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

void WaitSeconds::await_suspend(Sequence::Handle waiting) const noexcept {
    SequenceTask& task = *waiting.promise().task;
    const GameClock& clock = Engine::Instance().clock();
    task.waiting = SequenceTask::Waiting::Time;
    task.wakeAt = clock.now + duration;
    task.waitFrame = clock.frame;
}

SequenceWaker BeginCallbackWait(Sequence::Handle waiting) {
    SequenceTask& task = *waiting.promise().task;
    task.waiting = SequenceTask::Waiting::Callback;
    return SequenceWaker(task.weak_from_this());
}

void SequenceWaker::operator()() const {
    auto task = task_.lock();
    if (!task || task->ended || task->stopped || task->waiting != SequenceTask::Waiting::Callback) return;
    if (task->running) {
        // Answered inside the start function: Run's loop resumes it as soon as it suspends.
        task->waiting = SequenceTask::Waiting::Nothing;
        task->next = task->leaf;
    } else {
        task->waiting = SequenceTask::Waiting::CallbackAnswered;
    }
}

SequenceRunner::SequenceRunner() = default;

SequenceRunner::~SequenceRunner() {
    for (auto& task : tasks_)
        DestroyFrames(*task);
}

void SequenceRunner::Start(const Behaviour& owner, Sequence sequence) {
    Sequence::Handle root = sequence.Release();
    if (!root) return;
    if (!owner.IsAlive()) {
        root.destroy();
        return;
    }
    auto task = std::make_shared<SequenceTask>();
    task->owner = owner.id();
    task->root = root;
    task->leaf = root;
    task->next = root;
    root.promise().task = task.get();
    root.promise().ownerSlot = &task->root;
    tasks_.push_back(task);
    Run(*task);
}

void SequenceRunner::StopAll(const Behaviour& owner) {
    // By index, holding each task: destroying a frame may start or stop other sequences.
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        std::shared_ptr<SequenceTask> task = tasks_[i];
        if (task->owner != owner.id() || task->ended) continue;
        task->stopped = true;
        if (!task->running) DestroyFrames(*task);
    }
}

void SequenceRunner::ResumeDue(const GameClock& clock) {
    const std::size_t count = tasks_.size(); // started during this loop: their waits end later
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<SequenceTask> task = tasks_[i];
        if (task->ended || task->running) continue;
        using enum SequenceTask::Waiting;
        const bool due = task->waiting == CallbackAnswered ||
                         (task->waiting == Time && clock.frame > task->waitFrame && clock.now >= task->wakeAt);
        if (!due) continue;
        task->waiting = Nothing;
        task->next = task->leaf;
        Run(*task);
    }
    std::erase_if(tasks_, [](const std::shared_ptr<SequenceTask>& task) { return task->ended; });
}

int SequenceRunner::Count() const {
    return static_cast<int>(std::count_if(tasks_.begin(), tasks_.end(), [](auto& task) { return !task->ended; }));
}
