/*
 * Keeps numbered packet payloads in a byte ring and gives them back as messages in number order.
 * PushPacket appends at m_write and adds a Record; Read looks up m_nextExpected among the records,
 * copies the payload out and removes the packet. Records and ring bytes stay in the same order,
 * and size + 4 summed over the records equals Used(), because a payload is located by adding up
 * the records before it. Open must succeed before packets are accepted.
 */
#include "ClassLibrary/Network/Kwdp/KWDPInputRing.h"

#include <cstring>
#include <new>

namespace ZKNWD {

bool KWDPInputRing::Open(zk_uint32 size) {
    if (m_ring.empty()) {
        try {
            // One byte more than asked for, because one byte is left unused: m_read == m_write
            // then means empty and cannot also mean full. Open(10) allocates 11 bytes, of which 10
            // can be filled.
            m_ring.assign(static_cast<std::size_t>(size) + 1, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    Clear();
    return true;
}

void KWDPInputRing::Clear() {
    m_records.clear();
    m_read = 0;
    m_write = 0;
    m_readOffset = 0;
    // Numbering goes back to 0, so a caller that starts at another number has to set it after Open
    // or Clear.
    m_nextExpected = 0;
    m_closedByChannel = false;
}

bool KWDPInputRing::EvictLatestAfter(zk_uint16 sequence, zk_uint16* evicted) {
    zk_int32 latest = -1;
    zk_uint32 latestDistance = 0;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        // Numbers wrap at 4096, so they are ranked by distance ahead of m_nextExpected and not by
        // value. With 0xFFE expected, 0xFFF is at distance 1 and 0x001 at distance 3, so 0x001 is
        // the later one.
        const zk_uint32 distance = (m_records[i].sequence - m_nextExpected) & 0x0FFFu;
        if (latest < 0 || distance > latestDistance) {
            latest = static_cast<zk_int32>(i);
            latestDistance = distance;
        }
    }
    // With 0x001 stored at distance 3, an arriving 0x000 (distance 2) evicts it. An equal distance
    // gives false, so a packet is not evicted in favour of its own number.
    if (latest < 0 || ((sequence - m_nextExpected) & 0x0FFFu) >= latestDistance) {
        return false;
    }
    // The next packet to read may be partly read already; it is never the latest of several.
    if (m_records[static_cast<std::size_t>(latest)].sequence == m_nextExpected && m_readOffset != 0) {
        return false;
    }
    *evicted = m_records[static_cast<std::size_t>(latest)].sequence;
    RemoveFromMiddle(latest);
    return true;
}

zk_uint32 KWDPInputRing::Used() const {
    const zk_uint32 capacity = static_cast<zk_uint32>(m_ring.size());
    // Adding the capacity first keeps the unsigned subtraction from wrapping below zero: with 11
    // ring bytes, m_read 9 and m_write 2, the result is (2 + 11 - 9) % 11 = 4.
    return capacity == 0 ? 0 : (m_write + capacity - m_read) % capacity;
}

zk_uint32 KWDPInputRing::GetFreeBytes() const {
    return m_ring.empty() ? 0 : static_cast<zk_uint32>(m_ring.size()) - Used() - 1;
}

void KWDPInputRing::CopyIn(zk_uint32 position, const zk_uint8* in, zk_uint32 count) {
    if (count == 0) {
        return;
    }
    const std::size_t capacity = m_ring.size();
    const std::size_t start = position % capacity;
    const std::size_t first = count < capacity - start ? count : capacity - start;
    std::memcpy(&m_ring[start], in, first);
    if (count > first) {
        std::memcpy(&m_ring[0], in + first, count - first);
    }
}

void KWDPInputRing::CopyOut(zk_uint32 offset, zk_uint8* out, zk_uint32 count) const {
    if (count == 0) {
        return;
    }
    const std::size_t capacity = m_ring.size();
    const std::size_t start = (static_cast<std::size_t>(m_read) + offset) % capacity;
    const std::size_t first = count < capacity - start ? count : capacity - start;
    std::memcpy(out, &m_ring[start], first);
    if (count > first) {
        std::memcpy(out + first, &m_ring[0], count - first);
    }
}

void KWDPInputRing::Move(zk_uint32 to, zk_uint32 from, zk_uint32 count) {
    // Offsets from the read position stay below the capacity, so each names one ring byte; the
    // bytes go in pieces that lie in one run at both ends, in the order that never overwrites a
    // byte before it has moved (at most three pieces around the ring's end).
    const std::size_t capacity = m_ring.size();
    if (to < from) {
        for (std::size_t done = 0; done < count;) {
            const std::size_t source = (static_cast<std::size_t>(m_read) + from + done) % capacity;
            const std::size_t target = (static_cast<std::size_t>(m_read) + to + done) % capacity;
            std::size_t piece = count - done;
            if (piece > capacity - source) piece = capacity - source;
            if (piece > capacity - target) piece = capacity - target;
            // Source and target may overlap inside a piece, which memmove allows and memcpy does
            // not.
            std::memmove(&m_ring[target], &m_ring[source], piece);
            done += piece;
        }
    } else if (to > from) {
        for (std::size_t left = count; left > 0;) {
            // One past the last byte still to move, at each end (the ring's end for position 0).
            std::size_t sourceEnd = (static_cast<std::size_t>(m_read) + from + left) % capacity;
            std::size_t targetEnd = (static_cast<std::size_t>(m_read) + to + left) % capacity;
            if (sourceEnd == 0) sourceEnd = capacity;
            if (targetEnd == 0) targetEnd = capacity;
            std::size_t piece = left;
            if (piece > sourceEnd) piece = sourceEnd;
            if (piece > targetEnd) piece = targetEnd;
            std::memmove(&m_ring[targetEnd - piece], &m_ring[sourceEnd - piece], piece);
            left -= piece;
        }
    }
}

zk_uint32 KWDPInputRing::PushPacket(zk_uint16 sequence, bool moreFragments, const zk_uint8* payload, zk_uint32 size) {
    if (m_ring.empty() || (size != 0 && payload == nullptr)) {
        return 0;
    }
    // Computed in 64 bits so that a size near the 32-bit limit cannot wrap to a small need and
    // pass the check.
    const zk_uint64 need = static_cast<zk_uint64>(size) + 4;
    if (GetFreeBytes() < need) {
        return 0;
    }
    // The number is cut to 12 bits to match m_nextExpected, which Find compares for equality.
    // Adding the record before m_write moves also means that a throwing push_back leaves the ring
    // position unchanged.
    m_records.push_back(Record{static_cast<zk_uint16>(sequence & 0x0FFF), moreFragments, size});
    const zk_uint8 length[4] = {static_cast<zk_uint8>(size), static_cast<zk_uint8>(size >> 8),
                                static_cast<zk_uint8>(size >> 16), static_cast<zk_uint8>(size >> 24)};
    CopyIn(m_write, length, 4);
    CopyIn((m_write + 4) % static_cast<zk_uint32>(m_ring.size()), payload, size);
    m_write = static_cast<zk_uint32>((m_write + need) % m_ring.size());
    return size;
}

zk_int32 KWDPInputRing::Find(zk_uint16 sequence) const {
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].sequence == sequence) {
            return static_cast<zk_int32>(i);
        }
    }
    return -1;
}

