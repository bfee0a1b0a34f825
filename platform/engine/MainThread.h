#pragma once

#include <functional>

// Work handed from another thread (an HTTP worker) to the game's one main thread.
// Posting is thread-safe; the engine runs everything posted at the start of the next frame,
// in posting order, before any behaviour updates.
void PostToMainThread(std::function<void()> work);

// Runs, on the calling (main) thread, everything posted so far. Work posted while draining
// waits for the next drain, so a completion that posts again cannot stall a frame.
void DrainMainThread();
