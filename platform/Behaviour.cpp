/*
 * Reports whether a behaviour may run, and hands its sequences to the engine's one scheduler,
 * filed under that behaviour.
 */
#include "platform/Behaviour.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

// IsAlive comes before the game object is touched.
bool Behaviour::isActiveAndEnabled() const { return enabled && IsAlive() && gameObject_->activeInHierarchy(); }

void Behaviour::StartSequence(Sequence sequence) { Engine::Instance().sequences().Start(*this, std::move(sequence)); }

void Behaviour::StopAllSequences() { Engine::Instance().sequences().StopAll(*this); }
