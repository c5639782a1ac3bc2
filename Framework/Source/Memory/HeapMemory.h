// Named application heaps: a class-library heap laid on one block, with the name and id the
// application's memory manager lists it under.
//
// Contract: a heap object is made empty and becomes usable through CreateOnBuffer (a block the
// caller gives) or CreateFromParent (a block taken from another heap object). Release (or
// destruction) unregisters its area, clears the heap and gives the block back: to the parent it
// came from, or to its release function (free() by default) when it was marked owned (MarkBlockOwned); a block given to
// CreateOnBuffer and not marked stays the caller's. The name is kept inline (63 characters at
// most; longer names are cut). Allocation costs are the heap algorithm's plus one lock.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKBiHeap.h"
#include "ClassLibrary/Core/Kernel/ZKRegularHeap.h"
#include "ClassLibrary/Core/Kernel/ZKRobustHeap.h"
#include "ClassLibrary/Core/Kernel/ZKSmallObjectHeapWrapper.h"
#include "Framework/Source/Memory/WinAssertHeapStrategy.h"

class HeapMemory {
public:
    static constexpr zk_size_t kNameCapacity = 63;

    explicit HeapMemory(zk_int32 heapId);
    HeapMemory(const HeapMemory&) = delete;
    HeapMemory& operator=(const HeapMemory&) = delete;
    virtual ~HeapMemory() {}

    // Takes size bytes from the parent heap object and lays the heap on them, its area registered
    // with areaFlags. False (nothing taken, nothing kept) for a null or empty parent, when the
    // parent cannot give the block or the heap cannot be laid on it, and while the heap is live.
    virtual bool CreateFromParent(HeapMemory* parent, zk_size_t size, const char* name, zk_uint32 areaFlags = 0);
    // Lays the heap on the block under the name; false for a null block or a block the heap
    // cannot be laid on, and while the heap is live.
    virtual bool CreateOnBuffer(void* block, zk_size_t size, const char* name, zk_uint32 areaFlags = 0);
    // Ends the heap and gives the block back (see the contract). Nothing when the heap is not live.
    virtual void Release();

    virtual ZKKR::ZKAllocator* GetAllocator() = 0;
    void* Allocate(zk_size_t size) { return GetAllocator()->Allocate(size); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) {
        return GetAllocator()->AllocateAligned(size, alignment);
    }
    void Free(void* block) { GetAllocator()->Free(block); }

    virtual bool IsAvailable() const { return true; }
    // Figures under the heap's lock; 0 while the heap is not live.
    virtual zk_uint32 GetUsedSize() { return 0; }
    virtual zk_uint32 GetFreeSize() { return 0; }
    virtual zk_uint32 GetLargestFreeBlock() { return 0; }
    virtual zk_uint32 GetTotalSize() { return 0; }

    // The block is the heap's own: Release gives it to release (null: free()).
    void MarkBlockOwned(void (*release)(void*) = nullptr);

    bool IsLive() const { return m_block != nullptr; }
    void* GetBlock() const { return m_block; }
    HeapMemory* GetParent() const { return m_parent; }
    const char* GetName() const { return m_name; }
    zk_int32 GetHeapId() const { return m_heapId; }

protected:
    // The algorithm's part of creation and Release.
    virtual bool LayOn(void* block, zk_size_t size, zk_uint32 areaFlags) = 0;
    virtual void Unlay() = 0;

private:
    void SetName(const char* name);

    HeapMemory* m_parent;
    void* m_block;
    char m_name[kNameCapacity + 1];
    zk_int32 m_heapId;
    bool m_ownsBlock;
    void (*m_releaseBlock)(void*);
};

// A HeapMemory over the dynamic heap of one WinAssertHeapStrategy; the heap's area is registered
// with the class library's heap manager while it is live.
template <class S>
class DynamicHeapMemoryTemplate : public HeapMemory {
public:
    typedef typename S::DynamicHeap DynamicHeap;

    explicit DynamicHeapMemoryTemplate(zk_int32 heapId) : HeapMemory(heapId), m_heap(heapId) {}
    ~DynamicHeapMemoryTemplate() override { Release(); }

    ZKKR::ZKAllocator* GetAllocator() override { return m_heap.GetAllocator(); }
    zk_uint32 GetUsedSize() override { return IsLive() ? m_heap.GetTotalSize() - m_heap.GetFreeSize() : 0; }
    zk_uint32 GetFreeSize() override { return IsLive() ? m_heap.GetFreeSize() : 0; }
    zk_uint32 GetLargestFreeBlock() override { return IsLive() ? m_heap.GetMaxFreeBlockSize() : 0; }
    zk_uint32 GetTotalSize() override { return IsLive() ? m_heap.GetTotalSize() : 0; }

    // The class-library heap object, for the area flags and the algorithm's own queries.
    DynamicHeap& GetDynamicHeap() { return m_heap; }

protected:
    bool LayOn(void* block, zk_size_t size, zk_uint32 areaFlags) override {
        return m_heap.InitializeOnBlock(block, size, areaFlags);
    }
    void Unlay() override { m_heap.Release(); }

private:
    DynamicHeap m_heap;
};

// The heap kinds of the application.
typedef WinAssertHeapStrategy<ZKKR::ZKRegularHeap, ZKKR::ZKDefaultHeapStrategy> RegularHeapStrategy;
typedef WinAssertHeapStrategy<ZKKR::ZKRobustHeap, ZKKR::ZKBiHeapStrategy> RobustBiHeapStrategy;
typedef WinAssertHeapStrategy<ZKKR::ZKBiHeap, ZKKR::ZKBiHeapStrategy> BiHeapStrategy;
// Objects up to 80 bytes in 4-byte classes on 4 KiB pages, the rest from the regular heap.
typedef WinAssertHeapStrategy<ZKKR::ZKSmallObjectHeapWrapper<ZKKR::ZKRegularHeap, 4096, 80, 4>,
                              ZKKR::ZKDefaultHeapStrategy>
    GuiHeapStrategy;
// Objects up to 128 bytes in 16-byte classes on 4 KiB pages, the rest from the regular heap.
typedef WinAssertHeapStrategy<ZKKR::ZKSmallObjectHeapWrapper<ZKKR::ZKRegularHeap, 4096, 128, 16>,
                              ZKKR::ZKDefaultHeapStrategy>
    StringHeapStrategy;

// The regular heap most application heaps use.
typedef DynamicHeapMemoryTemplate<RegularHeapStrategy> RegularHeapMemory;
// The two-ended robust heap (the global heap).
typedef DynamicHeapMemoryTemplate<RobustBiHeapStrategy> RobustBiHeapMemory;
// A two-ended heap: allocations from both ends of one block.
typedef DynamicHeapMemoryTemplate<BiHeapStrategy> BiHeapMemory;
typedef DynamicHeapMemoryTemplate<GuiHeapStrategy> GuiHeapMemory;
typedef DynamicHeapMemoryTemplate<StringHeapStrategy> StringHeapMemory;
