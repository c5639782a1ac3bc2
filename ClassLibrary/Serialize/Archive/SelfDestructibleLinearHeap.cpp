/*
 * Carves blocks from one linear area and gives the whole area back to the parent heap when the
 * last live block is freed. The heap object sits at the front of the same parent block, so a
 * single parent allocation holds both. Allocations raise a live count and frees lower it; a single
 * free returns no space to the area.
 */
#include "ClassLibrary/Serialize/Archive/SelfDestructibleLinearHeap.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"

namespace ZKSZD {

namespace SelfDestructibleLinearHeapDetail {
// The area starts on a 16-byte boundary behind the header.
constexpr zk_size_t kHeaderRoom = (sizeof(SelfDestructibleLinearHeap) + 15) & ~zk_size_t(15);
}  // namespace SelfDestructibleLinearHeapDetail

SelfDestructibleLinearHeap::SelfDestructibleLinearHeap(ZKKR::ZKAllocator* parent, void* area, zk_uint32 size)
    : m_parent(parent), m_liveCount(0), m_block(this), m_face(this), m_heapId(ZKKR::ZKHeapManager::NewHeapId()) {
    m_linear.Initialize(area, size);
}

SelfDestructibleLinearHeap* SelfDestructibleLinearHeap::Create(ZKKR::ZKAllocator* parent, zk_uint32 size) {
    using SelfDestructibleLinearHeapDetail::kHeaderRoom;
    void* block = parent->AllocateAligned(kHeaderRoom + size, 16);
    if (block == nullptr) return nullptr;
    // The header room is rounded up to 16, so a 200-byte header would take 208 and the area keeps
    // the block's alignment.
    void* area = static_cast<unsigned char*>(block) + kHeaderRoom;
    SelfDestructibleLinearHeap* heap = ::new (block) SelfDestructibleLinearHeap(parent, area, size);
    ZKKR::ZKHeapManager::RegisterHeapArea(heap->GetAllocator(), area, size, 0);
    return heap;
}

SelfDestructibleLinearHeap* CreateSelfDestructibleLinearHeap(ZKKR::ZKAllocator* parent, zk_uint32 size) {
    return SelfDestructibleLinearHeap::Create(parent, size);
}

void SelfDestructibleLinearHeap::Destroy() {
    // Unregistering comes first, while the allocator face that identifies the area still exists.
    ZKKR::ZKHeapManager::UnregisterHeapArea(GetAllocator());
    // Parent and block are copied out because the members are gone after the destructor call.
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
    ZKKRD::HeapLockGuard<ZKKR::ZKDummySyncObject> guard(m_lock);
    void* block = m_linear.Allocate(size);
    // Only a block that exists counts: a count for a refused one could never be freed, and the
    // heap would stay registered after its parent's memory went.
    if (block != nullptr) ++m_liveCount;
    return block;
}

void* SelfDestructibleLinearHeap::AllocateAligned(zk_size_t size, zk_size_t alignment) {
    ZKKRD::HeapLockGuard<ZKKR::ZKDummySyncObject> guard(m_lock);
    void* block = m_linear.AllocateAligned(size, alignment);
    if (block != nullptr) ++m_liveCount;
    return block;
}

void* SelfDestructibleLinearHeap::Reallocate(void* block, zk_size_t size) {
    // Acts as a plain allocation for a null block and a non-zero size. Otherwise it returns null,
    // and an existing block stays valid and counted.
    if (block != nullptr || size == 0) return nullptr;
    return Allocate(size);
}

void* SelfDestructibleLinearHeap::ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) {
    if (block != nullptr || size == 0) return nullptr;
    return AllocateAligned(size, alignment);
}

void SelfDestructibleLinearHeap::Free(void* block) {
    // Null was never counted: freeing it must not take the heap down under its blocks.
    if (block == nullptr) return;
    // With two live blocks, the first free leaves 1 and the second destroys the heap, so nothing
    // may touch it afterwards. A heap whose sole block is freed cannot serve another allocation.
    if (--m_liveCount == 0) Destroy();
}

void SelfDestructibleLinearHeap::Release() {
    // Gives up one count without naming a block; the count must be at least 1, and the heap may be
    // gone on return.
    if (--m_liveCount == 0) Destroy();
}

}  // namespace ZKSZD
