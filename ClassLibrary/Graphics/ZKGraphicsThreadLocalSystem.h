// Marks the threads that record or execute graphics work: each calls Initialize with mode 0
// before its first graphics call and Finalize when its work ends. The per-thread record lives in
// the class library's thread-local storage.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ZKGraphicsThreadLocalSystem {
public:
    // The first word of the settings is the copy mode. Panics when this thread is initialised
    // already; false without a resource allocator (unless skipAllocatorCheck) and for modes 2
    // and 3; modes 0 and 1 are recorded; any other mode panics.
    static bool Initialize(const zk_int32* settings, bool skipAllocatorCheck);
    // Clears the calling thread's initialised flag and mode.
    static void Finalize();
    static bool IsInitialized();
    static zk_int32 GetCopyMode();
    // A plain copy in every mode; texture and buffer fills go through it.
    static void CopyGraphicsMemory(void* destination, const void* source, zk_size_t byteCount);
};
