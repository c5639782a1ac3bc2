// Lists a heap's blocks through its WalkBlocks, in the heap's order: what the heap tests check
// their invariants against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKTest {

struct WalkedBlock {
    zk_uintptr header;  // the block header's address
    zk_uintptr block;   // what Allocate returned
    zk_uint32 size;     // including the header
    bool free;
};

// Heap: any heap or allocator with WalkBlocks. The walk stops after most blocks, so a heap whose
// walk never ends fails its test instead of hanging it.
template <class Heap>
std::vector<WalkedBlock> WalkHeap(Heap& heap, std::size_t most = SIZE_MAX) {
    std::vector<WalkedBlock> blocks;
    ZKKR::ZKHeapWalkRecord record = {};
    while (blocks.size() < most && heap.WalkBlocks(record))
        blocks.push_back({reinterpret_cast<zk_uintptr>(record.header), reinterpret_cast<zk_uintptr>(record.block),
                          record.size, record.free != 0});
    return blocks;
}

}  // namespace ZKTest
