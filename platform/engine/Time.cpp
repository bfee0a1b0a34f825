/*
 * Turns the engine clock's integer microseconds into float seconds and back, reading zero while no
 * engine exists.
 */
#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

namespace {
// Divides in double, so the narrowing to float comes last and costs precision only once.
float Seconds(Micros micros) { return static_cast<float>(static_cast<double>(micros.count()) / 1e6); }
} // namespace

float Time::deltaTime() { return Engine::Exists() ? Seconds(Engine::Instance().clock().delta) : 0.0f; }

float Time::time() { return Engine::Exists() ? Seconds(Engine::Instance().clock().now) : 0.0f; }

float Time::realtimeSinceStartup() { return Engine::Exists() ? Seconds(Engine::Instance().clock().real) : 0.0f; }

std::int64_t Time::frameCount() { return Engine::Exists() ? Engine::Instance().clock().frame : 0; }

Micros Time::ToMicros(float seconds) {
    // Written as a negation so that NaN, which fails every comparison, gives 0 too.
    if (!(seconds > 0)) return Micros{0};
    // A billion seconds is "never" for a game and keeps the product inside 64 bits.
    const double clamped = std::min(static_cast<double>(seconds), 1e9);
    return Micros{std::llround(clamped * 1e6)};
}
