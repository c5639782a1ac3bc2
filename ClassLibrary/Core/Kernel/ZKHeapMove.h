// The reallocation every heap algorithm without an in-place one shares: a null block allocates,
// a size of 0 frees and answers null, anything else takes a new block, copies the smaller of the
// old usable size and the new size, and frees the old block. A failed allocation leaves the old
// block as it was.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {

// alignment 0: the heap's plain Allocate; else its AllocateAligned.
template <class Heap>
void* MoveHeapBlock(Heap& heap, void* block, zk_size_t size, zk_size_t alignment) {
    if (block == nullptr) return alignment == 0 ? heap.Allocate(size) : heap.AllocateAligned(size, alignment);
    if (size == 0) {
        heap.Free(block);
        return nullptr;
    }
    void* moved = alignment == 0 ? heap.Allocate(size) : heap.AllocateAligned(size, alignment);
    if (moved == nullptr) return nullptr;
    const zk_size_t old = heap.GetBlockSize(block);
    std::memcpy(moved, block, old < size ? old : size);
    heap.Free(block);
    return moved;
}

}  // namespace ZKKR
