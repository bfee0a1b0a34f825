#pragma once

#include <functional>

#include "platform/sdl/SdlBackend.h"

// Runs the window in a web page, which has no loop of its own to sleep in: the browser calls a
// frame per animation frame, at most the device's target rate, while the engine has work due. With
// nothing due the page stops asking for frames, so an idle table costs the phone nothing, and
// waits for the engine's next due time, an input event or work posted from elsewhere (a download's
// answer), whichever comes first. The frame after such a pause ticks by the whole pause. Returns at
// once; `ended` runs once the run has ended (the game quit). Browser build only; one at a time.
void RunInBrowser(SdlBackend& backend, std::function<void()> ended);
