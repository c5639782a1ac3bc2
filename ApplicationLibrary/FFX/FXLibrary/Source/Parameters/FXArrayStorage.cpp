/*
 * Hands out element arrays from a caller-chosen heap, either bare or behind a 16-byte header that
 * records the block start and the count. Release must get the same heap and the same headed value
 * as Obtain, because nothing in the storage tells the two layouts apart.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXArrayStorage.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace FFX {

ZKKR::ZKAllocator* FXArrayStorage::HeapFor(ZKKR::ZKAllocator* heap) {
    return heap != nullptr ? heap : ZKKR::GetDefaultHeap();
}

void* FXArrayStorage::Obtain(ZKKR::ZKAllocator* heap, zk_int32 count, zk_size_t elementSize, bool headed,
                             bool* obtained) {
    *obtained = false;
    heap = HeapFor(heap);
    if (heap == nullptr || count < 0 || count > kMaxCount) return nullptr;
    const zk_size_t bytes = static_cast<zk_size_t>(count) * elementSize;
    if (!headed) {
        void* block = heap->AllocateAligned(bytes, 4);
        *obtained = block != nullptr;
        return block;
    }
    // For 3 elements of 16 bytes this asks for 64 bytes: the block pointer sits at byte 0, the
    // count at byte 12 and the elements start at byte 16, still 16-aligned.
    auto* block = static_cast<unsigned char*>(heap->AllocateAligned(bytes + kHeaderSize, 16));
    if (block == nullptr) return nullptr;
    *obtained = true;
    unsigned char* elements = block + kHeaderSize;
    std::memset(block, 0, kHeaderSize);
    std::memcpy(elements - kHeaderSize, &block, sizeof(block));
    std::memcpy(elements - 4, &count, sizeof(count));
    return elements;
}

void FXArrayStorage::Release(ZKKR::ZKAllocator* heap, void* elements, bool headed) {
    if (elements == nullptr) return;
    heap = HeapFor(heap);
    if (heap == nullptr) return;
    if (!headed) {
        heap->Free(elements);
        return;
    }
    unsigned char* block = nullptr;
    std::memcpy(&block, static_cast<unsigned char*>(elements) - kHeaderSize, sizeof(block));
    heap->Free(block);
}

// Valid for headed storage only; before a bare array these four bytes lie outside the block. Null
// counts as 0.
zk_int32 FXArrayStorage::HeaderCount(const void* elements) {
    zk_int32 count = 0;
    if (elements != nullptr) std::memcpy(&count, static_cast<const unsigned char*>(elements) - 4, sizeof(count));
    return count;
}

}  // namespace FFX
