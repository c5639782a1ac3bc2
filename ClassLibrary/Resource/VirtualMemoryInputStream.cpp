/*
 * Serves reads by copying from a borrowed buffer and moving a position through it; a null buffer
 * pointer is what marks the stream closed.
 */
#include "ClassLibrary/Resource/VirtualMemoryInputStream.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKRSD {

zk_int32 VirtualMemoryInputStream::Read(void* destination, zk_uint32 size) {
    if (m_buffer == nullptr) return -1;
    if (size == 0) return 0;
    // With 40 bytes left, a request for 64 copies 40 and the next one answers 0 until UpdateBuffer
    // supplies more.
    const zk_uint32 left = m_size - m_position;
    const zk_uint32 count = size < left ? size : left;
    if (count == 0) return 0;
    std::memcpy(destination, m_buffer + m_position, count);
    m_position += count;
    m_totalRead += count;
    return static_cast<zk_int32>(count);
}

zk_uint64 VirtualMemoryInputStream::Skip(zk_uint64) {
    ZK_PANIC("VirtualMemoryInputStream::Skip() is not implemented.");
    return 0;
}

bool VirtualMemoryInputStream::Open(const void* buffer, zk_uint32 size) {
    if (m_buffer != nullptr) return false;
    m_error = 0;
    m_buffer = static_cast<const zk_uint8*>(buffer);
    m_size = size;
    m_position = 0;
    m_totalRead = 0;
    return true;
}

// Bytes not yet read from the old buffer are passed over. After 100 bytes read, a new 50-byte
// buffer brings the total to 150.
bool VirtualMemoryInputStream::UpdateBuffer(const void* buffer, zk_uint32 size) {
    if (m_buffer == nullptr) return false;
    m_buffer = static_cast<const zk_uint8*>(buffer);
    m_size = size;
    m_position = 0;
    return true;
}

}  // namespace ZKRSD
