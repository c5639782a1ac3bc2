// A test-owned heap behind a face that reports a capability word of the test's choosing, for
// tests of callers that look at capability bits.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/BufferHeap.h"

namespace ZKTest {

// One thread's heap; every operation but the capability word is the heap's own.
class WordFaceHeap {
public:
    WordFaceHeap(zk_size_t size, zk_int32 heapId, zk_uint32 word) : m_heap(size, heapId), m_face(m_heap.get(), word) {}

    ZKKR::ZKAllocator* operator->() { return &m_face; }
    ZKKR::ZKAllocator* get() { return &m_face; }

private:
    class Face : public ZKKR::ZKForwardingAllocator {
    public:
        Face(ZKKR::ZKAllocator* heap, zk_uint32 word) : ZKKR::ZKForwardingAllocator(heap), m_word(word) {}
        zk_uint32 GetCapabilities(zk_uint32& word, bool) override { return word = m_word; }

    private:
        zk_uint32 m_word;
    };

    BufferHeap m_heap;
    Face m_face;
};

}  // namespace ZKTest
