#include "Title/Source/Graphics/Morpheme/MorphemeAllocator.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Platform/Morpheme/MRNetwork.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"

namespace MorphemeAllocatorLayout {
// The object holds pointers (its table and the small-object allocator's), so it is placed at
// their alignment rather than at 4 as on a 32-bit build.
constexpr size_t kObjectAlignment =
    alignof(MorphemeAllocator) > MorphemeAllocator::kAlignment ? alignof(MorphemeAllocator) : MorphemeAllocator::kAlignment;

// The block the object was placed in: the object sits at the block's first suitably aligned
// address, which for a block of that alignment is the block itself.
void* BlockOf(MorphemeAllocator* allocator) { return allocator; }
}  // namespace MorphemeAllocatorLayout

void* MorphemeAllocator::Allocate(size_t size, size_t alignment) { return m_small.Allocate(size, alignment); }

void MorphemeAllocator::Free(void* block) { m_small.Free(block); }

bool MorphemeAllocator::Terminate() {
    this->~MorphemeAllocator();
    return true;
}

MorphemeAllocator* CreateMorphemeAllocator() {
    using namespace MorphemeAllocatorLayout;
    ZKKR::ZKAllocator* backing = GetMorphemeMemoryAllocator();
    if (backing == nullptr) return nullptr;
    void* block = NMP::Memory::memAllocAligned(sizeof(MorphemeAllocator), kObjectAlignment);
    if (block == nullptr) return nullptr;
    NMP::Memory::addToTotalBytesAllocated(static_cast<int64_t>(NMP::Memory::memSize(block)));
    MorphemeAllocator* allocator = new (block) MorphemeAllocator();
    if (!allocator->m_small.Initialize(backing, MorphemeAllocator::kPageSize, MorphemeAllocator::kLargestSmall,
                                       MorphemeAllocator::kAlignment)) {
        // Without its pages the allocator could serve nothing: give the block back.
        DestroyMorphemeAllocator(allocator);
        return nullptr;
    }
    return allocator;
}

void DestroyMorphemeAllocator(MorphemeAllocator* allocator) {
    if (allocator == nullptr) return;
    void* block = MorphemeAllocatorLayout::BlockOf(allocator);
    allocator->Terminate();
    NMP::Memory::addToTotalBytesAllocated(-static_cast<int64_t>(NMP::Memory::memSize(block)));
    NMP::Memory::memFree(block);
}

NMP::TempMemoryAllocator* CreateMorphemeTempAllocator(ZKKR::ZKAllocator* heap, size_t capacity) {
    if (heap == nullptr) return nullptr;
    void* block = heap->AllocateAligned(capacity + NMP::TempMemoryAllocator::HeaderSize, 16);
    if (block == nullptr) return nullptr;
    NMP::TempMemoryAllocator* allocator = NMP::TempMemoryAllocator::create(block, capacity, 16);
    if (allocator == nullptr) heap->Free(block);
    return allocator;
}

size_t ReleaseNetworkTempAllocator(MR::Network* network, ZKKR::ZKAllocator* heap) {
    if (network == nullptr || heap == nullptr) return 0;
    NMP::TempMemoryAllocator* allocator = network->getTempMemoryAllocator();
    if (allocator == nullptr) return 0;
    const size_t amount = allocator->getReportedAmount();
    // The network must not keep a pointer into the freed block.
    network->setTempMemoryAllocator(nullptr);
    heap->Free(allocator->destroy());
    return amount;
}
