// What a TimeAct resource needs of the TimeAct data, which the animation module builds: data made
// on an allocator that copies a file into its own block and prepares it (refusing it frees the
// copy), clears its copy, reports the size it holds, and is destroyed. One table of operations;
// null goes back to the default, which keeps a plain copy of the bytes and accepts any non-empty
// file.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

struct TimeActDataOps {
    // New, empty data on the allocator, or null.
    void* (*create)(ZKKR::ZKAllocator* allocator);
    // Copies and prepares the bytes; false (nothing kept) when refused.
    bool (*load)(void* timeActData, const void* data, zk_uint32 size);
    // Frees the copy; the held size becomes 0.
    void (*clear)(void* timeActData);
    zk_uint32 (*heldSize)(const void* timeActData);
    // Clears and frees the data to the allocator it was made on.
    void (*destroy)(void* timeActData);
};

namespace TimeActDataHooks {
const TimeActDataOps& GetTimeActDataOps();
// Installs ops (kept by address); null goes back to the default. Install before any TimeAct
// resource exists: each object is destroyed through the table current at its destruction.
void SetTimeActDataOps(const TimeActDataOps* ops);
}  // namespace TimeActDataHooks
