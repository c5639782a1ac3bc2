#include "ClassLibrary/IO/ZKBufferedInputStream.h"

#include <algorithm>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKIO {

ZKBufferedInputStream::ZKBufferedInputStream(ZKInputStream* parent, ZKKR::ZKAllocator* allocator, zk_uint32 capacity,
                                             bool growable) {
    if (allocator == nullptr || capacity == 0) ZK_PANIC("ZKBufferedInputStream construction failed.");
    Open(parent, allocator, capacity, growable);
}

ZKBufferedInputStream::ZKBufferedInputStream(ZKInputStream* parent, zk_uint32 capacity, bool growable,
                                             ZKKR::ZKAllocator* allocator)
    : ZKBufferedInputStream(parent, allocator, capacity, growable) {}

ZKBufferedInputStream::ZKBufferedInputStream(ZKInputStream* parent, void* buffer, zk_uint32 capacity) {
    if (buffer == nullptr || capacity == 0) ZK_PANIC("ZKBufferedInputStream construction failed.");
    Open(parent, buffer, capacity);
}

bool ZKBufferedInputStream::Open(ZKInputStream* parent, ZKKR::ZKAllocator* allocator, zk_uint32 capacity,
                                 bool growable) {
    m_parent = parent;
    if (m_buffer.HasStorage() || allocator == nullptr || capacity == 0) return false;
    m_buffer.AttachAllocator(allocator, capacity, growable, 0);
    return true;
}

bool ZKBufferedInputStream::Open(ZKInputStream* parent, zk_uint32 capacity, bool growable,
                                 ZKKR::ZKAllocator* allocator) {
    return Open(parent, allocator, capacity, growable);
}

bool ZKBufferedInputStream::Open(ZKInputStream* parent, void* buffer, zk_uint32 capacity) {
    m_parent = parent;
    if (m_buffer.HasStorage() || buffer == nullptr || capacity == 0) return false;
    m_buffer.AttachBlock(buffer, capacity);
    return true;
}

bool ZKBufferedInputStream::Detach() {
    m_parent = nullptr;
    m_buffer.Release();
    // The end belonged to the parent just forgotten; the next parent starts unread.
    m_endOfParent = false;
    return true;
}

void ZKBufferedInputStream::Refill() {
    if (m_endOfParent) return;
    const zk_uint32 room = m_buffer.GetCapacity() - m_buffer.GetWritePosition();
    zk_uint8* space = m_buffer.Reserve(room);
    if (space == nullptr) return;
    const zk_uint32 available = m_buffer.GetCapacity() - m_buffer.GetWritePosition();
    if (available == 0) return;
    const zk_int32 count = m_parent->Read(space, available);
    // A parent that answers nothing to a request of bytes is at its end as much as one answering -1;
    // waiting on it would spin the read loop without progress.
    if (count <= 0) {
        m_endOfParent = true;
        return;
    }
    m_buffer.Commit(static_cast<zk_uint32>(count));
}

zk_int32 ZKBufferedInputStream::Read(void* buffer, zk_uint32 size) {
    if (m_parent == nullptr) return -1;
    if (m_endOfParent && m_buffer.GetUnreadSize() == 0) return -1;
    auto* out = static_cast<zk_uint8*>(buffer);
    zk_uint32 total = 0;
    while (total < size) {
        if (m_buffer.GetUnreadSize() == 0) Refill();
        const zk_uint32 piece = std::min(size - total, m_buffer.GetUnreadSize());
        if (piece == 0) break;
        std::memcpy(out + total, m_buffer.GetReadPointer(), piece);
        m_buffer.Consume(piece);
        total += piece;
    }
    return static_cast<zk_int32>(total);
}

zk_uint64 ZKBufferedInputStream::Skip(zk_uint64 count) {
    if (m_parent == nullptr) return 0;
    const zk_uint32 buffered = m_buffer.GetUnreadSize();
    if (count <= buffered) return m_buffer.Consume(static_cast<zk_uint32>(count));
    m_buffer.Consume(buffered);
    return buffered + m_parent->Skip(count - buffered);
}

bool ZKBufferedInputStream::HasMoreData() {
    if (m_parent == nullptr) return false;
    return m_buffer.GetUnreadSize() != 0 || m_parent->HasMoreData();
}

zk_uint32 ZKBufferedInputStream::GetRemainingSize() {
    if (m_parent == nullptr) return 0;
    return m_buffer.GetUnreadSize() + m_parent->GetRemainingSize();
}

void ZKBufferedInputStream::Close() {
    if (m_parent == nullptr) return;
    m_buffer.Consume(m_buffer.GetUnreadSize());
    m_parent->Close();
}

bool ZKBufferedInputStream::IsOpen() { return m_parent != nullptr && m_parent->IsOpen(); }

zk_int32 ZKBufferedInputStream::GetError() { return m_parent != nullptr ? m_parent->GetError() : -1; }

}  // namespace ZKIO
