// Heaps on buffers owned by the test: a regular dynamic heap laid on a test-owned block with
// HeapInitializeOnBlock, registered with the heap manager while it lives. This header gives one
// thread's heap (capability word 0x63); SharedBufferHeap.h the heap shared between threads,
// WordFaceHeap.h one behind a face that reports another capability word.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDynamicHeap.h"

namespace ZKTest {

// Policy picks the lock and the capability word (ZKKR::ZKSingleThreadingPolicy or
// ZKKR::ZKMultiThreadingPolicy).
template <class Policy>
class BasicBufferHeap {
public:
    typedef ZKKR::ZKDynamicHeap<ZKKR::ZKRegularHeap, ZKKR::ZKDefaultHeapStrategy, Policy> Heap;

    explicit BasicBufferHeap(zk_size_t size, zk_int32 heapId = 5000)
        : m_buffer(new unsigned char[size + 16]), m_dynamic(heapId) {
        ZKKR::HeapInitializeOnBlock(m_dynamic, Aligned(), size, 0);
    }
    ~BasicBufferHeap() {
        m_dynamic.Release();  // unregister before the buffer goes
        delete[] m_buffer;
    }
    BasicBufferHeap(const BasicBufferHeap&) = delete;
    BasicBufferHeap& operator=(const BasicBufferHeap&) = delete;

    ZKKR::ZKAllocator* operator->() { return get(); }
    ZKKR::ZKAllocator* get() { return m_dynamic.GetAllocator(); }
    ZKKR::ZKRegularHeap& heap() { return m_dynamic.GetHeapImpl(); }
    unsigned char* Aligned() {
        const auto raw = reinterpret_cast<zk_uintptr>(m_buffer);
        return reinterpret_cast<unsigned char*>((raw + 15) & ~zk_uintptr(15));
    }

private:
    unsigned char* m_buffer;
    Heap m_dynamic;
};

// One thread's heap (capabilities 0x63).
typedef BasicBufferHeap<ZKKR::ZKSingleThreadingPolicy> BufferHeap;

}  // namespace ZKTest