zk_uint32 KWDPInputRing::OffsetOf(zk_int32 index) const {
    zk_uint32 offset = 0;
    for (zk_int32 i = 0; i < index; ++i) {
        offset += m_records[static_cast<std::size_t>(i)].size + 4;
    }
    return offset;
}

// Walks from the record at index through consecutive numbers until one without the more flag,
// adding up payload sizes. Records 4095 (more, 100 bytes) and 0 (last, 50 bytes) give 150; a gap
// in the numbers gives false and leaves total untouched. The index must be valid.
bool KWDPInputRing::MessageCompleteFrom(zk_int32 index, zk_uint32* total) const {
    zk_uint32 sum = 0;
    zk_uint16 sequence = m_records[static_cast<std::size_t>(index)].sequence;
    // A message cannot span more packets than are stored, which bounds the walk.
    for (std::size_t steps = 0; steps < m_records.size(); ++steps) {
        const zk_int32 at = Find(sequence);
        if (at < 0) {
            return false;
        }
        const Record& record = m_records[static_cast<std::size_t>(at)];
        sum += record.size;
        if (!record.more) {
            *total = sum;
            return true;
        }
        sequence = static_cast<zk_uint16>((sequence + 1) & 0x0FFF);
    }
    return false;
}

bool KWDPInputRing::IsMessageReady() const {
    const zk_int32 index = Find(m_nextExpected);
    if (index < 0) {
        return false;
    }
    zk_uint32 total = 0;
    // A nonzero read offset means that Read already found this message complete and stopped inside
    // its packet, so the walk is skipped.
    return m_readOffset != 0 || MessageCompleteFrom(index, &total);
}

