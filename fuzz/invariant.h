#pragma once

#include <cstdio>
#include <cstdlib>

// A broken parser invariant: name it on standard error (libFuzzer's channel) and abort, so the input is kept.
inline void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}
