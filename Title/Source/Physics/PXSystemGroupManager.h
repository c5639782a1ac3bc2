// Hands out system-group numbers 1 to 1024, lowest first, so the parts of one object share a
// group and never collide with each other. Allocate and Free are O(1) (two bit scans).
// Not locked: the world's owner calls it from the main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class PXSystemGroupManager {
public:
    static constexpr zk_int32 kMaxGroups = 1024;

    PXSystemGroupManager();
    virtual ~PXSystemGroupManager() = default;

    // The lowest free number, now taken; 0 when all 1024 are in use (callers read 0 as no group).
    zk_uint32 Allocate();
    // Makes the number free again; 0 and numbers past 1024 are ignored, a free one stays free.
    void Free(zk_uint32 number);

private:
    // Bit w set when word w still has a free number.
    zk_uint32 m_summary;
    // Bit b of word w set when number w * 32 + b + 1 is free.
    zk_uint32 m_words[32];
};
