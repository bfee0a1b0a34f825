#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The finished hands the game keeps on the device: one text record each, under a number that
// counts every hand ever kept, across tables and runs. No call throws or reports an error: a
// backend that cannot open its file logs it and keeps this run's hands in memory, and a hand the
// file refuses later is logged and left out.
class HandStore {
public:
    struct Hand {
        int number = 0;
        std::string record;
    };

    virtual ~HandStore() = default;

    // Keeps `record` as the newest hand, durably once it returns, and gives its number: one more
    // than the newest hand's, 1 for the first.
    virtual int Add(const std::string& record) = 0;
    // The newest `count` hands (fewer when fewer are kept), newest first.
    virtual std::vector<Hand> Newest(std::size_t count) = 0;
    // Every hand numbered above `number`, oldest first.
    virtual std::vector<Hand> Since(int number) = 0;
};
