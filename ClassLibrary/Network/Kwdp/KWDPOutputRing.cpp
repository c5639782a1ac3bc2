/*
 * Cuts written bytes into numbered packets inside a byte ring and keeps them until they are
 * acknowledged. Write fills the current packet through Append and starts another when it is full;
 * Flush marks the last one and closes it. A sender then takes packets with PeekUnsent and
 * PacketBytes and advances with MarkSent, and DropAcknowledged frees them from the front. Offsets
 * count from m_read, so dropping packets must also lower m_currentOffset and m_sentOffset. Write
 * needs both Open and SetSendingEnabled first, while control packets need just Open.
 */
#include "ClassLibrary/Network/Kwdp/KWDPOutputRing.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Network/Kwdp/KWDPPacket.h"

namespace ZKNWD {

bool KWDPOutputRing::Open(zk_uint32 size, zk_uint32 packetSize) {
    if (packetSize <= KWDPPacket::kHeaderSize) {
        return false;
    }
    if (m_ring.empty()) {
        try {
            m_ring.assign(static_cast<std::size_t>(size) + 1, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    if (m_linear.size() < packetSize) {
        try {
            m_linear.assign(packetSize, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    // The next sequence number and the sending flag are left as they are, so values set before
    // Open survive it; Reset clears both.
    m_read = m_write = m_currentOffset = m_currentLength = 0;
    m_sentOffset = m_peakUsed = m_windowNeed = 0;
    m_heldBack = false;
    m_packetSize = packetSize;
    m_hasHeader = false;
    // Must be false before BeginPacket, which otherwise takes its early return for an empty packet
    // and reserves no length word in the emptied ring.
    m_begun = false;
    m_open = true;
    BeginPacket();
    return true;
}

zk_uint32 KWDPOutputRing::Used() const {
    const zk_uint32 capacity = static_cast<zk_uint32>(m_ring.size());
    return capacity == 0 ? 0 : (m_write + capacity - m_read) % capacity;
}

zk_uint32 KWDPOutputRing::GetFreeBytes() const {
    return m_ring.empty() ? 0 : static_cast<zk_uint32>(m_ring.size()) - Used() - 1;
}

zk_uint8 KWDPOutputRing::At(zk_uint32 offset) const {
    return m_ring[(m_read + offset) % m_ring.size()];
}

void KWDPOutputRing::Put(zk_uint32 offset, zk_uint8 value) {
    m_ring[(m_read + offset) % m_ring.size()] = value;
}

void KWDPOutputRing::CopyIn(zk_uint32 offset, const zk_uint8* bytes, zk_uint32 count) {
    if (count == 0) {
        return;
    }
    const std::size_t capacity = m_ring.size();
    const std::size_t start = (static_cast<std::size_t>(m_read) + offset) % capacity;
    const std::size_t first = count < capacity - start ? count : capacity - start;
    std::memcpy(&m_ring[start], bytes, first);
    if (count > first) {
        std::memcpy(&m_ring[0], bytes + first, count - first);
    }
}

void KWDPOutputRing::CopyOut(zk_uint32 offset, zk_uint8* out, zk_uint32 count) const {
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

// The offset must be that of a length word. The word is copied out first because its four bytes
// may lie on both sides of the ring's end.
zk_uint32 KWDPOutputRing::LengthAt(zk_uint32 offset) const {
    zk_uint8 word[kLengthWord];
    CopyOut(offset, word, kLengthWord);
    return static_cast<zk_uint32>(word[0]) | (static_cast<zk_uint32>(word[1]) << 8) |
           (static_cast<zk_uint32>(word[2]) << 16) | (static_cast<zk_uint32>(word[3]) << 24);
}

bool KWDPOutputRing::BeginPacket() {
    if (m_begun && m_currentLength == 0) {
        return true;
    }
    // A full ring leaves the next packet unbegun until acknowledgements free space; writes find
    // no room meanwhile rather than overrunning the ring.
    if (GetFreeBytes() < kLengthWord) {
        // Points behind the last stored packet, so the walks that stop at m_currentOffset still
        // cover every closed packet.
        m_currentOffset = Used();
        m_currentLength = 0;
        m_begun = false;
        return false;
    }
    // Taken before m_write moves, so it is the place of the new length word. While a packet is
    // begun, m_write stays kLengthWord + m_currentLength bytes behind this offset.
    m_currentOffset = Used();
    m_currentLength = 0;
    const zk_uint8 zero[kLengthWord] = {};
    CopyIn(m_currentOffset, zero, kLengthWord);
    m_write = static_cast<zk_uint32>((m_write + kLengthWord) % m_ring.size());
    m_begun = true;
    return true;
}

void KWDPOutputRing::WriteBoundary() {
    const zk_uint8 word[kLengthWord] = {static_cast<zk_uint8>(m_currentLength),
                                        static_cast<zk_uint8>(m_currentLength >> 8),
                                        static_cast<zk_uint8>(m_currentLength >> 16),
                                        static_cast<zk_uint8>(m_currentLength >> 24)};
    CopyIn(m_currentOffset, word, kLengthWord);
}

// Payload or header bytes the current packet can still take. An empty packet also pays for its two
// prefix bytes, and four ring bytes are held back for the next length word. With a packet size of
// 100 and ample ring space, an empty packet has room for 98 bytes, and 93 once the five header
// bytes are in.
zk_uint32 KWDPOutputRing::Room() const {
    if (!m_open || !m_begun) {
        return 0;
    }
    const zk_uint32 overhead = m_currentLength == 0 ? kPrefixSize : 0;
    const zk_uint32 free = GetFreeBytes();
    if (free <= kLengthWord + overhead || m_currentLength + overhead >= m_packetSize) {
        return 0;
    }
    const zk_uint32 inPacket = m_packetSize - m_currentLength;
    const zk_uint32 inRing = free - kLengthWord;
    return (inPacket < inRing ? inPacket : inRing) - overhead;
}

// Adds the room in the open packet to what further packets could carry. Each of those costs its
// datagram plus a length word: with a packet size of 100 the stride is 104, so 250 free bytes hold
// two full packets and a rest of 42, which counts after its header and length word are taken off.
zk_uint32 KWDPOutputRing::WritableCapacity() const {
    if (!m_open) {
        return 0;
    }
    zk_uint32 free = GetFreeBytes();
    zk_uint32 room = 0;
    if (m_hasHeader) {
        room = Room();
        free = free > room + kLengthWord ? free - room - kLengthWord : 0;
    }
    const zk_uint32 stride = m_packetSize + kLengthWord;
    zk_uint32 payload = (free / stride) * (m_packetSize - KWDPPacket::kHeaderSize);
    const zk_uint32 rest = free % stride;
    if (rest > KWDPPacket::kHeaderSize + kLengthWord) {
        payload += rest - KWDPPacket::kHeaderSize - kLengthWord;
    }
    return room + payload;
}

zk_uint32 KWDPOutputRing::GetWritableSize() const {
    return m_sendingEnabled ? WritableCapacity() : 0;
}

// Adds bytes to the current packet or changes nothing; a packet is not split here. The prefix goes
// in with the first bytes, and the length word is rewritten after every addition, so it matches
// the content at any time.
bool KWDPOutputRing::Append(const zk_uint8* bytes, zk_uint32 count) {
    if (!m_open || !m_begun || count == 0) {
        return false;
    }
    const zk_uint32 overhead = m_currentLength == 0 ? kPrefixSize : 0;
    // The extra kLengthWord stays free after the addition, which lets the following BeginPacket
    // succeed even when the ring is otherwise full.
    if (m_currentLength + overhead + count > m_packetSize ||
        static_cast<zk_uint64>(GetFreeBytes()) < static_cast<zk_uint64>(overhead) + count + kLengthWord) {
        return false;
    }
    zk_uint32 at = kLengthWord + m_currentOffset + m_currentLength;
    if (overhead != 0) {
        const zk_uint8 prefix[kPrefixSize] = {};
        CopyIn(at, prefix, kPrefixSize);
        at += overhead;
    }
    CopyIn(at, bytes, count);
    m_currentLength += overhead + count;
    m_write = static_cast<zk_uint32>((m_write + overhead + count) % m_ring.size());
    WriteBoundary();
    return true;
}

zk_uint32 KWDPOutputRing::Write(const void* data, zk_uint32 size) {
    if (!m_open || !m_sendingEnabled || (size != 0 && data == nullptr)) {
        return 0;
    }
    if (!m_begun && !BeginPacket()) {
        return 0;
    }
    const zk_uint32 room = Room();
    const zk_uint32 headerCost = m_hasHeader ? 0 : kHeaderBytes;
    const zk_uint32 roomNow = room > headerCost ? room - headerCost : 0;
    // Data that fits in the current packet is accepted at once; the count over further packets is
    // needed just for larger writes.
    if (size > roomNow && size > WritableCapacity()) {
        return 0;
    }
    const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
    zk_uint32 left = size;
    for (;;) {
        // A write of size 0 gets here too and opens a packet with a header alone, which Flush then
        // closes as an empty message.
        if (!m_hasHeader) {
            // The 12-bit number is stored as its low byte, then its high four bits in the upper
            // half of the next byte: 0xABC becomes 0xBC, 0xA0. The type starts as kKWDPDataMore,
            // so a packet closed because it is full needs no later change.
            const zk_uint8 header[kHeaderBytes] = {static_cast<zk_uint8>(m_nextSequence & 0xFF),
                                                   static_cast<zk_uint8>((m_nextSequence >> 8) << 4), 0,
                                                   kKWDPDataMore, 0};
            if (!Append(header, kHeaderBytes)) {
                break;
            }
            m_hasHeader = true;
            m_nextSequence = KWDPPacket::SequenceAdd(m_nextSequence, 1);
        }
        const zk_uint32 fit = Room();
        const zk_uint32 chunk = left < fit ? left : fit;
        if (chunk != 0) {
            Append(bytes, chunk);
            bytes += chunk;
            left -= chunk;
        }
        // A packet that is exactly full stays open here, so that Flush can still mark it as the
        // last of its message.
        if (left == 0) {
            break;
        }
        // The packet is full: close it and carry on in a new one.
        WriteBoundary();
        m_hasHeader = false;
        // Each new packet takes ring space for its header, so a ring that runs out ends this.
        if (!BeginPacket()) {
            break;
        }
    }
    if (Used() > m_peakUsed) {
        m_peakUsed = Used();
    }
    return size;
}

void KWDPOutputRing::Flush() {
    if (!m_hasHeader) {
        return;
    }
    // Changes the type byte, the fourth of the header, in the ring. It has to happen before the
    // packet is closed, since BeginPacket moves m_currentOffset to the next one.
    Put(m_currentOffset + kLengthWord + kPrefixSize + 3, kKWDPDataLast);
    WriteBoundary();
    m_hasHeader = false;
    BeginPacket();
}

bool KWDPOutputRing::DropAcknowledged(zk_uint16 acknowledged) {
    const zk_uint16 wanted = static_cast<zk_uint16>(acknowledged & 0x0FFF);
    for (zk_uint32 offset = 0; offset < m_currentOffset;) {
        const zk_uint32 length = LengthAt(offset);
        const zk_uint32 header = offset + kLengthWord + kPrefixSize;
        const zk_uint16 sequence = static_cast<zk_uint16>(At(header) | ((At(header + 1) >> 4) << 8));
        // Stepping over the packet before the comparison makes offset the number of bytes to drop
        // on a match. With datagrams of 20 and 30 bytes, acknowledging the second gives 24 + 34 =
        // 58, so the first goes with it.
        offset += kLengthWord + length;
        if (sequence == wanted) {
            m_read = static_cast<zk_uint32>((m_read + offset) % m_ring.size());
            m_currentOffset -= offset;
            // Stops at 0 when packets not yet marked as sent are dropped; a plain subtraction
            // would wrap to a huge offset.
            m_sentOffset = m_sentOffset > offset ? m_sentOffset - offset : 0;
            m_windowNeed = 0;
            // The freed space may now hold the length word that an earlier BeginPacket found no
            // room for.
            if (!m_begun) {
                BeginPacket();
            }
            return true;
        }
    }
    return false;
}

bool KWDPOutputRing::PeekUnsent(zk_uint32* offset, zk_uint32* length) const {
    // Does not advance anything: the same packet is reported until MarkSent is called with its
    // length.
    if (!HasUnsentPacket()) {
        return false;
    }
    *offset = m_sentOffset;
    *length = LengthAt(m_sentOffset);
    return true;
}

// Walks all closed packets from the oldest, sent or not, so a packet already in flight can be
// found again by its number.
bool KWDPOutputRing::FindPacket(zk_uint16 sequence, zk_uint32* offset, zk_uint32* length) const {
    const zk_uint16 wanted = static_cast<zk_uint16>(sequence & 0x0FFF);
    for (zk_uint32 at = 0; at < m_currentOffset;) {
        const zk_uint32 size = LengthAt(at);
        const zk_uint32 header = at + kLengthWord + kPrefixSize;
        if (size >= KWDPPacket::kHeaderSize &&
            static_cast<zk_uint16>(At(header) | ((At(header + 1) >> 4) << 8)) == wanted) {
            *offset = at;
            *length = size;
            return true;
        }
        at += kLengthWord + size;
    }
    return false;
}

zk_uint8* KWDPOutputRing::PacketBytes(zk_uint32 offset, zk_uint32 length) {
    const std::size_t capacity = m_ring.size();
    const std::size_t start = (static_cast<std::size_t>(m_read) + offset + kLengthWord) % capacity;
    // With 101 ring bytes, a 20-byte datagram starting at 90 would end at 110 and is copied.
    // Writes to that copy do not reach the ring, and the next packet that wraps overwrites it, so
    // the pointer should be used up before another call.
    if (start + length <= capacity) {
        return &m_ring[start];
    }
    // A packet never exceeds the packet size, which the linear buffer holds.
    if (length > m_linear.size()) {
        return nullptr;
    }
    CopyOut(offset + kLengthWord, m_linear.data(), length);
    return m_linear.data();
}

bool KWDPOutputRing::WriteControlPacket(zk_uint8 type, const zk_uint8* payload, zk_uint32 size) {
    if (!m_open || m_hasHeader || (!m_begun && !BeginPacket())) {
        return false;
    }
    const zk_uint32 room = Room();
    // Room already leaves out the prefix and the next length word, so when this passes, both
    // Append calls and the BeginPacket below succeed.
    if (room < kHeaderBytes + size) {
        return false;
    }
    const zk_uint8 header[kHeaderBytes] = {static_cast<zk_uint8>(m_nextSequence & 0xFF),
                                           static_cast<zk_uint8>((m_nextSequence >> 8) << 4), 0, type, 0};
    Append(header, kHeaderBytes);
    if (size != 0) {
        Append(payload, size);
    }
    m_nextSequence = KWDPPacket::SequenceAdd(m_nextSequence, 1);
    WriteBoundary();
    BeginPacket();
    if (Used() > m_peakUsed) {
        m_peakUsed = Used();
    }
    return true;
}

// The result is raw ring content: length words are included, as are an unfinished packet and the
// length word of an empty one.
void KWDPOutputRing::CopyContent(std::vector<zk_uint8>* out) const {
    const zk_uint32 used = Used();
    out->resize(used);
    CopyOut(0, out->data(), used);
}

void KWDPOutputRing::Reset() {
    m_read = m_write = m_currentOffset = m_currentLength = 0;
    m_sentOffset = m_peakUsed = m_windowNeed = 0;
    // Unlike Open, this also restarts the numbering. The packet size and both buffers stay, and
    // the ring takes no data until it is opened and sending is enabled again.
    m_nextSequence = 0;
    m_open = m_hasHeader = m_begun = m_sendingEnabled = m_heldBack = false;
}

zk_uint32 KWDPOutputRing::GetClosedPacketCount() const {
    zk_uint32 count = 0;
    for (zk_uint32 offset = 0; offset < m_currentOffset; offset += kLengthWord + LengthAt(offset)) {
        ++count;
    }
    return count;
}

// Packets have different lengths, so the index is reached by walking from the oldest. The length
// word is left out of the copy, and an index past the last closed packet gives false with datagram
// unchanged.
bool KWDPOutputRing::CopyClosedPacket(zk_uint32 index, std::vector<zk_uint8>* datagram) const {
    zk_uint32 offset = 0;
    for (zk_uint32 i = 0; offset < m_currentOffset; ++i) {
        const zk_uint32 length = LengthAt(offset);
        if (i == index) {
            datagram->resize(length);
            CopyOut(offset + kLengthWord, datagram->data(), length);
            return true;
        }
        offset += kLengthWord + length;
    }
    return false;
}

}  // namespace ZKNWD
