// The front end's heaps on a Menu heap of the test's own, for tests of what is made on the
// "FeDynamicSystem" heap without a front-end manager. One at a time: the heap set is the process's.
#pragma once

#include <memory>

#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"

namespace FeJobTest {

class FeDynamicHeapFixture {
public:
    static constexpr zk_size_t kMenuHeapSize = 0x400000;
    FeDynamicHeapFixture() : m_block(std::make_unique<unsigned char[]>(kMenuHeapSize)) {
        m_menuHeap.CreateOnBuffer(m_block.get(), kMenuHeapSize, "Menu");
        CreateFeHeaps(&m_menuHeap);
    }
    ~FeDynamicHeapFixture() {
        DestroyFeHeaps();
        m_menuHeap.Release();
    }
    FeDynamicHeapFixture(const FeDynamicHeapFixture&) = delete;
    FeDynamicHeapFixture& operator=(const FeDynamicHeapFixture&) = delete;
    ZKKR::ZKAllocator* Heap() const { return GetFeDynamicAllocator(); }
    zk_uint32 LiveBlocks() const { return Heap()->GetAllocatedBlockCount(); }

private:
    std::unique_ptr<unsigned char[]> m_block;
    RegularHeapMemory m_menuHeap{26};
};

}  // namespace FeJobTest
