/*
 * Manages one block of bytes that is filled at the write position and drained at the read
 * position. Reserve finds room and calls MakeRoom when the tail is too short; Write copies into
 * that room, while Commit accounts for bytes a caller placed there itself. Consume frees space
 * only by moving the read position, and the space is reused at the next compaction, growth or
 * reset. Reserve and MakeRoom can move or replace the block, so pointers obtained earlier do not
 * survive them.
 */
#include "ClassLibrary/IO/ZKStreamBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKIntegerMath.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKIO {

void ZKStreamBuffer::AttachBlock(void* block, zk_uint32 capacity) {
    // A null allocator is what stops Release from freeing the caller's block.
    m_allocator = nullptr;
    m_block = static_cast<zk_uint8*>(block);
    m_capacity = capacity;
    m_growable = false;
}

void ZKStreamBuffer::AttachAllocator(ZKKR::ZKAllocator* allocator, zk_uint32 capacity, bool growable,
                                     zk_uint32 increment) {
    m_allocator = allocator;
    // The null block makes the next Reserve allocate. A block already held is not freed here, so
    // Release has to come first.
    m_block = nullptr;
    m_capacity = capacity;
    m_growable = growable;
    m_growthIncrement = increment;
}

zk_uint8* ZKStreamBuffer::Reserve(zk_uint32 size) {
    if (m_block == nullptr) {
        if (m_allocator == nullptr) ZK_PANIC("Logical error. Neigther buffer or allocator is set.");
        // With capacity 64 and a request for 100 this tries 100 bytes, then 64, then the largest
        // free block.
        zk_uint32 blockSize = std::max(size, m_capacity);
        void* block = m_allocator->Allocate(blockSize);
        if (block == nullptr) {
            // Fall back to smaller blocks before giving up, and never try to grow again.
            m_growable = false;
            blockSize = std::min(size, m_capacity);
            if (blockSize != 0) block = m_allocator->Allocate(blockSize);
            if (block == nullptr) {
                blockSize = m_allocator->GetMaxFreeBlockSize();
                if (blockSize != 0) block = m_allocator->Allocate(blockSize);
            }
        }
        if (block == nullptr) ZK_PANIC("Out of memory.");
        m_block = static_cast<zk_uint8*>(block);
        m_capacity = blockSize;
    } else if (m_capacity - m_writePosition < size) {
        MakeRoom(size);
    }
    // Reached with too little room after a fallback allocation or a MakeRoom that could not grow.
    // Write relies on this null to shorten its request.
    if (m_capacity - m_writePosition < size) return nullptr;
    return m_block + m_writePosition;
}

void ZKStreamBuffer::MakeRoom(zk_uint32 size) {
    if (m_block == nullptr) return;  // the first Reserve allocates; nothing to move yet
    const zk_uint32 unread = m_writePosition - m_readPosition;
    // Room at the tail once the unread bytes sit at the front. With capacity 64, read 40 and write
    // 60, 20 bytes are unread and 44 would be free, so a request for 30 needs no growth.
    const zk_uint32 freeAfterCompaction = m_capacity - unread;
    bool grown = false;
    if (m_growable && freeAfterCompaction < size) {
        if (m_allocator == nullptr) ZK_PANIC("Logical error. Allocator not set.");
        // Computed wide: a request near the 32-bit limit must not wrap into a small block.
        const zk_uint64 needed = zk_uint64(unread) + size;
        const zk_uint64 step =
            m_growthIncrement != 0 ? zk_uint64(m_capacity) + m_growthIncrement : 2 * zk_uint64(m_capacity);
        // With 60 unread bytes in a block of 64, a request for 10 needs 70; doubling gives 128, an
        // increment of 16 gives 80. The larger of need and step wins.
        const zk_uint64 newCapacity = std::max(needed, step);
        void* block = newCapacity <= kMaxCapacity ? m_allocator->Allocate(newCapacity) : nullptr;
        if (block != nullptr) {
            // Only the unread bytes move, and they must be copied before the old block is freed.
            if (unread != 0) std::memcpy(block, m_block + m_readPosition, unread);
            m_allocator->Free(m_block);
            m_block = static_cast<zk_uint8*>(block);
            m_capacity = static_cast<zk_uint32>(newCapacity);
            grown = true;
        } else {
            m_growable = false;
        }
    }
    if (!grown && unread != 0 && m_readPosition != 0) {
        // Source and target overlap when more bytes are unread than were consumed, hence memmove.
        std::memmove(m_block, m_block + m_readPosition, unread);
    }
    // Both marks shift by the old read position, so it is zeroed last.
    m_writePosition -= m_readPosition;
    m_highWaterMark -= m_readPosition;
    m_readPosition = 0;
}

