// The receive side's packet store: payloads kept back to back in a ring in arrival order, each
// behind a u32 length, with a record per packet (sequence number, size, more-fragments flag).
// Packets arrive in any order; reads deliver whole messages in sequence order, a read never
// mixing two messages, and a short read continuing the same message next time.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKNWD {

class KWDPInputRing {
public:
    KWDPInputRing() = default;
    KWDPInputRing(const KWDPInputRing&) = delete;
    KWDPInputRing& operator=(const KWDPInputRing&) = delete;

    // Allocates a ring for size bytes the first time; a later call keeps the ring it has,
    // whatever size it asks for. Clears every packet. False when the ring cannot be allocated.
    bool Open(zk_uint32 size);
    bool HasRing() const { return !m_ring.empty(); }
    // Drops every stored packet and the read progress; the ring stays.
    void Clear();

    void SetNextExpected(zk_uint16 sequence) { m_nextExpected = static_cast<zk_uint16>(sequence & 0x0FFF); }
    zk_uint16 GetNextExpected() const { return m_nextExpected; }

    // Stores a data packet's payload; 0 (nothing stored) when it does not fit with its length
    // word, else size (which may be 0: an empty message).
    zk_uint32 PushPacket(zk_uint16 sequence, bool moreFragments, const zk_uint8* payload, zk_uint32 size);

    // Bytes of the next message readable now; 0 while it is incomplete or absent.
    zk_uint32 GetRemainingSize() const;
    // True when the next message is complete (an empty one included).
    bool IsMessageReady() const;
    // Copies up to size bytes of the next complete message (buffer null: skips them). An empty
    // message is consumed and gives 0, so later data does not stay stuck behind it.
    zk_uint32 Read(void* buffer, zk_uint32 size);

    zk_uint32 GetFreeBytes() const;
    // The stored packet with the latest number when it comes after sequence: removed (the read
    // progress stays) and its number reported; false when nothing later is stored.
    bool EvictLatestAfter(zk_uint16 sequence, zk_uint16* evicted);
    // Closed by the channel: further datagrams are refused while the stored data stays readable.
    void SetClosedByChannel(bool closed) { m_closedByChannel = closed; }
    bool IsClosedByChannel() const { return m_closedByChannel; }
    zk_uint32 GetCapacity() const { return m_ring.empty() ? 0 : static_cast<zk_uint32>(m_ring.size() - 1); }
    zk_uint32 GetPacketCount() const { return static_cast<zk_uint32>(m_records.size()); }

private:
    struct Record {
        zk_uint16 sequence;
        bool more;
        zk_uint32 size;
    };

    zk_uint32 Used() const;
    // Index into m_records of the packet with that number, or -1.
    zk_int32 Find(zk_uint16 sequence) const;
    // Ring offset from the read position of the record at index.
    zk_uint32 OffsetOf(zk_int32 index) const;
    bool MessageCompleteFrom(zk_int32 index, zk_uint32* total) const;
    // Copies in at most two pieces around the ring's end: out of the ring from an offset from
    // the read position, into it at a ring position.
    void CopyOut(zk_uint32 offset, zk_uint8* out, zk_uint32 count) const;
    void CopyIn(zk_uint32 position, const zk_uint8* in, zk_uint32 count);
    // Moves count bytes from one offset from the read position to another (the ranges may
    // overlap).
    void Move(zk_uint32 to, zk_uint32 from, zk_uint32 count);
    void RemovePacket(zk_int32 index);
    void RemoveFromMiddle(zk_int32 index);

    std::vector<zk_uint8> m_ring;
    std::vector<Record> m_records;
    zk_uint32 m_read = 0;
    zk_uint32 m_write = 0;
    zk_uint32 m_readOffset = 0;
    zk_uint16 m_nextExpected = 0;
    bool m_closedByChannel = false;
};

}  // namespace ZKNWD
