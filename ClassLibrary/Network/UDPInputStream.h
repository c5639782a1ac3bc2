// The input stream of a UDP channel: the peer's datagrams in arrival order, read one at a time.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/IO/ZKPseudoAsyncInputStream.h"
#include "ClassLibrary/Network/UDPByteRing.h"

namespace ZKNWD {

// The socket's thread pushes datagrams while a reader on another thread consumes them; every
// operation runs under the stream's own mutex. A read never crosses into the next datagram. The
// ring (one size word and the payload per datagram) is built once and kept across peers.
// Reference counted: the last Unref destroys it and frees it to the heap that holds it.
class UDPInputStream : public ZKIO::ZKPseudoAsyncInputStream, public ZKUT::ZKReferenceCountObject {
public:
    enum State : zk_int32 { kClosed = 0, kClosing = 1, kOpen = 2 };

    explicit UDPInputStream(ZKKR::ZKAllocator* allocator);
    ~UDPInputStream() override;
    void DeleteSelf() override;

    void SetError(zk_int32 code) override { m_error = code; }
    zk_int32 GetError() override { return m_error; }
    // -1 when closed; else at most the rest of the current datagram.
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    bool HasMoreData() override { return GetRemainingSize() != 0; }
    // The rest of the current datagram, taking the next stored one when it is used up.
    zk_uint32 GetRemainingSize() override;
    zk_uint64 Skip(zk_uint64 count) override;
    // Stored bytes stay until the next Open.
    void Close() override;
    bool IsOpen() override;

    // 0, or 0x80000003 in the high word when not closed, 0x80000001 when the ring cannot be built.
    virtual zk_uint64 Open(zk_uint32 capacity);
    // Stores one datagram whole (after checking and stripping the UDP header when header
    // checking is on) when the stream is open and it fits; answers the bytes stored and sets
    // *stored for a non-empty one.
    virtual zk_uint32 PushDatagram(const void* data, zk_uint32 size, bool* stored);

    // No more datagrams are stored; stored ones stay readable.
    void MarkClosing();
    bool Reserve(zk_uint32 capacity);
    void Lock() { m_mutex.Lock(ZKKR::kSyncInfinite); }
    void Unlock() { m_mutex.Unlock(); }
    void SetHeaderCheck(bool on) { m_headerCheck = on ? 1 : 0; }
    zk_int32 GetState() const { return m_state; }

protected:
    zk_uint32 RemainingLocked();

    ZKKR::ZKAllocator* m_allocator;
    ZKKR::ZKPlainLightMutex m_mutex;
    UDPByteRing m_ring;
    zk_int32 m_state = kClosed;
    zk_uint32 m_remaining = 0;
    zk_uint8 m_headerCheck = 1;
    zk_int32 m_error = 0;
};

// Gives back one reference to a datagram input stream; a null stream is ignored.
void ReleaseInputStream(UDPInputStream* stream);

}  // namespace ZKNWD
