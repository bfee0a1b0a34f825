#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// A broken promise is a finding like a crash: libFuzzer keeps the input that caused it.
inline void Expect(bool holds, const std::string& promise) {
    if (holds) return;
    std::fprintf(stderr, "finding: %s\n", promise.c_str());
    std::abort();
}
