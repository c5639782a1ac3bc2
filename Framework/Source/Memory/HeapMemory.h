// Named application heaps: a class-library heap laid on one block, with the name and id the
// application's memory manager lists it under.
//
// Contract: a heap object is made empty and becomes usable through CreateOnBuffer; Release (or
// destruction) unregisters its area and forgets the block, which stays the caller's. The name is
// kept inline (63 characters at most; longer names are cut). Allocation costs are the heap
// algorithm's plus one lock.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKBiHeap.h"
#include "ClassLibrary/Core/Kernel/ZKDynamicHeap.h"
#include "ClassLibrary/Core/Kernel/ZKRegularHeap.h"

class HeapMemory {
public:
    static constexpr zk_size_t kNameCapacity = 63;

    explicit HeapMemory(zk_int32 heapId) : m_heapId(heapId), m_block(nullptr) { m_name[0] = 0; }
    HeapMemory(const HeapMemory&) = delete;
    HeapMemory& operator=(const HeapMemory&) = delete;
    virtual ~HeapMemory() {}

    // Lays the heap on the block under the name; false for a null block or a block the heap
    // cannot be laid on, and while the heap is live.
    bool CreateOnBuffer(void* block, zk_size_t size, const char* name);
    // Ends the heap; the block stays with whoever gave it. Nothing when the heap is not live.
    void Release();

    virtual ZKKR::ZKAllocator* GetAllocator() = 0;
    void* Allocate(zk_size_t size) { return GetAllocator()->Allocate(size); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) {
        return GetAllocator()->AllocateAligned(size, alignment);
    }
    void Free(void* block) { GetAllocator()->Free(block); }

    bool IsLive() const { return m_block != nullptr; }
    void* GetBlock() const { return m_block; }
    const char* GetName() const { return m_name; }
    zk_int32 GetHeapId() const { return m_heapId; }

protected:
    // The algorithm's part of CreateOnBuffer and Release.
    virtual bool LayOn(void* block, zk_size_t size) = 0;
    virtual void Unlay() = 0;

private:
    zk_int32 m_heapId;
    void* m_block;
    char m_name[kNameCapacity + 1];
};

// A HeapMemory over a multi-threaded class-library dynamic heap of the given algorithm and
// strategy; the heap's area is registered with the heap manager while it is live.
template <class Heap, class Strategy>
class DynamicHeapMemoryTemplate : public HeapMemory {
public:
    explicit DynamicHeapMemoryTemplate(zk_int32 heapId) : HeapMemory(heapId), m_heap(heapId) {}
    ~DynamicHeapMemoryTemplate() override { Release(); }

    ZKKR::ZKAllocator* GetAllocator() override { return m_heap.GetAllocator(); }

protected:
    bool LayOn(void* block, zk_size_t size) override { return m_heap.InitializeOnBlock(block, size, 0); }
    void Unlay() override { m_heap.Release(); }

private:
    ZKKR::ZKDynamicHeap<Heap, Strategy, ZKKR::ZKMultiThreadingPolicy> m_heap;
};

// The regular heap most application heaps use.
typedef DynamicHeapMemoryTemplate<ZKKR::ZKRegularHeap, ZKKR::ZKDefaultHeapStrategy> RegularHeapMemory;
// A two-ended heap: allocations from both ends of one block.
typedef DynamicHeapMemoryTemplate<ZKKR::ZKBiHeap, ZKKR::ZKBiHeapStrategy> BiHeapMemory;
