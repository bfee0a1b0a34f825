/*
 * Keeps the times of each key's accepted events in a deque, dropping expired ones from the front,
 * and accepts another while fewer than the limit remain.
 */
#include "server/RateLimit.h"

namespace {
constexpr auto kWindow = std::chrono::minutes(1);
}

bool RateLimit::Allow(const std::string& key, Clock::time_point now) {
    if (perMinute_ <= 0) return true;
    std::lock_guard lock(lock_);
    // Sweeps at most once a minute; without it, keys never asked about again would stay in the
    // map.
    if (now >= nextSweep_) {
        for (auto it = events_.begin(); it != events_.end();)
            it = it->second.empty() || it->second.back() <= now - kWindow ? events_.erase(it) : std::next(it);
        nextSweep_ = now + kWindow;
    }
    std::deque<Clock::time_point>& events = events_[key];
    while (!events.empty() && events.front() <= now - kWindow)
        events.pop_front();
    if (static_cast<int>(events.size()) >= perMinute_) return false;
    events.push_back(now);
    return true;
}
