#pragma once

#include <vector>

#include "platform/services/HandStore.h"

// Hands kept only as long as the object: the tests', and the fallback of a run with nowhere to
// keep a file.
class MemoryHandStore : public HandStore {
public:
    int Add(const std::string& record) override;
    std::vector<Hand> Newest(std::size_t count) override;
    std::vector<Hand> Since(int number) override;

private:
    std::vector<Hand> hands_; // oldest first
};
