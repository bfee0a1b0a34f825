#pragma once

#include "platform/engine/Behaviour.h"

// A short effect (a firework, a win sparkle, the logo's decoration) that grows and fades on its
// own and then removes its object, so effects never pile up however long the evening lasts.
// Fades the SpriteRenderer, the UI Image or the Text on its object. One that does not animate
// only shows for its time: each animated frame is a whole redraw, which a decoration on a
// screen the player may leave idle for minutes should not cost.
class FadingEffect : public Behaviour {
public:
    float grow = 1.5f;    // the scale it grows to
    float seconds = 1;    // how long it lasts
    bool animates = true; // grows and fades; otherwise it stands still until it goes

protected:
    void Start() override;
};
