// The sound library's process-wide context: the allocators the game hands it by role, and its
// settings store.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
struct ZKSingleThreadingPolicy;
template <class ThreadingPolicy>
class ZKFastSmallObjectAllocator;
}  // namespace ZKKR

namespace ZKSY {
class SettingsTable;
}

namespace ZKLY {

typedef ZKKR::ZKFastSmallObjectAllocator<ZKKR::ZKSingleThreadingPolicy> LYSmallBlockPool;

// Roles of the allocator words.
enum LYAllocatorRole {
    kLYObjectAllocator = 0,
    kLYAlignedAllocator = 1,
    kLYSoundBankAllocator = 2,
    kLYLibraryAllocator = 3,
    kLYUnusedAllocator = 4,
    kLYDebugAllocator = 5,
    kLYFmodHeap = 6,
    kLYStreamFileAllocator = 7,
    kLYStreamDecodeAllocator = 8,
    kLYPersistentHeap = 9,
    kLYAllocatorWordCount = 10,
};

struct LYLibraryContext {
    // Words 0 to 9; the game fills them before Initialize.
    ZKKR::ZKAllocator* allocators[kLYAllocatorWordCount];
    // Words 10 and 11: the two small-block pools (one pool in both when the heaps are one). The
    // game creates them on a heap; Finalize destroys them and frees them to that heap.
    LYSmallBlockPool* fmodSmallBlocks;
    LYSmallBlockPool* persistentSmallBlocks;
    ZKSY::SettingsTable* settings;
};

// Created on first use, every word 0, with an empty settings store.
LYLibraryContext& GetLibraryContext();
// The library allocator (word 3); null until the game sets it.
ZKKR::ZKAllocator* GetLibraryAllocator();

}  // namespace ZKLY
