// A heap made at run time: a heap algorithm on a buffer taken from a parent heap or given by the
// caller, with a heap id, the lock of a threading policy and its area registered with the heap
// manager, reached through a ZKKRD::HeapAllocator face.
#pragma once

#include <type_traits>

#include "ClassLibrary/Core/Kernel/ZKHeapAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKRegularHeap.h"

namespace ZKKR {

// What the lock and the face ask of a heap algorithm: the allocator's operations by name, the
// figures as 32-bit words.
template <class Heap>
concept ZKHeapAlgorithm = requires(Heap& heap, void* block, zk_size_t size, ZKHeapWalkRecord& record) {
    requires std::is_convertible_v<decltype(heap.GetTotalSize()), zk_uint32>;
    requires std::is_convertible_v<decltype(heap.GetFreeSize()), zk_uint32>;
    requires std::is_convertible_v<decltype(heap.GetMaxFreeBlockSize()), zk_uint32>;
    requires std::is_convertible_v<decltype(heap.GetAllocatedBlockCount()), zk_uint32>;
    requires std::is_convertible_v<decltype(heap.GetBlockSize(block)), zk_uint32>;
    requires std::is_same_v<decltype(heap.Allocate(size)), void*>;
    requires std::is_same_v<decltype(heap.AllocateAligned(size, size)), void*>;
    requires std::is_same_v<decltype(heap.Reallocate(block, size)), void*>;
    requires std::is_same_v<decltype(heap.ReallocateAligned(block, size, size)), void*>;
    heap.Free(block);
    requires std::is_convertible_v<decltype(heap.CheckHeap()), bool>;
    requires std::is_convertible_v<decltype(heap.IsAllocatedBlock(block)), bool>;
    requires std::is_convertible_v<decltype(heap.WalkBlocks(record)), bool>;
    requires std::is_same_v<decltype(heap.CheckBlock(block)), void*>;
};

// A heap algorithm with a back side of its own, as ZKBiHeapStrategy needs.
template <class Heap>
concept ZKTwoSidedHeapAlgorithm = ZKHeapAlgorithm<Heap> && requires(Heap& heap, void* block, zk_size_t size) {
    requires std::is_same_v<decltype(heap.AllocateBack(size)), void*>;
    requires std::is_same_v<decltype(heap.AllocateAlignedBack(size, size)), void*>;
    heap.FreeBack(block);
};

// What ZKDynamicHeap needs besides: an empty object to construct in place, laying it on a buffer
// (false when it cannot be laid) and clearing it at release.
template <class Heap>
concept ZKDynamicHeapAlgorithm = ZKHeapAlgorithm<Heap> && std::is_default_constructible_v<Heap> &&
                                 requires(Heap& heap, void* buffer, zk_size_t size) {
                                     requires std::is_convertible_v<decltype(heap.Initialize(buffer, size)), bool>;
                                     heap.Clear();
                                 };

// The strategy can map the back operations onto the algorithm: the one-sided strategy always,
// the bi-heap strategy only for a two-sided algorithm.
template <class Strategy, class Heap>
concept ZKHeapStrategyFor = std::is_same_v<Strategy, ZKDefaultHeapStrategy> ||
                            (std::is_same_v<Strategy, ZKBiHeapStrategy> && ZKTwoSidedHeapAlgorithm<Heap>);

// Constructed empty with the id its owner assigns; made usable by CreateFromParent or
// HeapInitializeOnBlock; ended by Release (or destruction). From creation to release its area is
// in the heap manager's table, so GetAllocatorOf and the global release find it.
//
// Heap is checked against ZKDynamicHeapAlgorithm, Strategy against ZKHeapStrategyFor. Capabilities: 0x73 with ZKMultiThreadingPolicy, 0x63 with
// ZKSingleThreadingPolicy. Costs: the algorithm's, plus the policy's lock per operation.
template <ZKDynamicHeapAlgorithm Heap, class Strategy = ZKDefaultHeapStrategy, class Policy = ZKMultiThreadingPolicy>
    requires ZKHeapStrategyFor<Strategy, Heap>
class ZKDynamicHeap : public ZKKRD::LockedHeap<Heap, Strategy, Policy> {
public:
    typedef ZKKRD::HeapAllocator<ZKDynamicHeap> Face;

