/*
 * Moves whole messages between a session member and Steam, one class for each direction. Outgoing
 * data passes straight through: Write puts the port in front of the message and sends the packet
 * before it returns, so Configure and then SetDestination must come first. Incoming data is
 * stored: Push appends a 4-byte length and the message to a ring, and Read takes them out again
 * through RemainingLocked, which keeps the unread rest of the current message in m_remaining. That
 * count and the ring's read position must move together, which is why both are changed only under
 * the stream's mutex.
 */
#include "ApplicationLibrary/Tessaline2/Source/SteamSocketStream.h"

#include <cstring>

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/SteamRingBuffer.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Platform/Steam/SteamNetworking.h"

namespace ZKJTD {

namespace SteamSocketStreamDetail {

// Bytes taken by the port in front of each message; 1198 bytes of payload plus these 2 give the
// 1200-byte packet.
constexpr zk_uint32 kPacketHeader = 2;
// The largest packet of an unreliable channel, built on the stack.
constexpr zk_uint32 kUnreliablePacket = SteamSocketOutputStream::kUnreliablePayload + kPacketHeader;

// One of the two bits in 0x24 is enough: options 0x04 or 0x20 are reliable, 0x03 is not.
bool IsReliable(const JTDataType& type) { return (type.options & SteamSocketOutputStream::kReliableOptions) != 0; }

// Written byte by byte, so the order does not depend on the machine: port 0x1234 becomes 0x34,
// 0x12.
void PutPort(zk_uint8* packet, zk_uint16 port) {
    packet[0] = static_cast<zk_uint8>(port & 0xFF);
    packet[1] = static_cast<zk_uint8>(port >> 8);
}

// Widened before the shift, since shifting a 32-bit value by 32 is undefined. 0x80011019 becomes
// 0x8001101900000000, which cannot be confused with the 0 of a successful Push.
zk_uint64 PushError(zk_uint32 code) { return zk_uint64(code) << 32; }

}  // namespace SteamSocketStreamDetail

SteamSocketOutputStream::SteamSocketOutputStream()
    : m_destination(0), m_type(), m_maxPayload(0), m_sendBuffer(nullptr) {}

SteamSocketOutputStream::~SteamSocketOutputStream() {
    ZKKR::ScopedLock lock(m_lock);
    m_destination = 0;
    if (m_sendBuffer != nullptr) ZKKR::HeapDelete(m_sendBuffer, GetLibraryAllocator());
    m_sendBuffer = nullptr;
    m_maxPayload = 0;
}

// The members change only after the checks and the allocation have succeeded, so a refused call
// leaves an earlier configuration working.
bool SteamSocketOutputStream::Configure(const JTDataType& type) {
    ZKKR::ScopedLock lock(m_lock);
    if (SteamSocketStreamDetail::IsReliable(type)) {
        const zk_uint32 size = type.sendSize;
        if (size > kReliablePayloadLimit) {
            Log(ZKJT::LOG_LEVEL_ERROR, u"送信ストリームのバッファサイズが大きすぎます。1MBまで。port=%d size=%d",
                static_cast<zk_int32>(type.port), static_cast<zk_int32>(size));
            return false;
        }
        ZKKR::ZKAllocator* allocator = GetLibraryAllocator();
        // The header is added on top of the payload size, so Write can build port and message in
        // one block without a second check.
        void* block = allocator != nullptr ? allocator->Allocate(zk_size_t(size) + SteamSocketStreamDetail::kPacketHeader)
                                           : nullptr;
        if (block == nullptr) {
            LogOutOfMemory(__FILE__, __LINE__);
            return false;
        }
        // A second Configure replaces the buffer rather than leaking it.
        if (m_sendBuffer != nullptr) ZKKR::HeapDelete(m_sendBuffer, allocator);
        m_sendBuffer = static_cast<zk_uint8*>(block);
        m_maxPayload = size;
    } else {
        m_maxPayload = kUnreliablePayload;
    }
    m_type = type;
    return true;
}

bool SteamSocketOutputStream::SetDestination(zk_uint64 steamId) {
    ZKKR::ScopedLock lock(m_lock);
    // A maximum payload of 0 is the mark of a stream that is not configured; Write tests the same
    // value.
    if (m_maxPayload == 0) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"送信バッファが未初期化のため、送信ストリーム初期化失敗。");
        return false;
    }
    m_destination = steamId;
    return true;
}

// Buffer and type stay, so the stream can be given another destination without a new Configure.
void SteamSocketOutputStream::ClearDestination() {
    ZKKR::ScopedLock lock(m_lock);
    m_destination = 0;
}

// The limit for a single message, not the free space of a queue: it does not shrink as messages
// are written.
zk_uint32 SteamSocketOutputStream::GetWritableSize() {
    ZKKR::ScopedLock lock(m_lock);
    return m_maxPayload;
}

