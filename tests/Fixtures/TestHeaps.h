// Heaps on buffers owned by the test: a regular dynamic heap laid on a test-owned block with
// HeapInitializeOnBlock, registered with the heap manager while it lives.
#pragma once

#include <memory>
#include <optional>

#include "ClassLibrary/Core/Kernel/ZKDynamicHeap.h"

namespace ZKTest {

// capabilities picks the heap: 0x73 a heap shared between threads, 0x63 (the default) one
// thread's heap; any other word gives one thread's heap behind a face that reports that word
// (for tests of callers that look at capability bits).
class BufferHeap {
public:
    typedef ZKKR::ZKDynamicHeap<ZKKR::ZKRegularHeap, ZKKR::ZKDefaultHeapStrategy, ZKKR::ZKMultiThreadingPolicy>
        SharedHeap;
    typedef ZKKR::ZKDynamicHeap<ZKKR::ZKRegularHeap, ZKKR::ZKDefaultHeapStrategy, ZKKR::ZKSingleThreadingPolicy>
        LocalHeap;

    explicit BufferHeap(zk_size_t size, zk_int32 heapId = 5000, zk_uint32 capabilities = 0x63)
        : m_buffer(new unsigned char[size + 16]) {
        if (capabilities == ZKKR::ZKMultiThreadingPolicy::kCapabilities) {
            m_shared.emplace(heapId);
            ZKKR::HeapInitializeOnBlock(*m_shared, Aligned(), size, 0);
            m_allocator = m_shared->GetAllocator();
            m_heap = &m_shared->GetHeapImpl();
        } else {
            m_local.emplace(heapId);
            ZKKR::HeapInitializeOnBlock(*m_local, Aligned(), size, 0);
            m_allocator = m_local->GetAllocator();
            m_heap = &m_local->GetHeapImpl();
            if (capabilities != ZKKR::ZKSingleThreadingPolicy::kCapabilities) {
                m_face.reset(new WordFace(m_allocator, capabilities));
                m_allocator = m_face.get();
            }
        }
    }
    ~BufferHeap() {
        m_shared.reset();  // unregister before the buffer goes
        m_local.reset();
    }
    ZKKR::ZKAllocator* operator->() { return m_allocator; }
    ZKKR::ZKAllocator* get() { return m_allocator; }
    ZKKR::ZKRegularHeap& heap() { return *m_heap; }
    unsigned char* Aligned() {
        const auto raw = reinterpret_cast<zk_uintptr>(m_buffer.get());
        return reinterpret_cast<unsigned char*>((raw + 15) & ~zk_uintptr(15));
    }

private:
    // Forwards everything to the heap but the capability word.
    class WordFace : public ZKKR::ZKAllocator {
    public:
        WordFace(ZKKR::ZKAllocator* heap, zk_uint32 word) : m_heap(heap), m_word(word) {}
        zk_int32 GetHeapId() override { return m_heap->GetHeapId(); }
        zk_uint32 GetCapabilities(zk_uint32& word, bool) override { return word = m_word; }
        zk_uint32 GetTotalSize() override { return m_heap->GetTotalSize(); }
        zk_uint32 GetFreeSize() override { return m_heap->GetFreeSize(); }
        zk_uint32 GetMaxFreeBlockSize() override { return m_heap->GetMaxFreeBlockSize(); }
        zk_uint32 GetAllocatedBlockCount() override { return m_heap->GetAllocatedBlockCount(); }
        zk_uint32 GetBlockSize(void* b) override { return m_heap->GetBlockSize(b); }
        void* Allocate(zk_size_t n) override { return m_heap->Allocate(n); }
        void* AllocateAligned(zk_size_t n, zk_size_t a) override { return m_heap->AllocateAligned(n, a); }
        void* Reallocate(void* b, zk_size_t n) override { return m_heap->Reallocate(b, n); }
        void* ReallocateAligned(void* b, zk_size_t n, zk_size_t a) override { return m_heap->ReallocateAligned(b, n, a); }
        void Free(void* b) override { m_heap->Free(b); }
        void FreeAll() override { m_heap->FreeAll(); }
        void* AllocateBack(zk_size_t n) override { return m_heap->AllocateBack(n); }
        void* AllocateAlignedBack(zk_size_t n, zk_size_t a) override { return m_heap->AllocateAlignedBack(n, a); }
        void* ReallocateBack(void* b, zk_size_t n) override { return m_heap->ReallocateBack(b, n); }
        void* ReallocateAlignedBack(void* b, zk_size_t n, zk_size_t a) override {
            return m_heap->ReallocateAlignedBack(b, n, a);
        }
        void FreeBack(void* b) override { m_heap->FreeBack(b); }
        bool CheckHeap() override { return m_heap->CheckHeap(); }
        bool IsAllocatedBlock(void* a) override { return m_heap->IsAllocatedBlock(a); }
        bool WalkBlocks(ZKKR::ZKHeapWalkRecord& r) override { return m_heap->WalkBlocks(r); }
        void Lock() override { m_heap->Lock(); }
        void Unlock() override { m_heap->Unlock(); }
        void* CheckBlock(void* b) override { return m_heap->CheckBlock(b); }

    private:
        ZKKR::ZKAllocator* m_heap;
        zk_uint32 m_word;
    };

    std::unique_ptr<unsigned char[]> m_buffer;
    std::optional<SharedHeap> m_shared;
    std::optional<LocalHeap> m_local;
    std::unique_ptr<WordFace> m_face;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    ZKKR::ZKRegularHeap* m_heap = nullptr;
};

// A heap shared between threads (capabilities 0x73).
class SharedBufferHeap : public BufferHeap {
public:
    explicit SharedBufferHeap(zk_size_t size, zk_int32 heapId = 5000)
        : BufferHeap(size, heapId, ZKKR::ZKMultiThreadingPolicy::kCapabilities) {}
};

}  // namespace ZKTest
