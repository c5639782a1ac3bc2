// The byte ring of the UDP channel streams and the UDP socket's crypto queues.
#pragma once

#include "ClassLibrary/IO/ZKRingBuffer.h"

namespace ZKNWD {

// A ring of n usable bytes in one block of n + 1 (read == write means empty), allocated once on
// the allocator it is built with and kept until destruction. Copies at an offset from the read
// or write index continue at the start when they reach the end. As a block allocator it hands
// out contiguous blocks first in, first out. Not locked: its owner locks.
class UDPByteRing {
public:
    UDPByteRing() = default;
    UDPByteRing(const UDPByteRing&) = delete;
    UDPByteRing& operator=(const UDPByteRing&) = delete;

    // False when the allocation fails or the ring was built before.
    bool Build(ZKKR::ZKAllocator* allocator, zk_uint32 bytes);
    void Release() { m_ring.Release(); }
    bool IsBuilt() const { return m_ring.block != nullptr; }
    zk_uint32 GetCapacity() const { return m_ring.capacity; }

    zk_uint32 GetUsed() const;
    zk_uint32 GetFree() const;
    void Clear() { m_ring.readIndex = m_ring.writeIndex = 0; }
    zk_uint32 GetReadIndex() const { return m_ring.readIndex; }

    void CopyIn(const void* data, zk_uint32 size, zk_uint32 offsetFromWrite) {
        m_ring.WriteAtTail(data, size, offsetFromWrite);
    }
    void CopyAt(const void* data, zk_uint32 size, zk_uint32 offsetFromRead) { m_ring.WriteAt(data, size, offsetFromRead); }
    void CopyOut(void* destination, zk_uint32 size, zk_uint32 offsetFromRead) const {
        m_ring.ReadAt(destination, size, offsetFromRead);
    }
    // Bytes at the offset from the read index in place when size bytes from there do not wrap.
    zk_uint8* GetContiguous(zk_uint32 size, zk_uint32 offsetFromRead) const {
        return m_ring.GetContiguous(size, offsetFromRead);
    }
    void AdvanceWrite(zk_uint32 size);
    void AdvanceRead(zk_uint32 size);

    zk_uint32 ReadWord(zk_uint32 offsetFromRead) const;
    void WriteWord(zk_uint32 value, zk_uint32 offsetFromRead);

    // A contiguous block of size bytes at the write index, wrapping to the start when it would
    // cross the end; null unless the capacity is at least twice the size and the block stays clear
    // of the read index. *placedAtStart tells Give how to return it.
    zk_uint8* Carve(zk_uint32 size, bool* placedAtStart);
    // Returns the oldest block.
    void Give(zk_uint32 size, bool placedAtStart);

private:
    ZKIO::ZKRingBuffer m_ring;
};

}  // namespace ZKNWD
