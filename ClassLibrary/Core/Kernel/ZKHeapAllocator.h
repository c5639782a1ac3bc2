// How a heap algorithm becomes a ZKAllocator. Three independent choices make a heap:
//   - the algorithm (regular, robust, bi-heap, small-object wrapper, ...), which knows nothing of
//     ids, locks or the heap manager;
//   - the strategy, which maps the back operations onto the algorithm;
//   - the threading policy (ZKThreadingPolicy.h), which picks the lock and the capability word.
// ZKKRD::HeapAllocator is the one allocator face every heap of the system is reached through.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKThreadingPolicy.h"

namespace ZKKR {

// For one-sided heaps: the back operations are the front ones, so AllocateBack returns the same
// kind of block as Allocate. No cost of its own.
struct ZKDefaultHeapStrategy {
    template <class Heap>
    static void* AllocateBack(Heap& heap, zk_size_t size) {
        return heap.Allocate(size);
    }
    template <class Heap>
    static void* AllocateAlignedBack(Heap& heap, zk_size_t size, zk_size_t alignment) {
        return heap.AllocateAligned(size, alignment);
    }
    template <class Heap>
    static void* ReallocateBack(Heap& heap, void* block, zk_size_t size) {
        return heap.Reallocate(block, size);
    }
    template <class Heap>
    static void* ReallocateAlignedBack(Heap& heap, void* block, zk_size_t size, zk_size_t alignment) {
        return heap.ReallocateAligned(block, size, alignment);
    }
    template <class Heap>
    static void FreeBack(Heap& heap, void* block) {
        heap.Free(block);
    }
};

// For two-sided heaps: the back operations reach the algorithm's own back side (blocks taken
// from the top of the buffer). An algorithm without a back reallocation of its own gets the usual
// one built from its back operations: a new block, the smaller of the old usable size and the new
// size copied, the old block freed.
struct ZKBiHeapStrategy {
    template <class Heap>
    static void* AllocateBack(Heap& heap, zk_size_t size) {
        return heap.AllocateBack(size);
    }
    template <class Heap>
    static void* AllocateAlignedBack(Heap& heap, zk_size_t size, zk_size_t alignment) {
        return heap.AllocateAlignedBack(size, alignment);
    }
    template <class Heap>
    static void* ReallocateBack(Heap& heap, void* block, zk_size_t size) {
        if constexpr (requires { heap.ReallocateBack(block, size); }) {
            return heap.ReallocateBack(block, size);
        } else {
            return MoveBack(heap, block, size, 0);
        }
    }
    template <class Heap>
    static void* ReallocateAlignedBack(Heap& heap, void* block, zk_size_t size, zk_size_t alignment) {
        if constexpr (requires { heap.ReallocateAlignedBack(block, size, alignment); }) {
            return heap.ReallocateAlignedBack(block, size, alignment);
        } else {
            return MoveBack(heap, block, size, alignment);
        }
    }
    template <class Heap>
    static void FreeBack(Heap& heap, void* block) {
        heap.FreeBack(block);
    }

private:
    // alignment 0: the plain back allocation.
    template <class Heap>
    static void* MoveBack(Heap& heap, void* block, zk_size_t size, zk_size_t alignment) {
        if (block != nullptr && size == 0) {
            heap.FreeBack(block);
            return nullptr;
        }
        void* moved = alignment == 0 ? heap.AllocateBack(size) : heap.AllocateAlignedBack(size, alignment);
        if (moved == nullptr || block == nullptr) return moved;
        const zk_size_t old = heap.GetBlockSize(block);
        std::memcpy(moved, block, old < size ? old : size);
        heap.FreeBack(block);
        return moved;
    }
};

}  // namespace ZKKR

namespace ZKKRD {

// The allocator face of one heap object: a virtual table and a pointer back at the heap, every
// slot forwarded to the heap's operation of the same name. Impl provides all the operations; the
// face adds nothing and costs one indirect call per slot.
template <class Impl>
class HeapAllocator : public ZKKR::ZKForwardingAllocatorTo<Impl> {
public:
    explicit HeapAllocator(Impl* heap = nullptr) : ZKKR::ZKForwardingAllocatorTo<Impl>(heap) {}

