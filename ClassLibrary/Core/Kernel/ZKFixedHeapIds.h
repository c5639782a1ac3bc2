// The heap ids the class library fixes, with each heap's name, default size and capability word.
//
// The list below is the only place a fixed heap is written down: the id enum, the name look-up
// and the size and capability answers of the heaps come from it. Heaps made at run time take ids
// from the heap manager (kFirstDynamicHeapId and up); the application's own heaps carry small ids
// of their own and are not listed.
//
// size: the bytes the heap is built with unless the application says otherwise; 0 where the heap
// has no buffer of its own (the fallback heap) or the buffer comes from a configuration (the
// debuggers' heaps). flags: the heap's front capability word.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {

// X(enumerator, id, name, size, flags)
#define ZK_FIXED_HEAP_LIST(X)                                     \
    X(kFallbackHeapId, 1025, "FallbackHeap", 0u, 0x3bu)           \
    X(kTemporaryHeapId, 1026, "TemporaryHeap", 16384u, 0x11u)     \
    X(kMemoryDebuggerHeapId, 1027, "MemoryDebuggerHeap", 0u, 0x63u) \
    X(kThreadDebuggerHeapId, 1028, "ThreadDebuggerHeap", 0u, 0x63u) \
    X(kSystemHeapId, 2048, "SystemHeap", 1048576u, 0x73u)

enum FixedHeapId : zk_int32 {
#define ZK_FIXED_HEAP_ENUM(name, id, text, size, flags) name = id,
    ZK_FIXED_HEAP_LIST(ZK_FIXED_HEAP_ENUM)
#undef ZK_FIXED_HEAP_ENUM
    // The range the heap manager hands out ids from.
    kFirstDynamicHeapId = 4096,
    kLastDynamicHeapId = 65535,
};

// The listed name of a fixed heap id ("SystemHeap"); null for an id not in the list.
constexpr const char* GetFixedHeapName(zk_int32 heapId) {
    switch (heapId) {
#define ZK_FIXED_HEAP_NAME(name, id, text, size, flags) \
    case id:                                            \
        return text;
        ZK_FIXED_HEAP_LIST(ZK_FIXED_HEAP_NAME)
#undef ZK_FIXED_HEAP_NAME
        default:
            return nullptr;
    }
}

// The listed default size of a fixed heap; 0 for an id not in the list.
constexpr zk_uint32 GetFixedHeapSize(FixedHeapId heapId) {
    switch (heapId) {
#define ZK_FIXED_HEAP_SIZE(name, id, text, size, flags) \
    case name:                                          \
        return size;
        ZK_FIXED_HEAP_LIST(ZK_FIXED_HEAP_SIZE)
#undef ZK_FIXED_HEAP_SIZE
        default:
            return 0;
    }
}

// The listed front capability word of a fixed heap; 0 for an id not in the list.
constexpr zk_uint32 GetFixedHeapCapabilities(FixedHeapId heapId) {
    switch (heapId) {
#define ZK_FIXED_HEAP_FLAGS(name, id, text, size, flags) \
    case name:                                           \
        return flags;
        ZK_FIXED_HEAP_LIST(ZK_FIXED_HEAP_FLAGS)
#undef ZK_FIXED_HEAP_FLAGS
        default:
            return 0;
    }
}

}  // namespace ZKKR
