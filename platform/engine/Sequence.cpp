#include "platform/engine/Sequence.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/util/Log.h"

// One started sequence: the root frame its owner started and the chain of children it awaits,
// `leaf` being the innermost one (the one suspended). The runner resumes frames only from its own
// loop in Run, never one from inside another, so chains of any length keep the stack flat.
struct detail::SequenceTask : std::enable_shared_from_this<SequenceTask> {
    enum class State {
        Running,         // a step is executing, inside Run
        Stopping,        // stopped during its own step: its frames go once that step suspends
        WaitingTime,     // until game time `wakeAt`, on a frame after `waitFrame`
        WaitingRealTime, // until real time `wakeAt`, on a frame after `waitFrame`
        WaitingUntil,    // until `condition` holds, tested once a frame
        WaitingCallback, // until the waker of wait `waitSerial` runs, or game time reaches `wakeAt`
        Woken,           // answered: resumes at the next resumption pass
        Ended,           // frames destroyed
    };

    ObjectId owner;
    SequenceFrame* root = nullptr;
    SequenceFrame* leaf = nullptr;
    SequenceFrame* next = nullptr; // to resume now, within Run's loop
    State state = State::Running;
    Micros wakeAt{0};
    std::int64_t waitFrame = 0;
    std::uint64_t waitSerial = 0;
    std::function<bool()> condition;
};

namespace {
using detail::SequenceFrame;
using detail::SequenceTask;
using State = SequenceTask::State;

// Destroys the chain from the innermost frame outwards, so destroying one frame never recurses
// into its children (a deep chain would otherwise deepen the stack with every level).
void DestroyFrames(SequenceTask& task) {
    if (task.state == State::Ended) return;
    task.state = State::Ended;
    task.next = nullptr;
    task.condition = {};
    SequenceFrame* frame = std::exchange(task.leaf, nullptr);
    task.root = nullptr;
    while (frame) {
        SequenceFrame* parent = frame->parent;
        if (frame->ownerSlot) *frame->ownerSlot = {};
        frame->self.destroy();
        frame = parent;
    }
}

// True when `frame` was made by a member function of an object that is gone: it may not run.
bool MakerGone(const SequenceFrame& frame) {
    return frame.maker.slot != ObjectId::kNoSlot && !EngineObject::Resolve(frame.maker);
}

// True when a member function of `maker` made one of the task's frames.
bool MadeBy(const SequenceTask& task, ObjectId maker) {
    for (const SequenceFrame* frame = task.leaf; frame; frame = frame->parent)
        if (frame->maker == maker) return true;
    return false;
}

void Run(SequenceTask& task) {
    task.state = State::Running;
    while (task.next && task.state == State::Running) {
        SequenceFrame& frame = *std::exchange(task.next, nullptr);
        if (MakerGone(frame)) {
            task.state = State::Stopping;
            break;
        }
        frame.self.resume();
    }
    // Still Running with nothing next: the root returned.
    if (task.state == State::Running || task.state == State::Stopping) DestroyFrames(task);
}

// The task of a frame about to wait, or nullptr when it is being stopped (its step then just ends).
SequenceTask* Waiting(SequenceFrame& frame, State state) {
    SequenceTask& task = *frame.task;
    if (task.state != State::Running) return nullptr;
    const GameClock& clock = Engine::Instance().clock();
    task.state = state;
    task.waitFrame = clock.frame;
    return &task;
}

// Tests a waiting task's condition. The condition runs moved out of the task: it may end its own
// sequence (destroying its owner, say), which would otherwise free the callable while it runs.
bool ConditionHolds(SequenceTask& task) {
    std::function<bool()> condition = std::move(task.condition);
    const bool holds = condition();
    if (task.state != State::WaitingUntil) return false;
    if (!holds) task.condition = std::move(condition);
    return holds;
}

void Stop(SequenceTask& task) {
    if (task.state == State::Ended) return;
    ++detail::scheduleRevision;
    if (task.state == State::Running || task.state == State::Stopping)
        task.state = State::Stopping;
    else
        DestroyFrames(task);
}
} // namespace

void detail::FinalStep::await_suspend(std::coroutine_handle<>) const noexcept {
    if (SequenceFrame* parent = frame->parent) {
        frame->task->leaf = parent;
        frame->task->next = parent;
    }
}

void detail::EndOnException(SequenceFrame& frame) noexcept {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    LogError("Sequence: a step threw (" + what + "); the sequence ends");
    if (frame.task && frame.task->state != State::Ended) frame.task->state = State::Stopping;
}

void detail::LinkChild(SequenceFrame& child, std::coroutine_handle<>* ownerSlot, SequenceFrame& parent) {
    SequenceTask& task = *parent.task;
    child.task = &task;
    child.parent = &parent;
    child.ownerSlot = ownerSlot;
    task.leaf = &child;
    task.next = &child;
}

void detail::Waker::operator()() const {
    auto task = task_.lock();
    if (task && task->state == State::WaitingCallback && task->waitSerial == wait_) {
        task->state = State::Woken;
        ++scheduleRevision;
    }
}

