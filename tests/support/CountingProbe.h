#pragma once

// Counts its live copies in a counter the test owns, so a test can tell the moment a coroutine
// frame (or a lambda) holding one is destroyed.
class CountingProbe {
public:
    explicit CountingProbe(int& alive) : alive_(&alive) { ++*alive_; }
    CountingProbe(const CountingProbe& other) : alive_(other.alive_) { ++*alive_; }
    CountingProbe& operator=(const CountingProbe&) = delete;
    ~CountingProbe() { --*alive_; }

private:
    int* alive_;
};