    explicit ZKDynamicHeap(zk_int32 heapId) : m_parent(nullptr), m_heapId(heapId), m_buffer(nullptr), m_face(this),
                                               m_flags(0) {}
    // A heap still live is released: its area must not outlive it in the manager's table.
    ~ZKDynamicHeap() { Release(); }

    // Takes size bytes from the parent and lays the heap on them. False (and nothing taken or
    // registered) when the parent cannot give them, the heap cannot be laid, or the heap is live.
    bool CreateFromParent(ZKAllocator* parent, zk_size_t size, zk_uint32 flags) {
        if (parent == nullptr || m_buffer != nullptr) return false;
        void* buffer = parent->Allocate(size);
        if (buffer == nullptr) return false;
        if (!Attach(buffer, size, flags)) {
            parent->Free(buffer);
            return false;
        }
        m_parent = parent;
        return true;
    }

    // Lays the heap on a block the caller owns; nothing is given back to anyone at release.
    bool InitializeOnBlock(void* block, zk_size_t size, zk_uint32 flags) {
        if (block == nullptr || m_buffer != nullptr) return false;
        return Attach(block, size, flags);
    }

    // Unregisters the area, clears the heap, ends the lock and gives the buffer back to the parent
    // when there is one. Nothing when the heap is not live.
    void Release() {
        if (m_buffer == nullptr) return;
        ZKHeapManager::UnregisterHeapArea(&m_face);
        this->m_heap.Clear();
        this->m_lock.Destroy();
        if (m_parent != nullptr) m_parent->Free(m_buffer);
        m_parent = nullptr;
        m_buffer = nullptr;
    }

    bool IsLive() const { return m_buffer != nullptr; }
    ZKAllocator* GetAllocator() { return &m_face; }
    ZKAllocator* GetParent() const { return m_parent; }
    void* GetBuffer() const { return m_buffer; }
    zk_uint32 GetFlags() const { return m_flags; }

    zk_int32 GetHeapId() { return m_heapId; }
    void SetHeapId(zk_int32 heapId) { m_heapId = heapId; }

private:
    bool Attach(void* buffer, zk_size_t size, zk_uint32 flags) {
        this->m_lock.Create();
        if (!this->m_heap.Initialize(buffer, size)) {
            this->m_lock.Destroy();
            return false;
        }
        m_buffer = buffer;
        m_flags = flags;
        ZKHeapManager::RegisterHeapArea(&m_face, buffer, size, flags, nullptr);
        return true;
    }

    ZKAllocator* m_parent;
    zk_int32 m_heapId;
    void* m_buffer;
    Face m_face;
    zk_uint32 m_flags;
};

// Lays a dynamic heap on a block the caller owns (a stack buffer, a static area, a block of
// another heap that the caller gives back itself). False for a null block.
template <class Heap, class Strategy, class Policy>
bool HeapInitializeOnBlock(ZKDynamicHeap<Heap, Strategy, Policy>& heap, void* block, zk_size_t size, zk_uint32 flags) {
    return heap.InitializeOnBlock(block, size, flags);
}

}  // namespace ZKKR

// The regular-heap forms most code uses are compiled once, in ZKDynamicHeap.cpp.
namespace ZKKR {
extern template class ZKForwardingAllocatorTo<ZKDynamicHeap<ZKRegularHeap, ZKDefaultHeapStrategy, ZKMultiThreadingPolicy>>;
extern template class ZKForwardingAllocatorTo<ZKDynamicHeap<ZKRegularHeap, ZKDefaultHeapStrategy, ZKSingleThreadingPolicy>>;
}  // namespace ZKKR

namespace ZKKRD {
extern template class HeapAllocator<ZKKR::ZKDynamicHeap<ZKKR::ZKRegularHeap, ZKKR::ZKDefaultHeapStrategy,
                                                         ZKKR::ZKMultiThreadingPolicy>>;
extern template class HeapAllocator<ZKKR::ZKDynamicHeap<ZKKR::ZKRegularHeap, ZKKR::ZKDefaultHeapStrategy,
                                                         ZKKR::ZKSingleThreadingPolicy>>;
}  // namespace ZKKRD

namespace ZKKR {
extern template class ZKDynamicHeap<ZKRegularHeap, ZKDefaultHeapStrategy, ZKMultiThreadingPolicy>;
extern template class ZKDynamicHeap<ZKRegularHeap, ZKDefaultHeapStrategy, ZKSingleThreadingPolicy>;
}  // namespace ZKKR
