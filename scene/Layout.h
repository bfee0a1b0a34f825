#pragma once

#include "platform/engine/Math.h"

// Places on the canvas that more than one part of the scene lays out against. The canvas is 10
// units high and at least 16 wide; a phone's banner takes the middle of its foot, 8 units wide and
// 0.9 high, where no control may sit.

// The lower right corner, clear of the seats, the banner and a 4:3 screen's edge: the human's
// betting panel while it is open, and the single-app panel, which is offered only between the
// end of a hand and the next deal, when the betting panel is closed.
inline constexpr Vec3 kCornerPanel{5.9f, -4.0f, 0};
inline constexpr Vec2 kCornerPanelSize{3.8f, 1.9f};
