/*
 * Serves allocations from one block that Create takes from a heap and Destroy gives back. The
 * block pointer doubles as the state flag: while it is null, allocations answer null. Free size
 * and allocations go through the mutex, so several threads may record at once.
 */
#include "Framework/Source/Draw/GX/GXLinearAllocator.h"

GXLinearAllocator::~GXLinearAllocator() {
    // The block belongs to the heap given to Create; its owner must Destroy before this point.
    m_heap.Clear();
}

bool GXLinearAllocator::Create(ZKKR::ZKAllocator* heap, zk_uint32 size) {
    if (m_block != nullptr || heap == nullptr) return false;
    void* block = heap->AllocateAligned(size, 16);
    if (block == nullptr) return false;
    // Giving the block back here leaves the members untouched, so a failed Create can simply be
    // tried again.
    if (!m_heap.Initialize(block, size)) {
        heap->Free(block);
        return false;
    }
    m_block = block;
    m_size = size;
    m_count = 0;
    return true;
}

// The heap is not remembered, so the caller must pass the same one that Create was given.
void GXLinearAllocator::Destroy(ZKKR::ZKAllocator* heap) {
    if (m_block == nullptr) return;
    m_heap.Reset();
    m_heap.Clear();
    heap->Free(m_block);
    m_block = nullptr;
    m_size = 0;
    m_count = 0;
}

zk_uint32 GXLinearAllocator::GetCapabilities(zk_uint32& word, bool back) {
    word = back ? 0u : 0x11u;
    return word;
}

zk_uint32 GXLinearAllocator::GetFreeSize() {
    m_mutex.Lock(ZKKR::kSyncInfinite);
    const zk_uint32 free = m_heap.GetFreeSize();
    m_mutex.Unlock();
    return free;
}

void* GXLinearAllocator::Allocate(zk_size_t size) {
    m_mutex.Lock(ZKKR::kSyncInfinite);
    void* block = m_block != nullptr ? m_heap.Allocate(size) : nullptr;
    if (block != nullptr) ++m_count;
    m_mutex.Unlock();
    return block;
}

void* GXLinearAllocator::AllocateAligned(zk_size_t size, zk_size_t alignment) {
    m_mutex.Lock(ZKKR::kSyncInfinite);
    void* block = m_block != nullptr ? m_heap.AllocateAligned(size, alignment) : nullptr;
    if (block != nullptr) ++m_count;
    m_mutex.Unlock();
    return block;
}

void GXLinearAllocator::FreeAll() {
    if (m_block != nullptr) m_heap.Reset();
    m_count = 0;
}

// Tests the whole block, handed out or not; the end is exclusive: start 0x1000 with size 0x100
// accepts 0x10FF but not 0x1100.
bool GXLinearAllocator::IsAllocatedBlock(void* address) {
    const auto a = reinterpret_cast<zk_uintptr>(address);
    const auto start = reinterpret_cast<zk_uintptr>(m_block);
    return m_block != nullptr && a >= start && a < start + m_size;
}
