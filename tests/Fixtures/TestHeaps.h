// Heaps on buffers owned by the test, with a chosen id and capability word.
#pragma once

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKRegularHeapAllocator.h"

namespace ZKTest {

class BufferHeap {
public:
    explicit BufferHeap(zk_size_t size, zk_int32 heapId = 5000, zk_uint32 capabilities = 0x63)
        : m_buffer(new unsigned char[size + 16]), m_allocator(heapId, capabilities, false) {
        m_allocator.Initialize(Aligned(), size);
    }
    ZKKR::ZKRegularHeapAllocator* operator->() { return &m_allocator; }
    ZKKR::ZKRegularHeapAllocator* get() { return &m_allocator; }
    ZKKR::ZKRegularHeap& heap() { return m_allocator.GetHeap(); }
    unsigned char* Aligned() {
        const auto raw = reinterpret_cast<zk_uintptr>(m_buffer.get());
        return reinterpret_cast<unsigned char*>((raw + 15) & ~zk_uintptr(15));
    }

private:
    std::unique_ptr<unsigned char[]> m_buffer;
    ZKKR::ZKRegularHeapAllocator m_allocator;
};

}  // namespace ZKTest
