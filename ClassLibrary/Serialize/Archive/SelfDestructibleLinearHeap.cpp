#include "ClassLibrary/Serialize/Archive/SelfDestructibleLinearHeap.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"

namespace ZKSZD {

namespace SelfDestructibleLinearHeapDetail {
// The area starts on a 16-byte boundary behind the header.
constexpr zk_size_t kHeaderRoom = (sizeof(SelfDestructibleLinearHeap) + 15) & ~zk_size_t(15);
}  // namespace SelfDestructibleLinearHeapDetail

SelfDestructibleLinearHeap::SelfDestructibleLinearHeap(ZKKR::ZKAllocator* parent, void* area, zk_uint32 size)
    : m_parent(parent), m_liveCount(0), m_block(this), m_face(this), m_heapId(ZKKR::ZKHeapManager::NewHeapId()),
      m_handedOut(false) {
    m_linear.Initialize(area, size);
}

SelfDestructibleLinearHeap* SelfDestructibleLinearHeap::Create(ZKKR::ZKAllocator* parent, zk_uint32 size) {
    using SelfDestructibleLinearHeapDetail::kHeaderRoom;
    void* block = parent->AllocateAligned(kHeaderRoom + size, 16);
    if (block == nullptr) return nullptr;
    void* area = static_cast<unsigned char*>(block) + kHeaderRoom;
    SelfDestructibleLinearHeap* heap = ::new (block) SelfDestructibleLinearHeap(parent, area, size);
    ZKKR::ZKHeapManager::RegisterHeapArea(heap->GetAllocator(), area, size, 0);
    return heap;
}

SelfDestructibleLinearHeap* CreateSelfDestructibleLinearHeap(ZKKR::ZKAllocator* parent, zk_uint32 size) {
    return SelfDestructibleLinearHeap::Create(parent, size);
}

void SelfDestructibleLinearHeap::Destroy() {
    ZKKR::ZKHeapManager::UnregisterHeapArea(GetAllocator());
    ZKKR::ZKAllocator* parent = m_parent;
    void* block = m_block;
    this->~SelfDestructibleLinearHeap();
    parent->Free(block);
}

zk_uint32 SelfDestructibleLinearHeap::GetFreeSize() {
    ZKKRD::HeapLockGuard<ZKKR::ZKDummySyncObject> guard(m_lock);
    return m_linear.GetFreeSize();
}

zk_uint32 SelfDestructibleLinearHeap::GetMaxFreeBlockSize() {
    ZKKRD::HeapLockGuard<ZKKR::ZKDummySyncObject> guard(m_lock);
    return m_linear.GetMaxFreeBlockSize();
}

void* SelfDestructibleLinearHeap::Allocate(zk_size_t size) {
    // Counted even when the area is exhausted: such a heap lives until Destroy or FreeAll.
    ++m_liveCount;
    ZKKRD::HeapLockGuard<ZKKR::ZKDummySyncObject> guard(m_lock);
    void* block = m_linear.Allocate(size);
    if (block != nullptr) m_handedOut = true;
    return block;
}

void* SelfDestructibleLinearHeap::AllocateAligned(zk_size_t size, zk_size_t alignment) {
    ++m_liveCount;
    ZKKRD::HeapLockGuard<ZKKR::ZKDummySyncObject> guard(m_lock);
    void* block = m_linear.AllocateAligned(size, alignment);
    if (block != nullptr) m_handedOut = true;
    return block;
}

void* SelfDestructibleLinearHeap::Reallocate(void* block, zk_size_t size) {
    if (block != nullptr || size == 0) return nullptr;
    return Allocate(size);
}

void* SelfDestructibleLinearHeap::ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) {
    if (block != nullptr || size == 0) return nullptr;
    return AllocateAligned(size, alignment);
}

void SelfDestructibleLinearHeap::Free(void*) {
    if (--m_liveCount == 0) Destroy();
}

}  // namespace ZKSZD
