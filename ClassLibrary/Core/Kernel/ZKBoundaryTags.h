// The header checks the boundary-tag heaps (regular and robust) share. Their blocks carry an
// 8-byte header of two 32-bit offsets from one origin: word 0 the preceding header (valid while
// that block is free), word 1 the next header with bit 0 in use and bit 1 preceding in use.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {

struct ZKBoundaryTagCheck {
    void* bad;  // the first inconsistent word, or null
    bool free;  // the block is free and its headers are sound: the heap checks its free links
};

// Checks the block at `header` and its successor: links inside [firstHeader, terminator] on the
// heap's 16-byte grid and moving forward, and the successor's flags and back link agreeing with
// the block's state.
ZKBoundaryTagCheck CheckBoundaryTags(zk_uintptr origin, zk_uint32 header, zk_uint32 firstHeader, zk_uint32 terminator);

}  // namespace ZKKR
