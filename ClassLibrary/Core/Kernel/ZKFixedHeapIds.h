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
#define ZK_FIXED_HEAP_LIST(X)                                       \
    X(kFallbackHeapId, 1025, "FallbackHeap", 0u, 0x3bu)             \
    X(kTemporaryHeapId, 1026, "TemporaryHeap", 16384u, 0x11u)       \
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

// One list entry, and the list as a table in list order.
struct FixedHeapInfo {
    zk_int32 id;
    const char* name;
    zk_uint32 size;
    zk_uint32 capabilities;
};

inline constexpr FixedHeapInfo kFixedHeapTable[] = {
#define ZK_FIXED_HEAP_INFO(name, id, text, size, flags) {id, text, size, flags},
    ZK_FIXED_HEAP_LIST(ZK_FIXED_HEAP_INFO)
#undef ZK_FIXED_HEAP_INFO
};

// The index of a fixed heap id in the table; -1 for an id not in the list. (An index, not a
// pointer: the undefined-behaviour sanitizer keeps pointer tests out of constant expressions.)
constexpr int FindFixedHeap(zk_int32 heapId) {
    for (int i = 0; i < static_cast<int>(sizeof(kFixedHeapTable) / sizeof(kFixedHeapTable[0])); ++i)
        if (kFixedHeapTable[i].id == heapId) return i;
    return -1;
}

// The listed name ("SystemHeap"); null for an id not in the list.
constexpr const char* GetFixedHeapName(zk_int32 heapId) {
    const int i = FindFixedHeap(heapId);
    return i >= 0 ? kFixedHeapTable[i].name : nullptr;
}

// The listed default size and front capability word of a fixed heap; 0 for an id not in the list.
constexpr zk_uint32 GetFixedHeapSize(FixedHeapId heapId) {
    const int i = FindFixedHeap(heapId);
    return i >= 0 ? kFixedHeapTable[i].size : 0;
}
constexpr zk_uint32 GetFixedHeapCapabilities(FixedHeapId heapId) {
    const int i = FindFixedHeap(heapId);
    return i >= 0 ? kFixedHeapTable[i].capabilities : 0;
}

}  // namespace ZKKR
