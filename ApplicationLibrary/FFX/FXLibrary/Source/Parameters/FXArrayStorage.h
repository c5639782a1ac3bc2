// Element storage of the array parameters, on the heap the caller names (the serializer's heap
// when an effect file is read, the instance's when an array is instantiated or copied).
// Four-byte elements take count x 4 bytes aligned 4, starting at the block. Sixteen-byte aligned
// elements (colours, positions, placements) take count x size + 16 bytes aligned 16: the elements
// start 16 bytes in, the block start is kept 16 bytes before the first element and the count
// 4 bytes before it. One heap call per obtain or release.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

class FXArrayStorage {
public:
    // Counts above this are refused: an effect file's count must not size an unbounded request.
    static constexpr zk_int32 kMaxCount = 1 << 20;
    static constexpr zk_size_t kHeaderSize = 16;

    // The heap that storage of heap comes from: heap itself, or the default heap when null.
    static ZKKR::ZKAllocator* HeapFor(ZKKR::ZKAllocator* heap);
    // The first element of new storage for count elements (uninitialised), or null when count is
    // negative or above kMaxCount or the heap gives no block. A count of 0 still asks the heap
    // (0 bytes, or the 16-byte header): *obtained tells whether a block came back.
    static void* Obtain(ZKKR::ZKAllocator* heap, zk_int32 count, zk_size_t elementSize, bool headed, bool* obtained);
    // Gives storage that Obtain answered back to the same heap; null does nothing.
    static void Release(ZKKR::ZKAllocator* heap, void* elements, bool headed);
    // The count kept before the first element of headed storage.
    static zk_int32 HeaderCount(const void* elements);
};

}  // namespace FFX