zk_uint32 SteamSocketOutputStream::Write(const void* data, zk_uint32 size) {
    ZKKR::ScopedLock lock(m_lock);
    if (m_maxPayload == 0) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"無効な送信ストリームに書き込もうとしました。port=%d size=%d",
            static_cast<zk_int32>(m_type.port), static_cast<zk_int32>(size));
        return 0;
    }
    // Too long a message is refused, never cut or split. This check also bounds the copy below,
    // for the stack packet as well as for the send buffer.
    if (size > m_maxPayload) return 0;
    // Null data is accepted for an empty message, which goes out as the two port bytes alone.
    if (size != 0 && data == nullptr) return 0;
    const bool reliable = SteamSocketStreamDetail::IsReliable(m_type);
    zk_uint8 local[SteamSocketStreamDetail::kUnreliablePacket];
    // The send buffer is shared by all writers, so the lock has to be held from filling it until
    // the send call returns.
    zk_uint8* packet = reliable ? m_sendBuffer : local;
    if (packet == nullptr) return 0;
    SteamSocketStreamDetail::PutPort(packet, m_type.port);
    if (size != 0) std::memcpy(packet + SteamSocketStreamDetail::kPacketHeader, data, size);
    ISteamNetworking* networking = SteamNetworking();
    // Both kinds of packet use Steam channel 0; only the port bytes tell the channels apart.
    const bool sent = networking != nullptr &&
                      networking->SendP2PPacket(CSteamID(m_destination), packet,
                                                size + SteamSocketStreamDetail::kPacketHeader,
                                                reliable ? k_EP2PSendReliable : k_EP2PSendUnreliable, 0);
    if (!sent) {
        Log(ZKJT::LOG_LEVEL_WARNING,
            reliable ? u"P2P送信失敗。dst=0x%I64x port=%d size=%d Type=Reliable"
                     : u"P2P送信失敗。dst=0x%I64x port=%d size=%d Type=Unreliable",
            m_destination, static_cast<zk_int32>(m_type.port), static_cast<zk_int32>(size));
        return 0;
    }
    return size;
}

void SteamSocketOutputStream::DeleteSelf() {
    // Logged first, because the object must not be touched after the next line.
    Log(ZKJT::LOG_LEVEL_DEBUG, u"SteamSocketOutputStreamを削除。ptr=0x%p", static_cast<void*>(this));
    ZKKR::DeleteObject(this, GetLibraryAllocator());
}

SteamSocketInputStream::SteamSocketInputStream(ZKKR::ZKAllocator* runtimeHeap)
    : m_ring(nullptr), m_remaining(0), m_runtimeHeap(runtimeHeap != nullptr ? runtimeHeap : ZKKR::GetFallbackHeap()) {}

SteamSocketInputStream::~SteamSocketInputStream() {
    ZKKR::ScopedLock lock(m_lock);
    m_remaining = 0;
    DestroyRing(m_ring);
    m_ring = nullptr;
}

// Gives back a ring that is ready for use or null; an object whose storage could not be had is
// deleted here, so the caller has nothing to clean up.
SteamRingBuffer* SteamSocketInputStream::CreateRing(zk_uint32 size, bool* objectFailed) {
    SteamRingBuffer* ring = new (m_runtimeHeap) SteamRingBuffer();
    *objectFailed = ring == nullptr;
    if (ring == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"ランタイムメモリ不足です。allocateSize=%d", 20);
        return nullptr;
    }
    if (!ring->Initialize(m_runtimeHeap, size)) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"ランタイムメモリ不足です。allocateSize=%d", static_cast<zk_int32>(size));
        ZKKR::DeleteObject(ring, m_runtimeHeap);
        return nullptr;
    }
    return ring;
}

// Accepts null, for a stream destroyed before Initialize. The caller must replace or clear its own
// pointer afterwards.
void SteamSocketInputStream::DestroyRing(SteamRingBuffer* ring) {
    if (ring == nullptr) return;
    ring->Clear();
    ring->Release();
    ZKKR::DeleteObject(ring, m_runtimeHeap);
}

bool SteamSocketInputStream::Initialize(zk_uint32 ringSize) {
    ZKKR::ScopedLock lock(m_lock);
    // A later call keeps the existing ring and its messages, and its ringSize is ignored.
    if (m_ring != nullptr) return true;
    bool objectFailed = false;
    m_ring = CreateRing(ringSize, &objectFailed);
    return m_ring != nullptr;
}

bool SteamSocketInputStream::Open() {
    ZKKR::ScopedLock lock(m_lock);
    if (m_ring == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"受信バッファが未初期化のため、受信ストリーム初期化失敗。");
        return false;
    }
    m_ring->Clear();
    // A message half read from the previous peer would otherwise be read on from the emptied ring.
    m_remaining = 0;
    return true;
}

void SteamSocketInputStream::Reset() {
    ZKKR::ScopedLock lock(m_lock);
    if (m_ring != nullptr) m_ring->Clear();
    m_remaining = 0;
}

