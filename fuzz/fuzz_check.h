#pragma once

#include <cstdio>
#include <cstdlib>

namespace varnok {

// A property of the readers that must hold for every input; a violation
// ends the run like a crash, so the fuzzer keeps the input.
inline void FuzzCheck(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

} // namespace varnok
