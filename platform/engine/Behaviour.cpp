#include "platform/engine/Behaviour.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

bool Behaviour::isActiveAndEnabled() const { return enabled && IsAlive() && gameObject_->activeInHierarchy(); }

void Behaviour::StartSequence(Sequence sequence) { Engine::Instance().sequences().Start(*this, std::move(sequence)); }

void Behaviour::StopAllSequences() { Engine::Instance().sequences().StopAll(*this); }