    void SetHeap(Impl* heap) { this->SetTarget(heap); }
    Impl* GetHeap() const { return this->GetTarget(); }
};

// A heap algorithm with its lock: every operation but the capability word and the total size
// runs under the lock the threading policy chooses, released on every path. The owner creates
// and ends the lock. FreeAll is unsupported on every heap built this way. A walk releases the
// lock between calls, so it is consistent only while the caller holds Lock.
template <class Heap, class Strategy, class Policy>
class LockedHeap {
public:
    typedef typename Policy::SyncObject SyncObject;
    typedef HeapLockGuard<SyncObject> Guard;

    Heap& GetHeapImpl() { return m_heap; }
    SyncObject& GetSyncObject() { return m_lock; }

    zk_uint32 GetCapabilities(zk_uint32& word, bool) { return word = Policy::kCapabilities; }
    zk_uint32 GetTotalSize() { return m_heap.GetTotalSize(); }
    zk_uint32 GetFreeSize() {
        Guard guard(m_lock);
        return m_heap.GetFreeSize();
    }
    zk_uint32 GetMaxFreeBlockSize() {
        Guard guard(m_lock);
        return m_heap.GetMaxFreeBlockSize();
    }
    zk_uint32 GetAllocatedBlockCount() {
        Guard guard(m_lock);
        return m_heap.GetAllocatedBlockCount();
    }
    zk_uint32 GetBlockSize(void* block) {
        Guard guard(m_lock);
        return m_heap.GetBlockSize(block);
    }
    void* Allocate(zk_size_t size) {
        Guard guard(m_lock);
        return m_heap.Allocate(size);
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) {
        Guard guard(m_lock);
        return m_heap.AllocateAligned(size, alignment);
    }
    void* Reallocate(void* block, zk_size_t size) {
        Guard guard(m_lock);
        return m_heap.Reallocate(block, size);
    }
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) {
        Guard guard(m_lock);
        return m_heap.ReallocateAligned(block, size, alignment);
    }
    void Free(void* block) {
        Guard guard(m_lock);
        m_heap.Free(block);
    }
    void FreeAll() { ZK_PANIC("Operation unsupported"); }
    void* AllocateBack(zk_size_t size) {
        Guard guard(m_lock);
        return Strategy::AllocateBack(m_heap, size);
    }
    void* AllocateAlignedBack(zk_size_t size, zk_size_t alignment) {
        Guard guard(m_lock);
        return Strategy::AllocateAlignedBack(m_heap, size, alignment);
    }
    void* ReallocateBack(void* block, zk_size_t size) {
        Guard guard(m_lock);
        return Strategy::ReallocateBack(m_heap, block, size);
    }
    void* ReallocateAlignedBack(void* block, zk_size_t size, zk_size_t alignment) {
        Guard guard(m_lock);
        return Strategy::ReallocateAlignedBack(m_heap, block, size, alignment);
    }
    void FreeBack(void* block) {
        Guard guard(m_lock);
        Strategy::FreeBack(m_heap, block);
    }
    // The algorithm's own consistency check (constant true for those that have none).
    bool CheckHeap() {
        Guard guard(m_lock);
        return m_heap.CheckHeap();
    }
    bool IsAllocatedBlock(void* address) {
        Guard guard(m_lock);
        return m_heap.IsAllocatedBlock(address);
    }
    bool WalkBlocks(ZKKR::ZKHeapWalkRecord& record) {
        Guard guard(m_lock);
        return m_heap.WalkBlocks(record);
    }
    void Lock() { m_lock.SyncObject::Lock(ZKKR::kSyncInfinite); }
    void Unlock() { m_lock.SyncObject::Unlock(); }
    void* CheckBlock(void* block) {
        Guard guard(m_lock);
        return m_heap.CheckBlock(block);
    }

protected:
    LockedHeap() = default;
    ~LockedHeap() = default;
    LockedHeap(const LockedHeap&) = delete;
    LockedHeap& operator=(const LockedHeap&) = delete;

    Heap m_heap;
    SyncObject m_lock;
};

}  // namespace ZKKRD
