#include "ClassLibrary/Network/UDPOutputStream.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Network/UDPHeader.h"
#include "ClassLibrary/Network/ZKSocket.h"

namespace ZKNWD {

namespace UDPOutputStreamDetail {

constexpr const char* kSource = "Source/Common/Udp/UDPOutputStream";

class Guard {
public:
    explicit Guard(UDPOutputStream* stream) : m_stream(stream) { m_stream->Lock(); }
    ~Guard() { m_stream->Unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    UDPOutputStream* m_stream;
};

}  // namespace UDPOutputStreamDetail

UDPOutputStream::UDPOutputStream(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) { m_mutex.Create(); }

UDPOutputStream::~UDPOutputStream() { m_ring.Release(); }

void UDPOutputStream::DeleteSelf() {
    ZKKR::ZKAllocator* heap = ZKKR::GetAllocatorOf(this);
    ZKKR::DeleteObject(this, heap);
}

zk_uint32 UDPOutputStream::HeaderBytes() const {
    return (m_flags & kFlagWriteHeader) != 0 && m_packetLength == 0 ? UDPHeader::kSize : 0;
}

void UDPOutputStream::StartPacket() {
    const zk_uint32 used = m_ring.GetUsed();
    if (zk_uint64(used) < zk_uint64(m_boundary) + m_packetLength)
        ZKKR::Panic(UDPOutputStreamDetail::kSource, 280, "Offset size is smaller than it has to be.");
    // An empty packet being filled stays the one being filled.
    if (used != 0 && m_packetLength == 0) return;
    if (m_ring.GetFree() < 4)
        ZKKR::Panic(UDPOutputStreamDetail::kSource, 290, "Could not allocate memory to write boundary. out of memory.");
    m_boundary = used;
    const zk_uint8 zero[4] = {0, 0, 0, 0};
    m_ring.CopyIn(zero, 4, 0);
    m_ring.AdvanceWrite(4);
    m_packetLength = 0;
}

void UDPOutputStream::RewriteLength() {
    if (zk_uint64(m_ring.GetUsed()) < zk_uint64(m_boundary) + 4)
        ZKKR::Panic(UDPOutputStreamDetail::kSource, 247, "Size of read buffer is smaller than offset to message boundary.");
    m_ring.WriteWord(m_packetLength, m_boundary);
}

zk_uint32 UDPOutputStream::Write(const void* data, zk_uint32 size) {
    UDPOutputStreamDetail::Guard guard(this);
    if (m_state != kOpen || size == 0 || data == nullptr) return 0;
    const zk_uint32 header = HeaderBytes();
    if (zk_uint64(m_packetLength) + size + header > m_maxPayload) return 0;
    if (zk_uint64(m_ring.GetFree()) < zk_uint64(size) + header + 4) return 0;
    if (header != 0) {
        // Room for the header, written when the packet leaves.
        m_ring.AdvanceWrite(header);
        m_packetLength += header;
    }
    m_ring.CopyIn(data, size, 0);
    m_ring.AdvanceWrite(size);
    m_packetLength += size;
    RewriteLength();
    m_lastCount = static_cast<zk_int32>(size);
    return size;
}

zk_uint32 UDPOutputStream::GetWritableSize() {
    UDPOutputStreamDetail::Guard guard(this);
    if (m_state != kOpen) return 0;
    const zk_uint32 header = HeaderBytes();
    const zk_uint32 reserve = header + 4;
    const zk_uint32 free = m_ring.GetFree();
    if (free <= reserve) return 0;
    const zk_uint64 used = zk_uint64(m_packetLength) + header;
    const zk_uint32 payloadRoom = used >= m_maxPayload ? 0 : static_cast<zk_uint32>(m_maxPayload - used);
    const zk_uint32 ringRoom = free - reserve;
    return payloadRoom < ringRoom ? payloadRoom : ringRoom;
}

void UDPOutputStream::Close() {
    UDPOutputStreamDetail::Guard guard(this);
    if (m_state == kOpen) m_state = kClosing;
}

void UDPOutputStream::Flush() {
    UDPOutputStreamDetail::Guard guard(this);
    if (m_state != kOpen) return;
    RewriteLength();
    StartPacket();
    if (m_ring.GetUsed() > 4) m_packetReady = 1;
}

bool UDPOutputStream::IsOpen() {
    UDPOutputStreamDetail::Guard guard(this);
    return m_state == kOpen;
}

zk_int32 UDPOutputStream::GetState() {
    UDPOutputStreamDetail::Guard guard(this);
    return m_state;
}

zk_uint64 UDPOutputStream::Open(zk_uint32 capacity) {
    UDPOutputStreamDetail::Guard guard(this);
    if (m_state != kClosed) return ZKNW::MakeSocketResult(0x80000003u);
    if (!m_ring.IsBuilt() && !m_ring.Build(m_allocator, capacity)) return ZKNW::MakeSocketResult(0x80000001u);
    m_ring.Clear();
    m_boundary = 0;
    m_packetLength = 0;
    m_packetReady = 0;
    StartPacket();
    m_state = kOpen;
    return 0;
}

bool UDPOutputStream::HasPacket() {
    UDPOutputStreamDetail::Guard guard(this);
    return m_packetReady != 0;
}

zk_uint32 UDPOutputStream::PeekLocked() {
    zk_uint32 size = 0;
    if (m_state != kClosed && m_ring.GetUsed() > 4 && m_boundary != 0) size = m_ring.ReadWord(0);
    m_packetReady = size != 0 ? 1 : 0;
    return size;
}

zk_uint32 UDPOutputStream::PeekPacketSize() {
    UDPOutputStreamDetail::Guard guard(this);
    return PeekLocked();
}

void UDPOutputStream::GetPacket(UDPPacket* packet, void* scratch, zk_uint32 scratchSize) {
    UDPOutputStreamDetail::Guard guard(this);
    packet->firstPacket = m_firstPacket;
    packet->data = nullptr;
    const zk_uint32 size = PeekLocked();
    if (size == 0) return;
    if ((m_flags & kFlagWriteHeader) != 0 && size >= UDPHeader::kSize) {
        zk_uint8 header[UDPHeader::kSize];
        UDPHeader().Write(header);
        m_ring.CopyAt(header, UDPHeader::kSize, 4);
    }
    const zk_uint8* inPlace = m_ring.GetContiguous(size, 4);
    if (inPlace != nullptr) {
        packet->data = inPlace;
        return;
    }
    if (scratch == nullptr || scratchSize < size) return;
    m_ring.CopyOut(scratch, size, 4);
    packet->data = static_cast<const zk_uint8*>(scratch);
}

void UDPOutputStream::ConsumePacket() {
    UDPOutputStreamDetail::Guard guard(this);
    if (m_state == kClosed || m_ring.GetUsed() <= 4) return;
    const zk_uint32 size = PeekLocked();
    if (size == 0) return;
    if (m_boundary != 0 && zk_uint64(m_boundary) < zk_uint64(size) + 4)
        ZKKR::Panic(UDPOutputStreamDetail::kSource, 678, "offset to current packet boundary too short.");
    m_ring.AdvanceRead(size + 4);
    m_boundary -= size + 4;
    // The packet being filled is first now: a full one becomes complete.
    if (m_boundary == 0) StartPacket();
    PeekLocked();
}

void UDPOutputStream::Reset() {
    UDPOutputStreamDetail::Guard guard(this);
    if (m_state == kClosed) return;
    m_ring.Clear();
    m_state = kClosed;
    m_boundary = 0;
    m_packetLength = 0;
    m_packetReady = 0;
    m_firstPacket = 1;
}

void UDPOutputStream::SetMaxPayload(zk_uint32 bytes) {
    UDPOutputStreamDetail::Guard guard(this);
    m_maxPayload = bytes;
}

void UDPOutputStream::ClearFirstPacketFlag() {
    UDPOutputStreamDetail::Guard guard(this);
    m_firstPacket = 0;
}

bool UDPOutputStream::Reserve(zk_uint32 capacity) {
    UDPOutputStreamDetail::Guard guard(this);
    return m_ring.IsBuilt() || m_ring.Build(m_allocator, capacity);
}

void UDPOutputStream::SetHeaderWriting(bool on) {
    UDPOutputStreamDetail::Guard guard(this);
    if (on) m_flags |= kFlagWriteHeader;
    else m_flags &= ~kFlagWriteHeader;
}

void FlushAndReleaseOutputStream(UDPOutputStream* stream) {
    if (stream == nullptr) return;
    stream->Flush();
    stream->Unref();
}

}  // namespace ZKNWD
