/*
 * Lays each chunk out as a link header followed by evenly spaced slots, with a task constructed in
 * every slot. Initialize must come first, since the kind it stores fixes the spacing and supplies
 * construct and destroy. Tasks then circulate between callers and the free list, while the chunk
 * list keeps hold of the memory for Finalize. One lock guards both lists.
 */
#include "ClassLibrary/Resource/TransferTaskPool.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKRSD {

namespace TransferTaskPoolDetail {
constexpr zk_size_t kChunkAlignment = 8;
// alignment must not be 0. 20 with 8 gives 27 / 8 * 8 = 24, and 24 stays 24.
zk_size_t RoundUp(zk_size_t value, zk_size_t alignment) { return (value + alignment - 1) / alignment * alignment; }
}  // namespace TransferTaskPoolDetail

TransferTaskPool::TransferTaskPool()
    : m_allocator(nullptr), m_kind{0, 0, nullptr, nullptr}, m_chunks(nullptr), m_free(nullptr) {}

TransferTaskPool::~TransferTaskPool() { Finalize(); }

bool TransferTaskPool::Initialize(ZKKR::ZKAllocator* allocator, const TaskKind& kind) {
    if (allocator == nullptr || kind.construct == nullptr || kind.destroy == nullptr || kind.size == 0) return false;
    ZKKR::ScopedLock lock(m_lock);
    m_allocator = allocator;
    m_kind = kind;
    return true;
}

zk_size_t TransferTaskPool::GetAlignment() const {
    return m_kind.alignment > TransferTaskPoolDetail::kChunkAlignment ? m_kind.alignment
                                                                      : TransferTaskPoolDetail::kChunkAlignment;
}

// Rounding the spacing keeps every slot aligned, not just the first: size 20 with alignment 4 is
// raised to alignment 8 and a stride of 24.
zk_size_t TransferTaskPool::GetStride() const { return TransferTaskPoolDetail::RoundUp(m_kind.size, GetAlignment()); }

zk_size_t TransferTaskPool::GetHeaderSize() const {
    return TransferTaskPoolDetail::RoundUp(sizeof(Chunk), GetAlignment());
}

TransferTask* TransferTaskPool::GetTask() {
    ZKKR::ScopedLock lock(m_lock);
    if (m_free != nullptr) {
        TransferTask* task = m_free;
        m_free = task->poolNext;
        task->poolNext = nullptr;
        return task;
    }
    if (m_allocator == nullptr) return nullptr;
    const zk_size_t stride = GetStride();
    const zk_size_t header = GetHeaderSize();
    void* block = m_allocator->AllocateAligned(header + stride * kTasksPerChunk, GetAlignment());
    if (block == nullptr) return nullptr;
    Chunk* chunk = static_cast<Chunk*>(block);
    chunk->next = m_chunks;
    m_chunks = chunk;
    zk_uint8* storage = static_cast<zk_uint8*>(block) + header;
    TransferTask* first = m_kind.construct(storage);
    TransferTask* previous = nullptr;
    // The first task goes straight to the caller, so only the other 31 are linked, in address
    // order. The free list is empty here, so setting m_free loses nothing.
    for (zk_uint32 i = 1; i < kTasksPerChunk; ++i) {
        TransferTask* task = m_kind.construct(storage + stride * i);
        task->poolNext = nullptr;
        if (previous == nullptr)
            m_free = task;
        else
            previous->poolNext = task;
        previous = task;
    }
    first->poolNext = nullptr;
    return first;
}

// The task is neither destroyed nor reset, and the next GetTask hands it out again first.
// Returning a task that is already listed would corrupt the links.
void TransferTaskPool::ReturnTask(TransferTask* task) {
    if (task == nullptr) return;
    ZKKR::ScopedLock lock(m_lock);
    task->poolNext = m_free;
    m_free = task;
}

zk_uint32 TransferTaskPool::GetChunkCount() {
    ZKKR::ScopedLock lock(m_lock);
    zk_uint32 count = 0;
    for (Chunk* chunk = m_chunks; chunk != nullptr; chunk = chunk->next) ++count;
    return count;
}

zk_uint32 TransferTaskPool::GetFreeCount() {
    ZKKR::ScopedLock lock(m_lock);
    zk_uint32 count = 0;
    for (TransferTask* task = m_free; task != nullptr; task = task->poolNext) ++count;
    return count;
}

// Walks the slots rather than the free list, so tasks never returned are destroyed too. The stride
// must match the one GetTask used, so m_kind may not change while chunks exist.
void TransferTaskPool::Finalize() {
    ZKKR::ScopedLock lock(m_lock);
    const zk_size_t stride = GetStride();
    const zk_size_t header = GetHeaderSize();
    while (m_chunks != nullptr) {
        Chunk* chunk = m_chunks;
        m_chunks = chunk->next;
        zk_uint8* storage = reinterpret_cast<zk_uint8*>(chunk) + header;
        for (zk_uint32 i = 0; i < kTasksPerChunk; ++i) m_kind.destroy(storage + stride * i);
        m_allocator->Free(chunk);
    }
    m_free = nullptr;
}

}  // namespace ZKRSD
