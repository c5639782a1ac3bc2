// Per-thread words the allocation paths use: the memory-transaction flag and the note of the
// last allocation site (its heap word tells the global release where a block belongs). Both are
// thread-local variables of the class library, created zeroed on a thread's first use.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {

class ZKAllocator;

struct AllocationSiteNote {
    const char* file;
    zk_int32 line;
    ZKAllocator* heap;
};

// 1 while a memory transaction is open on the calling thread, else 0.
zk_int32 GetTransactionFlag();
void SetTransactionFlag(zk_int32 value);

AllocationSiteNote& GetAllocationSiteNote();

}  // namespace ZKKR
