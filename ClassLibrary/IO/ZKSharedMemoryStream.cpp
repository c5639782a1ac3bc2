/*
 * Connects a writer and a reader through one shared byte buffer: Write appends to it, while Read
 * and Skip consume from it. Both sides point at the same buffer member, so its positions are the
 * only state they share, and no call waits for the other side.
 */
#include "ClassLibrary/IO/ZKSharedMemoryStream.h"

#include <algorithm>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace ZKIO {

ZKSharedMemoryStream::ZKSharedMemoryStream(ZKKR::ZKAllocator* allocator, zk_uint32 capacity, bool growable) {
    m_buffer.AttachAllocator(allocator != nullptr ? allocator : GetSystemHeapAllocator(), capacity, growable, 0);
}

ZKSharedMemoryStream::ZKSharedMemoryStream(zk_uint32 capacity, ZKKR::ZKAllocator* allocator, bool growable)
    : ZKSharedMemoryStream(allocator, capacity, growable) {}

ZKSharedMemoryStream::ZKSharedMemoryStream(void* buffer, zk_uint32 capacity) { m_buffer.AttachBlock(buffer, capacity); }

zk_int32 ZKSharedMemoryStream::SharedMemoryInputStream::Read(void* buffer, zk_uint32 size) {
    if (!m_open) return -1;
    // Tested before the empty check, so a zero-byte read on an open but empty pipe answers 0, not
    // -1.
    if (size == 0) return 0;
    const zk_uint32 unread = m_buffer->GetUnreadSize();
    if (unread == 0) return -1;
    const zk_uint32 count = std::min(size, unread);
    std::memcpy(buffer, m_buffer->GetReadPointer(), count);
    // Must follow the copy: consuming moves the read pointer, and back to the block's start once
    // nothing is left.
    m_buffer->Consume(count);
    return static_cast<zk_int32>(count);
}

zk_uint64 ZKSharedMemoryStream::SharedMemoryInputStream::Skip(zk_uint64 count) {
    if (!m_open) return 0;
    // A count beyond 32 bits skips everything there is, not its low word.
    return m_buffer->Consume(static_cast<zk_uint32>(std::min<zk_uint64>(count, 0xFFFFFFFFu)));
}

zk_uint32 ZKSharedMemoryStream::SharedMemoryOutputStream::Write(const void* buffer, zk_uint32 size) {
    if (!m_open) return 0;
    return m_buffer->Write(buffer, size);
}

}  // namespace ZKIO
