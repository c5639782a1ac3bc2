/*
 * Gives a channel's input and output rings the form of byte streams and gates each access by the
 * stream's state. A stream is opened, then bound to a channel; from there reads and writes go
 * straight to the rings, while received datagrams pass through PushDatagram to the channel. The
 * input side works out its state from a flag and its ring, whereas the output side stores it.
 */
#include "ClassLibrary/Network/Kwdp/KWDPStream.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Network/Kwdp/KWDPChannel.h"
#include "ClassLibrary/Network/Kwdp/KWDPPacket.h"

namespace ZKNWD {

KWDPInputStream* KWDPInputStream::New(ZKKR::ZKAllocator* allocator) {
    void* block = ZKKR::HeapNew(sizeof(KWDPInputStream), alignof(KWDPInputStream), allocator);
    return block != nullptr ? ::new (block) KWDPInputStream(allocator) : nullptr;
}

void KWDPInputStream::DeleteSelf() {
    ZKKR::DeleteObject(this, m_allocator);
}

// A stream closed by its channel still counts as open for Read, Skip and IsOpen, so bytes already
// in the ring can be fetched; only PushDatagram insists on kOpen.
KWDPInputStream::State KWDPInputStream::GetState() const {
    if (!m_open) return kClosed;
    return m_ring.IsClosedByChannel() ? kClosedByChannel : kOpen;
}

zk_int32 KWDPInputStream::Read(void* buffer, zk_uint32 size) {
    if (!m_open || buffer == nullptr) return 0;
    return static_cast<zk_int32>(m_ring.Read(buffer, size));
}

zk_uint32 KWDPInputStream::GetRemainingSize() {
    return m_open ? m_ring.GetRemainingSize() : 0;
}

zk_uint64 KWDPInputStream::Skip(zk_uint64 count) {
    if (!m_open) return 0;
    // Clamped because the ring takes a 32-bit size: a plain cast would turn 0x100000005 into 5.
    // The return value tells how much was really skipped.
    const zk_uint32 size = count > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<zk_uint32>(count);
    return m_ring.Read(nullptr, size);
}

void KWDPInputStream::Close() {
    m_open = false;
    m_channel = nullptr;
    m_ring.Clear();
}

zk_int64 KWDPInputStream::Open(zk_uint32 size) {
    // Cleared ahead of both checks, so every Open, even a refused one, needs a new Bind before
    // PushDatagram accepts anything.
    m_channel = nullptr;
    if (m_open) return KWDPPacket::MakeResult(kKWDPStreamAlreadyOpen);
    if (!m_ring.Open(size)) return KWDPPacket::MakeResult(kKWDPOutOfMemory);
    m_open = true;
    return 0;
}

zk_uint32 KWDPInputStream::PushDatagram(const zk_uint8* data, zk_uint32 length, bool* readable) {
    *readable = false;
    // The length test must precede the prefix tests, which read two bytes. At least one byte has
    // to follow the prefix, so a 3-byte datagram hands 1 byte to the channel.
    if (GetState() != kOpen || m_channel == nullptr || data == nullptr || length <= 2 ||
        data[0] != KWDPPacket::kPrefix0 || data[1] != KWDPPacket::kPrefix1) {
        return 0;
    }
    return m_channel->Receive(data + 2, length - 2, readable);
}

KWDPOutputStream* KWDPOutputStream::New(ZKKR::ZKAllocator* allocator) {
    void* block = ZKKR::HeapNew(sizeof(KWDPOutputStream), alignof(KWDPOutputStream), allocator);
    return block != nullptr ? ::new (block) KWDPOutputStream(allocator) : nullptr;
}

void KWDPOutputStream::DeleteSelf() {
    ZKKR::DeleteObject(this, m_allocator);
}

zk_uint32 KWDPOutputStream::Write(const void* buffer, zk_uint32 size) {
    if (m_state != kOpen || m_channel == nullptr) return 0;
    return m_ring.Write(buffer, size);
}

zk_uint32 KWDPOutputStream::GetWritableSize() {
    return m_state == kOpen && m_channel != nullptr ? m_ring.GetWritableSize() : 0;
}

void KWDPOutputStream::Close() {
    // Only writing stops here: unlike the input side's Close, the ring and the channel binding
    // stay, so bytes already written are kept until Reset.
    if (m_state != kClosed) m_state = kClosedByOwner;
}

void KWDPOutputStream::Flush() {
    // Flushing still works after the owner's Close, so the last message can be ended then.
    if (m_state == kClosed) return;
    m_ring.Flush();
}

bool KWDPOutputStream::Open(zk_uint32 size, zk_uint32 packetSize) {
    // A stream closed by its owner also returns true here but goes on refusing writes; only Reset
    // makes it ready for a real opening.
    if (m_state != kClosed) return true;
    if (!m_ring.Open(size, packetSize)) return false;
    m_state = kOpen;
    return true;
}

void KWDPOutputStream::Reset() {
    m_ring.Reset();
    m_channel = nullptr;
    m_state = kClosed;
}

}  // namespace ZKNWD
