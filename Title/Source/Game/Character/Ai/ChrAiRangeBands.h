// The AI's range bands, which its scripts' band query reads: at most 32 (lower, upper) distance
// pairs, and whether the AI target is valid for them. Plain data owned by the AI; nothing in the
// game adds a band yet, so the query answers no until something does.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct ChrAiRangeBands {
    static constexpr zk_int32 kMaxBands = 32;
    struct Band {
        zk_float32 lower = 0.0f;
        zk_float32 upper = 0.0f;
    };
    // False once 32 are held.
    bool Add(zk_float32 lower, zk_float32 upper) {
        if (count >= kMaxBands) return false;
        bands[count++] = Band{lower, upper};
        return true;
    }
    Band bands[kMaxBands] = {};
    zk_int32 count = 0;
    bool targetValid = true;
};