zk_uint64 SteamSocketInputStream::Push(const void* data, zk_uint32 size) {
    ZKKR::ScopedLock lock(m_lock);
    if (m_ring == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR,
            u"初期化していないのに受信ストリームに書き込もうとしました。ロジックエラーかもしれません。とりあえず切断します。");
        return SteamSocketStreamDetail::PushError(kErrorNotInitialized);
    }
    // Counted in 64 bits, so a huge size cannot wrap: 0xFFFFFFFF + 4 stays 0x100000003 instead of
    // becoming 3.
    const zk_uint64 needed = zk_uint64(size) + 4;
    // Doubles until the message and its length fit. With an empty ring of 1000 bytes and a message
    // of 3000, 3004 are needed, so it grows to 2000 and then to 4000.
    while (m_ring->GetFreeSize() < needed) {
        const zk_uint32 oldSize = m_ring->GetSize();
        if (oldSize >= kRingLimit) {
            Log(ZKJT::LOG_LEVEL_ERROR,
                u"受信バッファが一杯ですが既に限界まで拡張済みです。切断します。bufSize=%d msgSize=%d",
                static_cast<zk_int32>(oldSize), static_cast<zk_int32>(size));
            return SteamSocketStreamDetail::PushError(kErrorRingAtLimit);
        }
        // A ring of size 0 would never double; it grows to 1 and doubles from there.
        zk_uint64 newSize = oldSize == 0 ? 1 : zk_uint64(oldSize) * 2;
        // The last step may be less than a doubling: 0xC00000 would become 0x1800000 and is held
        // at 0x1400000.
        if (newSize > kRingLimit) newSize = kRingLimit;
        Log(ZKJT::LOG_LEVEL_WARNING,
            u"受信バッファ(SteamSocketInputStream)が一杯です。ランタイムメモリを使って大きく確保し直します。oldSize=%d newSize=%d msgSize=%d",
            static_cast<zk_int32>(oldSize), static_cast<zk_int32>(newSize), static_cast<zk_int32>(size));
        bool objectFailed = false;
        SteamRingBuffer* grown = CreateRing(static_cast<zk_uint32>(newSize), &objectFailed);
        // The old ring is still in place with its messages; only the new message is not stored.
        if (grown == nullptr) return SteamSocketStreamDetail::PushError(kErrorNoMemory);
        // Copied before the old ring is destroyed. m_remaining stays as it is, so a message read
        // in part can be read on from the new ring.
        grown->CopyFrom(*m_ring);
        DestroyRing(m_ring);
        m_ring = grown;
        Log(ZKJT::LOG_LEVEL_INFO, u"受信バッファを確保し直しました。oldSize=%d newSize=%d msgSize=%d",
            static_cast<zk_int32>(oldSize), static_cast<zk_int32>(newSize), static_cast<zk_int32>(size));
    }
    // Length and message are placed behind the tail first and then taken in by a single advance,
    // so the ring never holds one without the other. A 5-byte message uses 9 bytes.
    m_ring->WriteAtTail(&size, 4, 0);
    if (size != 0) m_ring->WriteAtTail(data, size, 4);
    m_ring->AdvanceWrite(size + 4);
    return 0;
}

// The caller must hold m_lock. Asking for the size can consume data: when no message is current,
// the next length is taken out of the ring.
zk_uint32 SteamSocketInputStream::RemainingLocked() {
    if (m_ring == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"初期化していないのに受信ストリームから読み出そうとしました。ロジックエラーかもしれません。");
        return 0;
    }
    // Within a message the ring's next bytes are payload and must not be read as a length.
    if (m_remaining != 0) return m_remaining;
    const zk_uint32 used = m_ring->GetUsedSize();
    if (used < 4) return 0;
    zk_uint32 length = 0;
    m_ring->ReadAt(&length, 4, 0);
    // Tested before the length is consumed, so the read position does not move on failure.
    if (zk_uint64(length) + 4 > used) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"The size of saved packet is smaller than it should be. Logical error.");
        return 0;
    }
    m_ring->AdvanceRead(4);
    m_remaining = length;
    return length;
}

zk_uint32 SteamSocketInputStream::GetRemainingSize() {
    ZKKR::ScopedLock lock(m_lock);
    return RemainingLocked();
}

zk_int32 SteamSocketInputStream::Read(void* buffer, zk_uint32 size) {
    ZKKR::ScopedLock lock(m_lock);
    const zk_uint32 remaining = RemainingLocked();
    if (remaining == 0) return 0;
    // A read stops at the end of its message. Reading 10 bytes with a size of 4 gives 4, 4 and 2,
    // and the next call starts the following message.
    const zk_uint32 count = size < remaining ? size : remaining;
    if (count == 0 || buffer == nullptr) return 0;
    m_ring->ReadAt(buffer, count, 0);
    m_ring->AdvanceRead(count);
    m_remaining -= count;
    return static_cast<zk_int32>(count);
}

// Locked even for this query, because Push may be replacing the ring.
zk_uint32 SteamSocketInputStream::GetRingSize() const {
    ZKKR::ScopedLock lock(m_lock);
    return m_ring != nullptr ? m_ring->GetSize() : 0;
}

void SteamSocketInputStream::DeleteSelf() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"SteamSocketInputStreamを削除。ptr=0x%p", static_cast<void*>(this));
    ZKKR::DeleteObject(this, GetLibraryAllocator());
}

}  // namespace ZKJTD
