// The send side's packet store: packets kept back to back in a ring, oldest first, each a u32
// length (little-endian) then the datagram itself (two prefix bytes, five header bytes, payload),
// so a packet is sent from the ring as it stands. The last packet is the one being filled; it is
// closed by a flush (ending the message: type 4) or when a write needs a new packet (type 8).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKNWD {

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
    // Later packets are cut at the new size; the linear buffer keeps its larger size.
    void SetPacketSize(zk_uint32 packetSize) {
        if (packetSize > 7u && packetSize <= m_linear.size()) m_packetSize = packetSize;
    }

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

    // Send-side bookkeeping the channel engine drives. The sent offset is the ring bytes from the
    // read position (the oldest unacknowledged packet) to the first unsent one: the bytes in flight.
    zk_uint32 GetSentOffset() const { return m_sentOffset; }
    // A closed packet after the sent offset exists (data held back during the handshake hides it).
    bool HasUnsentPacket() const { return !m_heldBack && m_sentOffset < m_currentOffset; }
    // The next unsent closed packet: its offset and its datagram length; false when none.
    bool PeekUnsent(zk_uint32* offset, zk_uint32* length) const;
    void MarkSent(zk_uint32 length) { m_sentOffset += kLengthWord + length; }
    // The closed packet carrying that number; false when none does.
    bool FindPacket(zk_uint16 sequence, zk_uint32* offset, zk_uint32* length) const;
    // The datagram bytes of the packet at offset, in the ring when they lie in one piece, else
    // copied into the linear buffer; writable, so the header can be completed in place.
    zk_uint8* PacketBytes(zk_uint32 offset, zk_uint32 length);
    // A control packet with a sequence number (a connection request or FIN) as one closed packet,
    // taking the next number; false (nothing written) while a data packet is open or without room.
    bool WriteControlPacket(zk_uint8 type, const zk_uint8* payload, zk_uint32 size);
    // The current packet holds data (it has a header) and is not closed yet.
    bool HasOpenPacket() const { return m_hasHeader; }
    // Nothing is stored but the empty current packet: everything sent was acknowledged.
    bool IsDrained() const { return m_currentOffset == 0 && m_currentLength == 0; }
    zk_uint32 GetUsedBytes() const { return Used(); }
    zk_uint32 GetPeakUsed() const { return m_peakUsed; }
    zk_uint32 GetWindowNeed() const { return m_windowNeed; }
    void SetWindowNeed(zk_uint32 need) { m_windowNeed = need; }
    void SetHeldBack(bool heldBack) { m_heldBack = heldBack; }
    bool IsHeldBack() const { return m_heldBack; }
    bool IsSendingEnabled() const { return m_sendingEnabled; }
    bool IsOpen() const { return m_open; }
    // Copies everything from the read position to the write position (the remaining content
    // handed out with a channel's final event).
    void CopyContent(std::vector<zk_uint8>* out) const;
    // Back to the unopened state; the ring stays allocated.
    void Reset();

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
    // Bytes at an offset from the read position, copied in at most two pieces around the ring's
    // end.
    void CopyIn(zk_uint32 offset, const zk_uint8* bytes, zk_uint32 count);
    void CopyOut(zk_uint32 offset, zk_uint8* out, zk_uint32 count) const;
    zk_uint32 LengthAt(zk_uint32 offset) const;

    std::vector<zk_uint8> m_ring;
    zk_uint32 m_read = 0;
    zk_uint32 m_write = 0;
    zk_uint32 m_currentOffset = 0;  // the current packet's length word, from the read position
    zk_uint32 m_currentLength = 0;  // bytes after that word
    zk_uint32 m_packetSize = 0;
    zk_uint16 m_nextSequence = 0;
    zk_uint32 m_sentOffset = 0;
    zk_uint32 m_peakUsed = 0;
    zk_uint32 m_windowNeed = 0;
    std::vector<zk_uint8> m_linear;
    bool m_heldBack = false;
    bool m_open = false;
    bool m_hasHeader = false;
    bool m_begun = false;
    bool m_sendingEnabled = false;
};

}  // namespace ZKNWD
