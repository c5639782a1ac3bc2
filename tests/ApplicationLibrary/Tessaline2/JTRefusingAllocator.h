// Stands in for the session library's allocator while a test lets it run dry: every block comes
// from the allocator it replaced until Refuse(true), after which every request answers null.
// Frees always reach the original allocator, so blocks taken before keep their home.
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"

namespace JTTestSupport {

class RefusingLibraryAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    RefusingLibraryAllocator()
        : ZKForwardingAllocatorTo(ZKJTD::LibrarySettings::GetInstance()->allocator),
          m_original(ZKJTD::LibrarySettings::GetInstance()->allocator) {
        ZKJTD::LibrarySettings::GetInstance()->allocator = this;
    }
    ~RefusingLibraryAllocator() override { ZKJTD::LibrarySettings::GetInstance()->allocator = m_original; }

    void Refuse(bool refuse) { m_refuse = refuse; }

    void* Allocate(zk_size_t size) override {
        return m_refuse ? nullptr : ZKForwardingAllocatorTo::Allocate(size);
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return m_refuse ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }

private:
    ZKKR::ZKAllocator* m_original;
    bool m_refuse = false;
};

}  // namespace JTTestSupport
