// The output stream of a UDP channel: written bytes collected into packets, each one datagram.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/IO/ZKPseudoAsyncOutputStream.h"
#include "ClassLibrary/Network/UDPByteRing.h"

namespace ZKNWD {

// What GetPacket hands the socket: the packet's bytes (in the ring, or a copy when they wrap)
// and whether it is the stream's first packet since it was reset.
struct UDPPacket {
    zk_uint8 firstPacket;
    const zk_uint8* data;
};

// The ring holds one entry per packet: a 32-bit little-endian length (counting the two header
// bytes) and the packet, whose first two bytes are room for the UDP header; the last entry is the
// packet being filled. A write is all or nothing and never makes a packet longer than the
// maximum payload; Flush ends the packet. The user's thread writes while the socket's thread
// takes packets; every operation runs under the stream's own mutex. Reference counted as the
// input stream.
class UDPOutputStream : public ZKIO::ZKPseudoAsyncOutputStream, public ZKUT::ZKReferenceCountObject {
public:
    enum State : zk_int32 { kClosed = 0, kClosing = 1, kOpen = 2 };
    static constexpr zk_uint32 kFlagWriteHeader = 1;

    explicit UDPOutputStream(ZKKR::ZKAllocator* allocator);
    ~UDPOutputStream() override;
    void DeleteSelf() override;

    void SetError(zk_int32 code) override { m_error = code; }
    zk_int32 GetError() override { return m_error; }
    // size, or 0 when the stream is not open or the bytes do not fit the packet or the ring.
    zk_uint32 Write(const void* data, zk_uint32 size) override;
    zk_uint32 GetWritableSize() override;
    // Nothing more can be written; complete packets can still be taken.
    void Close() override;
    // Ends the packet being filled when it holds bytes.
    void Flush() override;
    bool IsOpen() override;

    // 0, or 0x80000003 in the high word when not closed, 0x80000001 when the ring cannot be built.
    virtual zk_uint64 Open(zk_uint32 capacity);
    virtual bool HasPacket();
    // The length of the first complete packet, 0 when there is none.
    virtual zk_uint32 PeekPacketSize();
    // The first complete packet with the UDP header written into it; bytes that wrap the ring's
    // end are copied into scratch (left null when scratch is missing or too small).
    virtual void GetPacket(UDPPacket* packet, void* scratch, zk_uint32 scratchSize);
    virtual void ConsumePacket();
    // Empty and closed, the next packet first again.
    virtual void Reset();

    void SetMaxPayload(zk_uint32 bytes);
    void ClearFirstPacketFlag();
    bool Reserve(zk_uint32 capacity);
    void Lock() { m_mutex.Lock(ZKKR::kSyncInfinite); }
    void Unlock() { m_mutex.Unlock(); }
    void SetHeaderWriting(bool on);
    zk_int32 GetState();

protected:
    zk_uint32 HeaderBytes() const;
    zk_uint32 PeekLocked();
    void StartPacket();
    void RewriteLength();

    ZKKR::ZKAllocator* m_allocator;
    ZKKR::ZKPlainLightMutex m_mutex;
    UDPByteRing m_ring;
    zk_int32 m_state = kClosed;
    zk_uint32 m_boundary = 0;
    zk_uint32 m_packetLength = 0;
    zk_uint32 m_maxPayload = 0;
    zk_uint32 m_flags = kFlagWriteHeader;
    zk_uint8 m_packetReady = 0;
    zk_uint8 m_firstPacket = 1;
    zk_int32 m_error = 0;
};

// Ends the packet being filled (even when other references still hold the stream), then gives
// back one reference; a null stream is ignored.
void FlushAndReleaseOutputStream(UDPOutputStream* stream);

}  // namespace ZKNWD
