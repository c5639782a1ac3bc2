// The storage of received session messages: a byte ring that keeps each message as a 4-byte
// length (host order) and its bytes, one behind the other, wrapping at the end of the block.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/IO/ZKRingBuffer.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKJTD {

// Capacity is the requested size + 1: one byte always stays empty, so read = write means empty.
// The copies with wrap-around are the class library ring's; they move no index, this class and
// its users do. Not locked (the input stream that owns it is).
class SteamRingBuffer {
public:
    SteamRingBuffer() = default;
    SteamRingBuffer(const SteamRingBuffer&) = delete;
    SteamRingBuffer& operator=(const SteamRingBuffer&) = delete;

    // Takes size + 1 bytes from the allocator. Refused (logged) when storage exists or the
    // allocator has no block.
    bool Initialize(ZKKR::ZKAllocator* allocator, zk_uint32 size);
    // Appends every unread byte of other at this ring's write position (the caller made room).
    void CopyFrom(const SteamRingBuffer& other);
    // Frees the storage; every field becomes 0.
    void Release() { m_ring.Release(); }
    // Both positions 0.
    void Clear() {
        m_ring.readIndex = 0;
        m_ring.writeIndex = 0;
    }

    zk_uint32 GetUsedSize() const;
    zk_uint32 GetFreeSize() const { return m_ring.capacity == 0 ? 0 : m_ring.capacity - 1 - GetUsedSize(); }
    // The requested size (capacity - 1); 0 without storage.
    zk_uint32 GetSize() const { return m_ring.capacity == 0 ? 0 : m_ring.capacity - 1; }
    zk_uint32 GetCapacity() const { return m_ring.capacity; }
    bool HasStorage() const { return m_ring.block != nullptr; }

    // Copies size bytes at offset from the read (ReadAt) or write (WriteAtTail) position.
    void ReadAt(void* destination, zk_uint32 size, zk_uint32 offset) const { m_ring.ReadAt(destination, size, offset); }
    void WriteAtTail(const void* data, zk_uint32 size, zk_uint32 offset) { m_ring.WriteAtTail(data, size, offset); }
    void AdvanceRead(zk_uint32 count);
    void AdvanceWrite(zk_uint32 count);

private:
    ZKIO::ZKRingBuffer m_ring;
};

}  // namespace ZKJTD
