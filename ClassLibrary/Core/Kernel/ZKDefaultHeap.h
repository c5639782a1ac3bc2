// Where the process's heaps are found: the default heap, the fallback heap, the owner of an
// address, a heap by id, and the default heap's figures. Callers that only need a heap include
// this; the manager itself (areas, ids, the system heap object) is ZKHeapManager.h.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKKR {

// The class library's default heap (the system heap, id 2048), built with the heap manager on
// first use.
ZKAllocator* GetDefaultHeap();
// The same heap, kept in a word filled on first use, for start-up code that runs before anything.
ZKAllocator* GetCachedDefaultHeap();
// The run-time library's heap (id 1025), built on first use.
ZKAllocator* GetFallbackHeap();
// The heap that owns the address: the calling thread's temporary heap, else the innermost
// registered area, else the fallback heap. Never null.
ZKAllocator* GetAllocatorOf(const void* address);
// The calling thread's temporary heap for 1026 (created when missing), else the first registered
// heap that answers the id, else the fallback heap.
ZKAllocator* FindHeapById(zk_int32 heapId);

// The system heap's figures, each taken under its mutex.
zk_int32 GetSystemHeapId();
void GetSystemHeapCapabilities(zk_uint32& word);
zk_uint32 GetSystemHeapTotalSize();
zk_uint32 GetSystemHeapFreeSize();
zk_uint32 GetSystemHeapMaxFreeBlockSize();
zk_uint32 GetSystemHeapAllocatedBlockCount();
zk_uint32 GetSystemHeapBlockSize(void* block);
bool CheckSystemHeap();
bool IsSystemHeapBlock(void* address);

}  // namespace ZKKR
