// The one place the allocator interface is forwarded slot by slot. Faces, views and test doubles
// derive from it and override only the slots they change.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKKR {

// Passes every operation to a target it does not own: another allocator, or a heap object that
// has the same operations by name (ZKKRD::HeapAllocator). GetAllocatorId is not forwarded: a face
// is no allocator of its own kind and answers -1. The target must be set before the first call.
// Cost: one extra call per operation.
template <class Target>
class ZKForwardingAllocatorTo : public ZKAllocator {
public:
    explicit ZKForwardingAllocatorTo(Target* target = nullptr) : m_target(target) {}
    ZKForwardingAllocatorTo(const ZKForwardingAllocatorTo&) = delete;
    ZKForwardingAllocatorTo& operator=(const ZKForwardingAllocatorTo&) = delete;

    zk_int32 GetHeapId() override { return m_target->GetHeapId(); }
    zk_uint32 GetCapabilities(zk_uint32& word, bool back) override { return m_target->GetCapabilities(word, back); }
    zk_uint32 GetTotalSize() override { return m_target->GetTotalSize(); }
    zk_uint32 GetFreeSize() override { return m_target->GetFreeSize(); }
    zk_uint32 GetMaxFreeBlockSize() override { return m_target->GetMaxFreeBlockSize(); }
    zk_uint32 GetAllocatedBlockCount() override { return m_target->GetAllocatedBlockCount(); }
    zk_uint32 GetBlockSize(void* block) override { return m_target->GetBlockSize(block); }
    void* Allocate(zk_size_t size) override { return m_target->Allocate(size); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return m_target->AllocateAligned(size, alignment);
    }
    void* Reallocate(void* block, zk_size_t size) override { return m_target->Reallocate(block, size); }
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) override {
        return m_target->ReallocateAligned(block, size, alignment);
    }
    void Free(void* block) override { m_target->Free(block); }
    void FreeAll() override { m_target->FreeAll(); }
    void* AllocateBack(zk_size_t size) override { return m_target->AllocateBack(size); }
    void* AllocateAlignedBack(zk_size_t size, zk_size_t alignment) override {
        return m_target->AllocateAlignedBack(size, alignment);
    }
    void* ReallocateBack(void* block, zk_size_t size) override { return m_target->ReallocateBack(block, size); }
    void* ReallocateAlignedBack(void* block, zk_size_t size, zk_size_t alignment) override {
        return m_target->ReallocateAlignedBack(block, size, alignment);
    }
    void FreeBack(void* block) override { m_target->FreeBack(block); }
    bool CheckHeap() override { return m_target->CheckHeap(); }
    bool IsAllocatedBlock(void* address) override { return m_target->IsAllocatedBlock(address); }
    bool WalkBlocks(ZKHeapWalkRecord& record) override { return m_target->WalkBlocks(record); }
    void Lock() override { m_target->Lock(); }
    void Unlock() override { m_target->Unlock(); }
    void* CheckBlock(void* block) override { return m_target->CheckBlock(block); }

protected:
    Target* GetTarget() const { return m_target; }
    void SetTarget(Target* target) { m_target = target; }

private:
    Target* m_target;
};

// The decorator base for allocators that wrap another allocator.
typedef ZKForwardingAllocatorTo<ZKAllocator> ZKForwardingAllocator;

}  // namespace ZKKR
