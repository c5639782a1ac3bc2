// Presents the back side of a two-sided heap as an ordinary allocator, so code that only knows the
// front operations (containers, heap-aware creation) allocates from the back of that heap.
//
// Contract: the front operations go to the wrapped heap's back operations; the capability word is
// always the wrapped heap's back word; the queries, checks and the lock are the wrapped heap's own.
// FreeAll and the back operations of this face panic "Operation not supported". The face owns
// nothing: destroying it leaves the wrapped heap untouched. Cost: one extra virtual call.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"

namespace ZKKR {

class ZKBackAllocator : public ZKForwardingAllocator {
public:
    explicit ZKBackAllocator(ZKAllocator* wrapped) : ZKForwardingAllocator(wrapped) {}
    ~ZKBackAllocator() override;

    ZKAllocator* GetWrappedAllocator() const { return GetTarget(); }

    zk_uint32 GetCapabilities(zk_uint32& word, bool back) override;
    void* Allocate(zk_size_t size) override;
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override;
    void* Reallocate(void* block, zk_size_t size) override;
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) override;
    void Free(void* block) override;
    void FreeAll() override;
    void* AllocateBack(zk_size_t size) override;
    void* AllocateAlignedBack(zk_size_t size, zk_size_t alignment) override;
    void* ReallocateBack(void* block, zk_size_t size) override;
    void* ReallocateAlignedBack(void* block, zk_size_t size, zk_size_t alignment) override;
    void FreeBack(void* block) override;
};

}  // namespace ZKKR
