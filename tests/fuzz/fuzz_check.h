// What every fuzz target asserts after each input: the position's derived fields still agree
// with its board. A mismatch aborts, so the fuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "board/consistency.h"

inline void requireConsistentPosition(const char* where) {
    if (const char* fault = findInconsistency()) {
        std::fprintf(stderr, "inconsistent position after %s: %s\n", where, fault);
        std::abort();
    }
}
