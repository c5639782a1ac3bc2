// The application's memory manager as far as the file loading service and the resource objects
// need it: the list of application heaps (128 at most) and the table that finds a heap by its id,
// and GetHeapAllocator over that table.
//
// Contract: the application (or a test) registers its heaps at start-up and unregisters them
// before they are released; registration and look-up take one lock. Heap ids of the table are
// 0 .. kIdTableSize - 1; a heap with another id is listed but found by no id.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class HeapMemory;

// Heap ids the file loading service and the resource objects ask for.
enum AppHeapId : zk_int32 {
    kAppHeapSystem = 1,    // "SystemHeap"
    kAppHeapGlobal = 2,    // "GlobalHeap"
    kAppHeapFileData = 9,  // "FileDataHeap"
    kAppHeapString = 13,   // "StringHeap": resource names and paths
    kAppHeapTemp = 14,     // "TempHeap": blocks held only while one piece of data is parsed
};

class AppMemoryManager {
public:
    static constexpr zk_uint32 kMaxHeapCount = 128;
    static constexpr zk_int32 kIdTableSize = 29;

    // Appends the heap to the list and enters it under its id; false for null, when it is listed
    // already, or when 128 are listed.
    static bool RegisterHeap(HeapMemory* heap);
    // Removes it from the list and from the id table; nothing when it is not listed.
    static void UnregisterHeap(HeapMemory* heap);
    // The heap entered under the id, or null.
    static HeapMemory* FindHeap(zk_int32 heapId);
    static zk_uint32 GetHeapCount();
};

// The allocator of the application heap with the id; before the application has registered that
// heap, the system heap's (GetSystemHeapAllocator), so code that runs early still allocates.
ZKKR::ZKAllocator* GetHeapAllocator(zk_int32 heapId);
