/*
 * Sets up a byte ring on a block from the caller's allocator and does the index arithmetic that
 * reading and writing share. A copy leaves both indices alone, so a user copies first and then
 * advances, as CopyFrom does. The advance methods do not check the count against the used or free
 * size; that is the caller's part.
 */
#include "ApplicationLibrary/Tessaline2/Source/SteamRingBuffer.h"

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKJTD {

bool SteamRingBuffer::Initialize(ZKKR::ZKAllocator* allocator, zk_uint32 size) {
    if (m_ring.block != nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"SteamRingBuffer::Initialize > 既に初期化済みです。");
        return false;
    }
    // A size of 0xFFFFFFFF has no capacity that fits 32 bits.
    void* block = allocator != nullptr && size != 0xFFFFFFFFu ? allocator->Allocate(zk_size_t(size) + 1) : nullptr;
    if (block == nullptr) {
        LogOutOfMemory(__FILE__, __LINE__);
        return false;
    }
    m_ring.allocator = allocator;
    m_ring.block = static_cast<zk_uint8*>(block);
    m_ring.capacity = size + 1;
    m_ring.readIndex = 0;
    m_ring.writeIndex = 0;
    return true;
}

zk_uint32 SteamRingBuffer::GetUsedSize() const {
    if (m_ring.writeIndex >= m_ring.readIndex) return m_ring.writeIndex - m_ring.readIndex;
    // Wrapped case: with capacity 9, read 7 and write 2 the result is 2 + 9 - 7 = 4, the bytes at
    // 7, 8, 0 and 1.
    return m_ring.writeIndex + m_ring.capacity - m_ring.readIndex;
}

void SteamRingBuffer::AdvanceRead(zk_uint32 count) {
    if (m_ring.capacity == 0) return;
    // The sum is taken in 64 bits because index plus count can pass 32 bits before the modulo.
    m_ring.readIndex = static_cast<zk_uint32>((zk_uint64(m_ring.readIndex) + count) % m_ring.capacity);
}

void SteamRingBuffer::AdvanceWrite(zk_uint32 count) {
    if (m_ring.capacity == 0) return;
    m_ring.writeIndex = static_cast<zk_uint32>((zk_uint64(m_ring.writeIndex) + count) % m_ring.capacity);
}

void SteamRingBuffer::CopyFrom(const SteamRingBuffer& other) {
    const zk_uint32 used = other.GetUsedSize();
    if (used == 0) return;
    // The other ring's unread bytes in at most two runs: up to the end of its block, then from
    // its start.
    const zk_uint32 first = used < other.m_ring.capacity - other.m_ring.readIndex
                                ? used
                                : other.m_ring.capacity - other.m_ring.readIndex;
    m_ring.WriteAtTail(other.m_ring.block + other.m_ring.readIndex, first, 0);
    // The write index has not moved yet, so the second run starts at offset first.
    if (used > first) m_ring.WriteAtTail(other.m_ring.block, used - first, first);
    AdvanceWrite(used);
}

}  // namespace ZKJTD
