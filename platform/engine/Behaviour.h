#pragma once

#include <cstdint>

#include "platform/engine/Marked.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"

class GameObject;

// A component attached to a GameObject, made only by GameObject::AddComponent. The engine calls
// Awake once when the behaviour comes to life (after its scene or template is built), Start once
// before its first Update, Update every frame while it is enabled and its object is active in
// hierarchy, and OnDestroy once when its object is destroyed.
class Behaviour : public EngineObject, public Markable {
public:
    ~Behaviour() override = default;

    // A disabled behaviour gets no Update (and no Start until enabled), and draws nothing; its
    // sequences run on.
    Marked<bool, Change::Order> enabled{*this, true};
    // Whether this behaviour's Update has work on every frame right now (a counter running). An
    // idle window sleeps until something is due, and Update runs only on the frames that happen;
    // set this while Update must see every frame, and clear it when it has nothing left to do.
    bool needsEveryFrame = false;
    // Whether Update only shows what the game already holds (a label, a counter, the layout): with
    // nobody watching (Engine::SetWatched(false)) it does not run, nor needs every frame.
    bool showsOnly = false;

    // The object this behaviour is attached to; valid from Awake on (not in constructors).
    GameObject& gameObject() const { return *gameObject_; }
    // Enabled, alive, and its object active in hierarchy: what Update and Start require.
    bool isActiveAndEnabled() const;

    // Takes ownership of `sequence` and runs its first step at once. The sequence belongs to this
    // behaviour even when another behaviour's function produced it, and ends when this behaviour
    // stops it or its sequences, or is destroyed. Once destroyed, a sequence given here is
    // destroyed without running and the handle names nothing.
    template <class T> SequenceHandle StartSequence(SequenceOf<T> sequence) {
        auto frame = sequence.Release();
        return frame ? StartFrame(frame.promise()) : SequenceHandle{};
    }
    // Ends the one sequence (see SequenceRunner::Stop); safe on one that already ended.
    void StopSequence(const SequenceHandle& sequence);
    // Ends every sequence this behaviour started, destroying their frames at once.
    void StopAllSequences();

    // Marks this behaviour's object (nothing before it is attached, which marks the object itself).
    void Mark(Change change) final;

protected:
    // The lifecycle hooks, in the order and under the conditions described above.
    virtual void Awake() {}
    virtual void Start() {}
    // Most behaviours have no per-frame work: the first call of this default tells the engine,
    // which then leaves them out of the frame loop.
    virtual void Update() { updates_ = false; }
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class GameObject;

    SequenceHandle StartFrame(detail::SequenceFrame& root);

    GameObject* gameObject_ = nullptr;
    std::uint64_t order_ = 0; // when it was registered: the engine's Update order
    bool awoken_ = false;
    bool started_ = false;
    bool updates_ = true;
};
