/*
 * Sequence calls go to the engine's shared runner, with this behaviour as owner where one is
 * needed, and change marks go on to its object.
 */
#include "platform/engine/Behaviour.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

bool Behaviour::isActiveAndEnabled() const { return enabled && IsAlive() && gameObject_->activeInHierarchy(); }

SequenceHandle Behaviour::StartFrame(detail::SequenceFrame& root) {
    return Engine::Instance().sequences().Start(*this, root);
}

void Behaviour::StopSequence(const SequenceHandle& sequence) { Engine::Instance().sequences().Stop(sequence); }

void Behaviour::StopAllSequences() { Engine::Instance().sequences().StopAll(*this); }

void Behaviour::Mark(Change change) {
    // Enabled or disabled (or sorted anew): it may start, or need its Update, sooner.
    if (change == Change::Order) ++detail::scheduleRevision;
    // Null until the behaviour is attached; the revision above is raised even then.
    if (gameObject_) gameObject_->Mark(change);
}
