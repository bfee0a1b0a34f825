#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"

class GameObject;

// A component attached to a GameObject, made only by GameObject::AddComponent. The engine calls
// Awake once when the behaviour comes to life (after its scene or template is built), Start once
// before its first Update, Update every frame while it is enabled and its object is active in
// hierarchy, and OnDestroy once when its object is destroyed.
class Behaviour : public EngineObject {
public:
    ~Behaviour() override = default;

    // A disabled behaviour gets no Update (and no Start until enabled); its sequences run on.
    bool enabled = true;

    // The object this behaviour is attached to; valid from Awake on (not in constructors).
    GameObject& gameObject() const { return *gameObject_; }
    // Enabled, alive, and its object active in hierarchy: what Update and Start require.
    bool isActiveAndEnabled() const;

    // Takes ownership of `sequence` and runs its first step at once. The sequence belongs to
    // this behaviour even when another behaviour's function produced it, and ends when this
    // behaviour stops its sequences or is destroyed. Ignored (frame destroyed) once destroyed.
    void StartSequence(Sequence sequence);
    // Ends every sequence this behaviour started, destroying their frames at once.
    void StopAllSequences();

protected:
    // The lifecycle hooks, in the order and under the conditions described above.
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class GameObject;

    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
};
