#include "Framework/Source/Memory/ZKSmallObjectAllocator2.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

ZKSmallObjectAllocator2::ZKSmallObjectAllocator2()
    : m_treeRoot(nullptr), m_classes(nullptr), m_cache{}, m_largestSmall(0), m_shift(0), m_payload(0),
      m_liveBlocks(0), m_bytesInUse(0), m_backing(nullptr), m_pageBytes(0), m_classCount(0) {}

ZKSmallObjectAllocator2::~ZKSmallObjectAllocator2() { Destroy(); }

bool ZKSmallObjectAllocator2::Initialize(ZKKR::ZKAllocator*, zk_uint32, zk_uint32, zk_uint32) { return false; }

void* ZKSmallObjectAllocator2::Allocate(zk_size_t size, zk_size_t alignment) {
    if (size == 0) ZK_PANIC("falid argument");
    return m_backing != nullptr ? m_backing->AllocateAligned(size, alignment) : nullptr;
}

void ZKSmallObjectAllocator2::Free(void* block) {
    if (m_backing != nullptr) m_backing->Free(block);
}

void ZKSmallObjectAllocator2::Destroy() {}
