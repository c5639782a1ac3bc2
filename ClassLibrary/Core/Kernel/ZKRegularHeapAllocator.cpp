/*
 * Forwards each operation to m_heap while a scoped Guard holds the mutex, so the result is
 * computed before another thread can enter. Initialize hands the buffer to that heap. The mutex is
 * recursive, which lets a thread that already took Lock go on calling the other methods.
 */
#include "ClassLibrary/Core/Kernel/ZKRegularHeapAllocator.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKKR {

ZKRegularHeapAllocator::ZKRegularHeapAllocator(zk_int32 heapId, zk_uint32 capabilities, bool threadSafe)
    : m_heapId(heapId), m_capabilities(capabilities), m_threadSafe(threadSafe) {}

bool ZKRegularHeapAllocator::Initialize(void* buffer, zk_size_t size) {
    Guard guard(*this);
    return m_heap.Initialize(buffer, size);
}

void ZKRegularHeapAllocator::Clear() {
    Guard guard(*this);
    m_heap.Clear();
}

// Read without a Guard, because the word is set in the constructor and not changed here. The flag
// is ignored, so both of its values give the same answer.
zk_uint32 ZKRegularHeapAllocator::GetCapabilities(zk_uint32& word, bool) {
    word = m_capabilities;
    return word;
}

zk_uint32 ZKRegularHeapAllocator::GetFreeSize() {
    Guard guard(*this);
    return m_heap.GetFreeSize();
}

zk_uint32 ZKRegularHeapAllocator::GetMaxFreeBlockSize() {
    Guard guard(*this);
    return m_heap.GetMaxFreeBlockSize();
}

zk_uint32 ZKRegularHeapAllocator::GetAllocatedBlockCount() {
    Guard guard(*this);
    return m_heap.GetAllocatedBlockCount();
}

zk_uint32 ZKRegularHeapAllocator::GetBlockSize(void* block) {
    Guard guard(*this);
    return m_heap.GetBlockSize(block);
}

void* ZKRegularHeapAllocator::Allocate(zk_size_t size) {
    Guard guard(*this);
    return m_heap.Allocate(size);
}

void* ZKRegularHeapAllocator::AllocateAligned(zk_size_t size, zk_size_t alignment) {
    Guard guard(*this);
    return m_heap.AllocateAligned(size, alignment);
}

void* ZKRegularHeapAllocator::Reallocate(void* block, zk_size_t size) {
    Guard guard(*this);
    return m_heap.Reallocate(block, size);
}

void* ZKRegularHeapAllocator::ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) {
    Guard guard(*this);
    return m_heap.ReallocateAligned(block, size, alignment);
}

void ZKRegularHeapAllocator::Free(void* block) {
    Guard guard(*this);
    m_heap.Free(block);
}

// Panics before either the mutex or m_heap is touched.
void ZKRegularHeapAllocator::FreeAll() { ZK_PANIC("Operation unsupported"); }

bool ZKRegularHeapAllocator::CheckHeap() {
    Guard guard(*this);
    return m_heap.CheckHeap();
}

bool ZKRegularHeapAllocator::IsAllocatedBlock(void* address) {
    Guard guard(*this);
    return m_heap.IsAllocatedBlock(address);
}

// The lock covers a single step. A caller that needs an unchanging heap for a whole walk holds
// Lock around its loop.
bool ZKRegularHeapAllocator::WalkBlocks(ZKHeapWalkRecord& record) {
    Guard guard(*this);
    return m_heap.WalkBlocks(record);
}

// Takes the same mutex as Guard, and each call needs its own Unlock from the same thread.
void ZKRegularHeapAllocator::Lock() {
    if (m_threadSafe) m_mutex.lock();
}

void ZKRegularHeapAllocator::Unlock() {
    if (m_threadSafe) m_mutex.unlock();
}

void* ZKRegularHeapAllocator::CheckBlock(void* block) {
    Guard guard(*this);
    return m_heap.CheckBlock(block);
}

}  // namespace ZKKR
