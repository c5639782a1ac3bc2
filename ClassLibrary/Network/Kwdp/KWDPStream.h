// The application's view of a reliable datagram channel: a byte stream with message boundaries
// (the bytes written between two flushes arrive as one message) over the channel's rings, which
// are the protocol's packet store at the same time. Both streams are reference counted: the
// channel holds one reference and every stream handed out adds one. Each stream lives on the
// allocator its socket names and goes back to it when its last reference drops.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/IO/ZKPseudoAsyncInputStream.h"
#include "ClassLibrary/IO/ZKPseudoAsyncOutputStream.h"
#include "ClassLibrary/Network/Kwdp/KWDPInputRing.h"
#include "ClassLibrary/Network/Kwdp/KWDPOutputRing.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKNWD {

class KWDPChannel;

class KWDPInputStream : public ZKIO::ZKPseudoAsyncInputStream, public ZKUT::ZKReferenceCountObject {
public:
    enum State : zk_uint8 { kClosed = 0, kClosedByChannel = 1, kOpen = 2 };

    // On the allocator given; null when it refuses. Unref to 0 gives the memory back to it.
    static KWDPInputStream* New(ZKKR::ZKAllocator* allocator);
    void DeleteSelf() override;

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    // Whole messages in order; a short read continues the same message next time. 0 while no
    // complete message is there or the stream is not open.
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    bool HasMoreData() override { return GetRemainingSize() != 0; }
    zk_uint32 GetRemainingSize() override;
    zk_uint64 Skip(zk_uint64 count) override;
    void Close() override;
    bool IsOpen() override { return GetState() != kClosed; }

    // The result: 0, 0x80000003 (already open) or 0x80000001 (no memory); the ring is kept on
    // later openings whatever size they ask for.
    zk_int64 Open(zk_uint32 size);
    void Bind(KWDPChannel* channel) { m_channel = channel; }
    // A received datagram, prefix included, for the bound channel; 0 when refused.
    zk_uint32 PushDatagram(const zk_uint8* data, zk_uint32 length, bool* readable);
    State GetState() const;
    KWDPInputRing& GetRing() { return m_ring; }

    ~KWDPInputStream() override = default;

private:
    explicit KWDPInputStream(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

    ZKKR::ZKAllocator* m_allocator;
    KWDPInputRing m_ring;
    KWDPChannel* m_channel = nullptr;
    bool m_open = false;
};

class KWDPOutputStream : public ZKIO::ZKPseudoAsyncOutputStream, public ZKUT::ZKReferenceCountObject {
public:
    enum State : zk_uint8 { kClosed = 0, kClosedByOwner = 1, kOpen = 2 };

    static KWDPOutputStream* New(ZKKR::ZKAllocator* allocator);
    void DeleteSelf() override;

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    // All or nothing: size when every byte was taken, else 0 and nothing written.
    zk_uint32 Write(const void* buffer, zk_uint32 size) override;
    // The bytes a Write can take now (the stream's written-size slot).
    zk_uint32 GetWritableSize() override;
    zk_uint32 GetWrittenSize() { return GetWritableSize(); }
    void Close() override;
    // Ends the current message.
    void Flush() override;
    bool IsOpen() override { return m_state == kOpen; }

    // A no-op unless closed; false when the ring cannot be allocated.
    bool Open(zk_uint32 size, zk_uint32 packetSize);
    void Bind(KWDPChannel* channel) { m_channel = channel; }
    void Reset();
    State GetState() const { return m_state; }
    KWDPOutputRing& GetRing() { return m_ring; }

    ~KWDPOutputStream() override = default;

private:
    explicit KWDPOutputStream(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

    ZKKR::ZKAllocator* m_allocator;
    KWDPOutputRing m_ring;
    KWDPChannel* m_channel = nullptr;
    State m_state = kClosed;
};

}  // namespace ZKNWD
