// The send side's packet store: packets kept back to back in a ring, oldest first, each a u32
// length (little-endian) then the datagram itself (two prefix bytes, five header bytes, payload),
// so a packet is sent from the ring as it stands. The last packet is the one being filled; it is
// closed by a flush (ending the message: type 4) or when a write needs a new packet (type 8).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace CSNWD {

class KWDPOutputRing {
public:
    KWDPOutputRing() = default;
    KWDPOutputRing(const KWDPOutputRing&) = delete;
    KWDPOutputRing& operator=(const KWDPOutputRing&) = delete;

    // Allocates a ring for size bytes the first time (kept on later openings) and begins a packet;
    // packetSize is the largest datagram. False when the ring cannot be allocated or the packet
    // size cannot hold a header.
    bool Open(zk_uint32 size, zk_uint32 packetSize);
    void SetNextSequence(zk_uint16 sequence) { m_nextSequence = static_cast<zk_uint16>(sequence & 0x0FFF); }
    zk_uint16 GetNextSequence() const { return m_nextSequence; }
    void SetSendingEnabled(bool enabled) { m_sendingEnabled = enabled; }

    // All or nothing: size when every byte was taken, 0 (nothing written) when they do not fit.
    zk_uint32 Write(const void* data, zk_uint32 size);
    // Ends the current message; nothing when nothing was written since the last flush.
    void Flush();
    // The bytes a Write can take now; 0 while sending is disabled.
    zk_uint32 GetWritableSize() const;

    // Closed packets, oldest first; the datagram bytes (prefix room included) of one of them.
    zk_uint32 GetClosedPacketCount() const;
    bool CopyClosedPacket(zk_uint32 index, std::vector<zk_uint8>* datagram) const;
    zk_uint32 GetFreeBytes() const;
    // Drops the closed packets up to and including the one numbered acknowledged; false (nothing
    // dropped) when no closed packet carries that number.
    bool DropAcknowledged(zk_uint16 acknowledged);

    static constexpr zk_uint32 kLengthWord = 4;
    static constexpr zk_uint32 kPrefixSize = 2;
    static constexpr zk_uint32 kHeaderBytes = 5;

private:
    zk_uint32 Used() const;
    zk_uint32 Room() const;
    zk_uint32 WritableCapacity() const;
    bool BeginPacket();
    void WriteBoundary();
    bool Append(const zk_uint8* bytes, zk_uint32 count);
    zk_uint8 At(zk_uint32 offset) const;
    void Put(zk_uint32 offset, zk_uint8 value);
    zk_uint32 LengthAt(zk_uint32 offset) const;

    std::vector<zk_uint8> m_ring;
    zk_uint32 m_read = 0;
    zk_uint32 m_write = 0;
    zk_uint32 m_currentOffset = 0;  // the current packet's length word, from the read position
    zk_uint32 m_currentLength = 0;  // bytes after that word
    zk_uint32 m_packetSize = 0;
    zk_uint16 m_nextSequence = 0;
    bool m_open = false;
    bool m_hasHeader = false;
    bool m_begun = false;
    bool m_sendingEnabled = false;
};

}  // namespace CSNWD