zk_uint32 ZKStreamBuffer::Write(const void* data, zk_uint32 size) {
    zk_uint32 count = size;
    zk_uint8* destination = Reserve(count);
    if (destination == nullptr) {
        // The failed Reserve has already compacted the block, so this is all the room there is. A
        // fixed block of 64 with 50 unread bytes takes 14 of 30.
        count = m_capacity - m_writePosition;
        destination = Reserve(count);
        if (destination == nullptr) return 0;
    }
    if (count != 0) std::memcpy(destination, data, count);
    m_writePosition += count;
    // After a seek backwards, overwriting leaves the mark alone until the write position passes
    // it.
    if (m_highWaterMark < m_writePosition) m_highWaterMark = m_writePosition;
    return count;
}

zk_uint32 ZKStreamBuffer::Commit(zk_uint32 count) {
    const zk_uint32 taken = std::min(count, m_capacity - m_writePosition);
    m_writePosition += taken;
    if (m_highWaterMark < m_writePosition) m_highWaterMark = m_writePosition;
    return taken;
}

zk_uint32 ZKStreamBuffer::Consume(zk_uint32 count) {
    const zk_uint32 moved = std::min(count, m_writePosition - m_readPosition);
    m_readPosition += moved;
    // An emptied buffer starts again at the front, giving the next write the whole block without a
    // move. The high-water mark stays.
    if (m_readPosition == m_writePosition) {
        m_readPosition = 0;
        m_writePosition = 0;
    }
    return moved;
}

bool ZKStreamBuffer::Seek(zk_int64 offset, zk_int32 origin) {
    zk_int64 target;
    switch (origin) {
        case 0:
            target = offset;
            break;
        case 1:
            target = ZKKR::AddSaturated(m_writePosition, offset);
            break;
        case 2:
            target = ZKKR::AddSaturated(m_highWaterMark, offset);
            break;
        default:
            return false;
    }
    // With read 10, write 40 and mark 50, an offset of -100 from origin 1 lands on 10, so the
    // unread size cannot go negative.
    target = std::clamp<zk_int64>(target, m_readPosition, m_highWaterMark);
    m_writePosition = static_cast<zk_uint32>(target);
    return true;
}

void ZKStreamBuffer::Clear() {
    m_readPosition = 0;
    m_writePosition = 0;
    m_highWaterMark = 0;
}

void ZKStreamBuffer::Release() {
    if (m_allocator != nullptr && m_block != nullptr) m_allocator->Free(m_block);
    // Dropping both pointers makes a second Release harmless, including the destructor's.
    m_allocator = nullptr;
    m_block = nullptr;
    m_capacity = 0;
    m_readPosition = 0;
    m_writePosition = 0;
    m_highWaterMark = 0;
    m_growthIncrement = 0;
}

void ZKStreamBuffer::SetHighWaterMark(zk_uint32 mark) {
    // The inner max keeps the upper bound from falling below the lower one when an attached block
    // is smaller than the write position.
    m_highWaterMark = std::clamp(mark, m_writePosition, std::max(m_writePosition, m_capacity));
}

}  // namespace ZKIO
