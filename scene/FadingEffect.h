#pragma once

#include "platform/engine/Behaviour.h"

// A short effect (a firework, a win sparkle, the logo's decoration) that grows and fades on its
// own and then removes its object, so effects never pile up however long the evening lasts.
// Fades the SpriteRenderer or the UI Image on its object.
class FadingEffect : public Behaviour {
public:
    float grow = 1.5f;   // the scale it grows to
    float seconds = 1;   // how long it lasts

protected:
    void Start() override;
};