zk_uint32 KWDPInputRing::GetRemainingSize() const {
    const zk_int32 index = Find(m_nextExpected);
    if (index < 0) {
        return 0;
    }
    zk_uint32 total = 0;
    if (!MessageCompleteFrom(index, &total)) {
        return 0;
    }
    // Packets read to the end are already gone from the records, so just the offset in the current
    // one is subtracted: 20 bytes read of a last 50-byte packet leave 30.
    return total - m_readOffset;
}

// Removes a packet by advancing m_read. With stored sizes 10 and 6, removing the second moves the
// first one's 14 bytes from offset 0 to offset 10, then m_read advances by 10 and the first packet
// is again at offset 0.
void KWDPInputRing::RemovePacket(zk_int32 index) {
    const zk_uint32 capacity = static_cast<zk_uint32>(m_ring.size());
    const zk_uint32 before = OffsetOf(index);
    const zk_uint32 span = m_records[static_cast<std::size_t>(index)].size + 4;
    // Packets stored ahead of this one (later numbers that arrived earlier) move forward over it,
    // so the ring stays contiguous from the read position.
    Move(span, 0, before);
    m_read = (m_read + span) % capacity;
    m_records.erase(m_records.begin() + index);
}

// Removes a packet by pulling m_write back, which leaves m_read and the packets before it in
// place. With sizes 10, 6 and 2, removing the middle one moves 6 bytes from offset 24 to 14, and
// m_write goes back by 10.
void KWDPInputRing::RemoveFromMiddle(zk_int32 index) {
    // Packets stored after this one move back over it, so the ring stays contiguous up to the
    // write position.
    const zk_uint32 capacity = static_cast<zk_uint32>(m_ring.size());
    const zk_uint32 start = OffsetOf(index);
    const zk_uint32 span = m_records[static_cast<std::size_t>(index)].size + 4;
    const zk_uint32 used = Used();
    if (start + span < used) {
        Move(start, start + span, used - start - span);
    }
    m_write = (m_write + capacity - span) % capacity;
    m_records.erase(m_records.begin() + index);
}

// Takes as many packets of one message as fit. For fragments of 100 and 50 bytes and a size of
// 120, the first is copied and removed, 20 bytes of the second follow and m_readOffset becomes 20;
// the next call delivers the remaining 30 and ends the message.
zk_uint32 KWDPInputRing::Read(void* buffer, zk_uint32 size) {
    zk_uint8* out = static_cast<zk_uint8*>(buffer);
    zk_uint32 total = 0;
    bool continuation = false;
    for (;;) {
        const zk_int32 index = Find(m_nextExpected);
        if (index < 0) {
            return total;
        }
        // Copied by value, because RemovePacket erases the element and record.more is still needed
        // afterwards.
        const Record record = m_records[static_cast<std::size_t>(index)];
        // A message is not started until its last fragment is stored, so a caller does not receive
        // the beginning of one with a gap in it.
        if (!continuation && m_readOffset == 0 && record.more) {
            zk_uint32 messageSize = 0;
            if (!MessageCompleteFrom(index, &messageSize)) {
                return 0;
            }
        }
        const zk_uint32 remaining = record.size - m_readOffset;
        const zk_uint32 want = size - total;
        const zk_uint32 payloadOffset = OffsetOf(index) + 4 + m_readOffset;
        // Strictly less: a read of exactly the remaining size goes on to remove the packet, and an
        // empty packet is removed even when size is 0.
        if (want < remaining) {
            if (out != nullptr) {
                CopyOut(payloadOffset, out + total, want);
            }
            m_readOffset += want;
            return total + want;
        }
        if (out != nullptr) {
            CopyOut(payloadOffset, out + total, remaining);
        }
        total += remaining;
        RemovePacket(index);
        m_readOffset = 0;
        m_nextExpected = static_cast<zk_uint16>((m_nextExpected + 1) & 0x0FFF);
        if (!record.more) {
            return total;
        }
        continuation = true;
    }
}

}  // namespace ZKNWD
