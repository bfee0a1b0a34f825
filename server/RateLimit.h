#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

// At most `perMinute` events a minute for each key (a player, an address), over a sliding minute.
// Keys quiet for a minute are forgotten. Safe to use from several threads.
class RateLimit {
public:
    using Clock = std::chrono::steady_clock;

    explicit RateLimit(int perMinute) : perMinute_(perMinute) {}

    // Counts an event for `key` at `now` and says whether it is within the limit; one refused is
    // not counted. A limit of 0 or less refuses nothing.
    bool Allow(const std::string& key, Clock::time_point now);

private:
    int perMinute_;
    std::mutex lock_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> events_;
    Clock::time_point nextSweep_{};
};
