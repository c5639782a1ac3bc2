#include "ClassLibrary/Network/UDPByteRing.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKNWD {

bool UDPByteRing::Build(ZKKR::ZKAllocator* allocator, zk_uint32 bytes) {
    if (IsBuilt() || allocator == nullptr || bytes == 0xFFFFFFFFu) return false;
    void* block = allocator->Allocate(zk_size_t(bytes) + 1);
    if (block == nullptr) return false;
    m_ring.allocator = allocator;
    m_ring.block = static_cast<zk_uint8*>(block);
    m_ring.capacity = bytes + 1;
    m_ring.readIndex = 0;
    m_ring.writeIndex = 0;
    return true;
}

zk_uint32 UDPByteRing::GetUsed() const {
    if (m_ring.capacity == 0) return 0;
    return (m_ring.writeIndex + m_ring.capacity - m_ring.readIndex) % m_ring.capacity;
}

zk_uint32 UDPByteRing::GetFree() const {
    if (m_ring.capacity == 0) return 0;
    return m_ring.capacity - GetUsed() - 1;
}

void UDPByteRing::AdvanceWrite(zk_uint32 size) {
    if (m_ring.capacity != 0) m_ring.writeIndex = static_cast<zk_uint32>((zk_uint64(m_ring.writeIndex) + size) % m_ring.capacity);
}

void UDPByteRing::AdvanceRead(zk_uint32 size) {
    if (m_ring.capacity != 0) m_ring.readIndex = static_cast<zk_uint32>((zk_uint64(m_ring.readIndex) + size) % m_ring.capacity);
}

zk_uint32 UDPByteRing::ReadWord(zk_uint32 offsetFromRead) const {
    zk_uint8 bytes[4];
    m_ring.ReadAt(bytes, 4, offsetFromRead);
    return zk_uint32(bytes[0]) | zk_uint32(bytes[1]) << 8 | zk_uint32(bytes[2]) << 16 | zk_uint32(bytes[3]) << 24;
}

void UDPByteRing::WriteWord(zk_uint32 value, zk_uint32 offsetFromRead) {
    const zk_uint8 bytes[4] = {zk_uint8(value), zk_uint8(value >> 8), zk_uint8(value >> 16), zk_uint8(value >> 24)};
    m_ring.WriteAt(bytes, 4, offsetFromRead);
}

zk_uint8* UDPByteRing::Carve(zk_uint32 size, bool* placedAtStart) {
    *placedAtStart = false;
    if (!IsBuilt() || size == 0 || zk_uint64(m_ring.capacity) < 2 * zk_uint64(size)) return nullptr;
    const zk_uint32 read = m_ring.readIndex;
    zk_uint32 write = m_ring.writeIndex;
    if (write >= read) {
        // Free space runs from write to the end and from the start to just before read.
        if (write + size < m_ring.capacity || (write + size == m_ring.capacity && read != 0)) {
            m_ring.writeIndex = (write + size) % m_ring.capacity;
            return m_ring.block + write;
        }
        if (size >= read) return nullptr;
        *placedAtStart = true;
        m_ring.writeIndex = size;
        return m_ring.block;
    }
    if (write + size >= read) return nullptr;
    m_ring.writeIndex = write + size;
    return m_ring.block + write;
}

void UDPByteRing::Give(zk_uint32 size, bool placedAtStart) {
    if (placedAtStart) m_ring.readIndex = size % m_ring.capacity;
    else AdvanceRead(size);
}

}  // namespace ZKNWD
