// Makes the calling thread's temporary heap fail: while the filler lives, every front allocation
// of the thread's temporary heap answers null; its end rewinds the heap to where it was.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"

namespace ZKTest {

class TemporaryHeapFiller {
public:
    TemporaryHeapFiller() {
        ZKKR::TemporaryHeapAllocate(ZKKR::TemporaryHeapGetFreeSize());
        while (ZKKR::TemporaryHeapAllocate(1) != nullptr) {
        }
    }
    TemporaryHeapFiller(const TemporaryHeapFiller&) = delete;
    TemporaryHeapFiller& operator=(const TemporaryHeapFiller&) = delete;
    // True when an allocation of the size would fail now.
    static bool Fails(zk_size_t size) { return ZKKR::TemporaryHeapAllocateAligned(size, 16) == nullptr; }

private:
    ZKKR::ZKTemporaryHeap m_scope;
};

}  // namespace ZKTest
