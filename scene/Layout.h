#pragma once

#include "platform/engine/Math.h"

// The sizes every screen of the game is laid out with, and the places more than one part of the
// scene lays out against.
//
// The canvas is 10 units high on every screen from 16:9 to 21:9 (a 4:3 one shows 12) and the scene
// is laid out for 16:9, 17.8 units wide; ScreenFit spreads it into a wider screen and keeps it out
// of the screen's insets. Most players hold a phone sideways, 360 to 430 CSS px high, so a canvas
// unit is 36 CSS px or more. A text's font size is in pixels of a 480-high screen, 48 to the unit:
// a phone 360 CSS px high draws it at three quarters.

// The least font size of any text (12 CSS px at 360 px high), and of what a player reads to play:
// names, stacks, amounts and button captions (14 CSS px). A too-wide text of one of these is drawn
// smaller down to kReadType, then cut (Text::kLeastFitSize).
inline constexpr int kSmallType = 16;
inline constexpr int kReadType = 19;
inline constexpr int kTitleType = 30;

// The least side of anything a finger taps (44 CSS px at 360 px high), and the least space between
// two of them (8 CSS px).
inline constexpr float kTap = 1.25f;
inline constexpr float kTapGap = 0.25f;
// The usual button, and the square one of a sign or an icon.
inline constexpr Vec2 kButton{2.8f, kTap};
inline constexpr Vec2 kSquareButton{kTap, kTap};

// The simulated ad network's banner takes the middle of the foot, 8 units wide and 0.9 high, where
// no control may sit.
inline constexpr float kBannerHalfWidth = 4.0f;
inline constexpr float kBannerTop = -4.1f;

// The lower right corner, within a thumb's reach and over the banner, clear of the seats: the
// human's betting panel while it is open, and the single-app panel, which is offered only between
// the end of a hand and the next deal, when the betting panel is closed.
inline constexpr Vec2 kCornerPanelSize{6.4f, 3.15f};
inline constexpr Vec2 kOneAppPanelSize{6.4f, 1.45f};
// A panel of `size` in that corner.
constexpr Vec3 InCorner(Vec2 size) { return {8.8f - size.x / 2, -4.05f + size.y / 2, 0}; }

// The result line, which no panel over the table covers: the out-of-money offers open under it. It
// widens with the screen, between the seats at the sides.
inline constexpr Vec3 kResultLine{0, 2.15f, 0};
inline constexpr Vec2 kResultPlate{9.3f, 0.5f};
