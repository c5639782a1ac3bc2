// The two allocator kinds every network instance uses: the long-lived MorphemeAllocator of one
// instance, and the temporary allocator one network update takes its scratch from.
#pragma once

#include <cstddef>

#include "Framework/Source/Memory/ZKSmallObjectAllocator2.h"
#include "Platform/Morpheme/NMPMemory.h"

namespace ZKKR {
class ZKAllocator;
}
namespace MR {
class Network;
}

// One network instance's persistent allocator: requests up to kLargestSmall bytes come from
// kPageSize-byte pages of a small-object allocator, larger ones and the pages themselves from the
// allocator the runtime's memory hooks route to. Not thread-safe: each instance has its own.
class MorphemeAllocator : public NMP::MemoryAllocator {
public:
    static constexpr zk_uint32 kPageSize = 2048;
    static constexpr zk_uint32 kLargestSmall = 208;
    static constexpr zk_uint32 kAlignment = 4;

    // Forward to the small-object allocator (null when the memory is not there).
    void* Allocate(size_t size, size_t alignment) override;
    void Free(void* block) override;
    // Ends the object in place: every page goes back. The block it lives in stays with whoever
    // made it (DestroyMorphemeAllocator frees it).
    bool Terminate() override;

    const ZKSmallObjectAllocator2& GetSmallObjectAllocator() const { return m_small; }

private:
    friend MorphemeAllocator* CreateMorphemeAllocator();
    MorphemeAllocator() = default;
    ~MorphemeAllocator() override = default;

    ZKSmallObjectAllocator2 m_small;
};

// Places a MorphemeAllocator in a block from the runtime's aligned-allocate hook and adds the
// block's size to the runtime's running total. Null when the block cannot be had or the memory
// hooks are not installed.
MorphemeAllocator* CreateMorphemeAllocator();
// Terminates the allocator, subtracts its block's size from the running total and frees the block
// through the runtime's free hook. Null does nothing.
void DestroyMorphemeAllocator(MorphemeAllocator* allocator);

// Capacities of the temporary allocator a network is created with and of those of the parallel
// update.
inline constexpr size_t kMorphemeNetworkTempCapacity = 0x200000;
inline constexpr size_t kMorphemeUpdateTempCapacity = 0x100000;

// A temporary allocator of `capacity` bytes (alignment 16) laid into one block of capacity + 32
// bytes from the heap's AllocateAligned; null when the block cannot be had.
NMP::TempMemoryAllocator* CreateMorphemeTempAllocator(ZKKR::ZKAllocator* heap, size_t capacity);
// Destroys the network's current temporary allocator back to the heap and answers the amount it
// reported; 0 when the network has none. The network is left without one.
size_t ReleaseNetworkTempAllocator(MR::Network* network, ZKKR::ZKAllocator* heap);
