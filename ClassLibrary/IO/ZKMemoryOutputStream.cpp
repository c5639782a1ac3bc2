/*
 * Passes writes and seeks to a stream buffer and adds the error code and the count of the last
 * exact write. The constructors and both Open overloads only attach storage, and Open refuses a
 * stream that already has some, so a used stream needs Close first. WriteExact goes through Write,
 * so it updates the error code as well.
 */
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace ZKIO {

ZKMemoryOutputStream::ZKMemoryOutputStream(void* buffer, zk_uint32 capacity) {
    m_buffer.AttachBlock(buffer, capacity);
    m_buffer.SetHighWaterMark(capacity);
}

ZKMemoryOutputStream::ZKMemoryOutputStream(ZKKR::ZKAllocator* allocator, zk_uint32 capacity, bool growable,
                                           zk_uint32 increment) {
    // Only the constructor replaces a null allocator; Open answers false for one.
    if (allocator == nullptr) allocator = GetSystemHeapAllocator();
    m_buffer.AttachAllocator(allocator, capacity, growable, increment);
}

ZKMemoryOutputStream::~ZKMemoryOutputStream() { m_buffer.Release(); }

bool ZKMemoryOutputStream::Open(void* buffer, zk_uint32 capacity) {
    if (m_buffer.HasStorage() || buffer == nullptr || capacity == 0) return false;
    m_buffer.AttachBlock(buffer, capacity);
    return true;
}

bool ZKMemoryOutputStream::Open(ZKKR::ZKAllocator* allocator, zk_uint32 capacity, bool growable,
                                zk_uint32 increment) {
    if (m_buffer.HasStorage() || allocator == nullptr || capacity == 0) return false;
    m_buffer.AttachAllocator(allocator, capacity, growable, increment);
    return true;
}

zk_uint32 ZKMemoryOutputStream::Write(const void* buffer, zk_uint32 size) {
    const zk_uint32 stored = m_buffer.Write(buffer, size);
    // Set on each write, so a full write clears an earlier error: storing 6 of 10 bytes sets the
    // no-space code, and the next complete write resets it.
    m_error = stored < size ? kStreamErrorNoSpace : kStreamErrorNone;
    return stored;
}

void ZKMemoryOutputStream::Close() {
    m_buffer.Release();
    m_lastCount = 0;
    m_error = kStreamErrorNone;
}

bool ZKMemoryOutputStream::GetLastResult(zk_uint32* pending, zk_uint32* count) {
    if (m_lastCount == 0) return false;
    *pending = 0;
    if (count != nullptr) *count = m_lastCount;
    return true;
}

bool ZKMemoryOutputStream::WriteExact(const void* buffer, zk_uint32 size) {
    // A short count is kept too, so GetLastResult can report a partial write after this answers
    // false.
    m_lastCount = Write(buffer, size);
    return m_lastCount == size;
}

}  // namespace ZKIO