detail::Waker detail::PrepareCallbackWait(SequenceFrame& frame) {
    SequenceTask& task = *frame.task;
    return Waker(task.weak_from_this(), ++task.waitSerial);
}

bool detail::SuspendForCallback(SequenceFrame& frame, Micros deadline) {
    // A sequence being stopped suspends all the same: Run then destroys it.
    if (SequenceTask* task = Waiting(frame, State::WaitingCallback)) task->wakeAt = deadline;
    return true;
}

void detail::WaitTime(SequenceFrame& frame, Micros duration) {
    if (SequenceTask* task = Waiting(frame, State::WaitingTime))
        task->wakeAt = Engine::Instance().clock().now + duration;
}

void detail::WaitRealTime(SequenceFrame& frame, Micros duration) {
    if (SequenceTask* task = Waiting(frame, State::WaitingRealTime))
        task->wakeAt = Engine::Instance().clock().real + duration;
}

void detail::WaitCondition(SequenceFrame& frame, std::function<bool()> condition) {
    if (SequenceTask* task = Waiting(frame, State::WaitingUntil)) task->condition = std::move(condition);
}

Micros detail::Now() { return Engine::Instance().clock().now; }

bool SequenceHandle::IsRunning() const {
    auto task = task_.lock();
    return task && task->state != State::Ended;
}

SequenceRunner::SequenceRunner() = default;

SequenceRunner::~SequenceRunner() {
    for (auto& task : tasks_)
        DestroyFrames(*task);
}

SequenceHandle SequenceRunner::Start(const Behaviour& owner, SequenceFrame& root) {
    if (!owner.IsAlive()) {
        root.self.destroy();
        return {};
    }
    ++detail::scheduleRevision;
    auto task = std::make_shared<SequenceTask>();
    task->owner = owner.id();
    task->root = &root;
    task->leaf = &root;
    task->next = &root;
    root.task = task.get();
    tasks_.push_back(task);
    Run(*task);
    return SequenceHandle(task);
}

void SequenceRunner::Stop(const SequenceHandle& sequence) {
    if (auto task = sequence.task_.lock()) ::Stop(*task);
}

void SequenceRunner::StopAll(const Behaviour& owner) {
    // By index, holding each task: destroying a frame may start or stop other sequences.
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        std::shared_ptr<SequenceTask> task = tasks_[i];
        if (task->owner == owner.id()) ::Stop(*task);
    }
}

void SequenceRunner::EndWith(const Behaviour& destroyed) {
    // By index, holding each task, as in StopAll.
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        std::shared_ptr<SequenceTask> task = tasks_[i];
        if (task->owner == destroyed.id() || MadeBy(*task, destroyed.id())) ::Stop(*task);
    }
}

void SequenceRunner::Resume(const std::shared_ptr<SequenceTask>& task) {
    task->next = task->leaf;
    task->condition = {};
    Run(*task);
}

void SequenceRunner::ResumeDue(const GameClock& clock, bool paused) {
    const std::size_t count = tasks_.size(); // started during this loop: their waits end later
    for (std::size_t i = 0; i < count; ++i) {
        // Read through the plain pointer: the list keeps every task until the compaction below, and
        // a handle is taken only for the few that resume.
        SequenceTask& task = *tasks_[i];
        const bool later = clock.frame > task.waitFrame;
        bool due = false;
        switch (task.state) {
        case State::WaitingTime: due = !paused && later && clock.now >= task.wakeAt; break;
        case State::WaitingRealTime: due = later && clock.real >= task.wakeAt; break;
        case State::WaitingUntil: due = !paused && ConditionHolds(task); break;
        case State::WaitingCallback: due = !paused && clock.now >= task.wakeAt; break;
        case State::Woken: due = !paused; break;
        default: break;
        }
        if (due) Resume(std::shared_ptr<SequenceTask>(tasks_[i]));
    }
    std::erase_if(tasks_, [](const std::shared_ptr<SequenceTask>& task) { return task->state == State::Ended; });
}

void SequenceRunner::ResumeWoken(bool paused) {
    if (paused) return;
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (tasks_[i]->state == State::Woken) Resume(std::shared_ptr<SequenceTask>(tasks_[i]));
    std::erase_if(tasks_, [](const std::shared_ptr<SequenceTask>& task) { return task->state == State::Ended; });
}

DueTimes SequenceRunner::Due(bool paused) const {
    DueTimes due;
    const auto earliest = [](std::optional<Micros>& at, Micros time) { at = at ? std::min(*at, time) : time; };
    for (const auto& task : tasks_) {
        switch (task->state) {
        case State::WaitingRealTime: earliest(due.realTime, task->wakeAt); break;
        case State::WaitingTime:
        case State::WaitingCallback:
            if (!paused && task->wakeAt != Micros::max()) earliest(due.gameTime, task->wakeAt);
            break;
        case State::WaitingUntil:
        case State::Woken: due.nextFrame = due.nextFrame || !paused; break;
        default: break;
        }
    }
    return due;
}

int SequenceRunner::Count() const {
    return static_cast<int>(
        std::count_if(tasks_.begin(), tasks_.end(), [](auto& task) { return task->state != State::Ended; }));
}
