// Process-wide memory bookkeeping: the system heap (the class library's default heap, id 2048),
// the run-time library's fallback heap (id 1025) and the question which heap owns an address.
// Any of these calls may be the first of the process; the heaps are made on first use and live
// until the process ends.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKKR {

ZKAllocator* GetDefaultHeap();
// The same heap, kept in a word filled on first use, for start-up code that runs before anything.
ZKAllocator* GetCachedDefaultHeap();
ZKAllocator* GetFallbackHeap();
// The heap that owns the address; the fallback heap when no heap claims it.
ZKAllocator* GetAllocatorOf(const void* address);

zk_int32 GetSystemHeapId();

}  // namespace ZKKR
