#pragma once

#include <cstdlib>

// A broken expectation is a crash, so that libFuzzer keeps the input that caused it.
inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}
