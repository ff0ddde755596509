#pragma once

#include <cstdio>
#include <cstdlib>

// A broken expectation is a crash, so that libFuzzer keeps the input that caused it; the line says which one broke.
inline void Check(bool condition, int line = __builtin_LINE(), const char *file = __builtin_FILE())
{
    if (!condition) {
        std::fprintf(stderr, "check failed at %s:%d\n", file, line);
        std::abort();
    }
}
