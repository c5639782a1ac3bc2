// The reliable datagram socket's per-datagram cipher hook: every received datagram is decrypted
// and every datagram to send is encrypted through a queue per direction, so that a cipher can
// finish a datagram later (pending) without holding back the ones queued after it. The socket
// owns one hook and serialises every call to it.
#pragma once

#include <cstddef>
#include <deque>

#include "Belko/common/src/Communication/CSNW/CSSocket.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/Kernel/Winsock.h"

namespace CSNWD {

// What the hook hands back to the socket that owns it.
class KWDPCryptoHost {
public:
    virtual ~KWDPCryptoHost() {}
    // A decrypted datagram: for its channel (the stored index when still that peer's, else by the
    // peer map), or, flagged first, the opening datagram of a new peer.
    virtual void DeliverDecrypted(const plat::winsock::sockaddr_in& peer, zk_int32 channel, zk_uint8* data,
                                  zk_uint32 length, bool firstDatagram) = 0;
    // An encrypted datagram to send; false when it did not leave (would block or failed), so it is
    // tried again at the next step.
    virtual bool SendEncrypted(const plat::winsock::sockaddr_in& peer, const zk_uint8* data, zk_uint32 length) = 0;
    // The cipher asked for the peer's channel to be closed.
    virtual void ClosePeerChannel(const plat::winsock::sockaddr_in& peer, zk_int32 channel) = 0;
};

// Space in one direction's region: entries taken at the write end, returned in order from the
// front; an entry never straddles the end of the region.
class KWDPCryptoRing {
public:
    KWDPCryptoRing() = default;
    KWDPCryptoRing(const KWDPCryptoRing&) = delete;
    KWDPCryptoRing& operator=(const KWDPCryptoRing&) = delete;
    ~KWDPCryptoRing();
    // size + 1 bytes on the client allocator; false when it refuses.
    bool Allocate(zk_uint32 size);
    void Release();
    // Null when the bytes do not fit.
    zk_uint8* Take(zk_uint32 bytes);
    // Returns the oldest taken slice.
    void GiveBackFront();
    // Undoes the newest Take.
    void GiveBackNewest();
    bool IsAllocated() const { return m_region != nullptr; }
    zk_uint32 GetCapacity() const { return m_capacity; }

private:
    struct Slice {
        zk_uint32 offset;
        zk_uint32 size;
    };
    zk_uint8* m_region = nullptr;
    zk_uint32 m_capacity = 0;
    zk_uint32 m_write = 0;
    zk_uint32 m_read = 0;
    std::deque<Slice> m_slices;
};

class KWDPCryptoHook {
public:
    // Queue space one entry takes besides its datagram.
    static constexpr zk_uint32 kEntryHeaderSize = 48;
    enum Status : zk_int32 { kDone = 0, kPending = 1, kDrop = 2, kDropAndClose = 3 };

    KWDPCryptoHook() = default;
    KWDPCryptoHook(const KWDPCryptoHook&) = delete;
    KWDPCryptoHook& operator=(const KWDPCryptoHook&) = delete;
    ~KWDPCryptoHook() { RemoveCryptoListener(); }

    // True without changing anything when a listener is set already. Mode 0 ciphers in place,
    // mode 1 into per-direction output pools, mode 2 into the socket's datagram buffer (see
    // SetDatagramBuffer). False, with the hook removed, when a region cannot be allocated.
    bool SetCryptoListener(CSNW::CSSocketCryptoListener* listener, zk_uint32 mode, zk_uint32 sendQueueSize,
                           zk_uint32 receiveQueueSize, zk_uint32 overhead);
    // Drops every queued entry unprocessed and frees the regions; the overhead returns to 0.
    void RemoveCryptoListener();
    bool IsSet() const { return m_listener != nullptr; }
    CSNW::CSSocketCryptoListener* GetListener() const { return m_listener; }
    zk_uint32 GetMode() const { return m_mode; }
    zk_uint32 GetOverhead() const { return m_overhead; }
    // Mode 2's output: the socket's datagram buffer, given again whenever the socket reallocates it.
    // Results still held in the old buffer are dropped.
    void SetDatagramBuffer(zk_uint8* buffer, zk_uint32 size);

    // Copies the received datagram in and decrypts it at once; false when the queue has no room
    // (the datagram is dropped).
    bool QueueReceived(const plat::winsock::sockaddr_in& peer, zk_int32 channel, const zk_uint8* data,
                       zk_uint32 length, bool firstDatagram);
    // A datagram of that peer waits in the receive queue.
    bool HasReceivedFrom(const plat::winsock::sockaddr_in& peer) const;
    void ServiceReceiveQueue(KWDPCryptoHost& host);

    // Copies a datagram to send in; false when the queue is full (the channel's turn ends).
    bool QueueSend(const plat::winsock::sockaddr_in& peer, zk_int32 channel, const zk_uint8* data, zk_uint32 length,
                   bool firstDatagram);
    void ServiceSendQueue(KWDPCryptoHost& host);

    size_t GetReceiveQueueLength() const { return m_receive.size(); }
    size_t GetSendQueueLength() const { return m_send.size(); }

private:
    struct Entry {
        plat::winsock::sockaddr_in peer;
        zk_int32 channel;
        zk_uint8* data;
        zk_uint32 length;
        zk_uint8* output;
        zk_uint32 capacity;
        zk_uint32 outputLength;
        zk_int32 status;
        bool firstDatagram;
        bool finished;
        bool pooled;
    };

    void Decrypt(Entry& entry);
    void Encrypt(Entry& entry);
    // Mode 2: points the entry at the datagram buffer as it is now; false (dropped) without one.
    bool FollowDatagramBuffer(Entry& entry);
    bool PlaceEntry(Entry* entry, zk_uint8* slot, KWDPCryptoRing& pool, const plat::winsock::sockaddr_in& peer,
                    zk_int32 channel, const zk_uint8* data, zk_uint32 length, bool firstDatagram, zk_uint32 extra);
    // Frees the finished entries at the front; stops at the first that is not.
    void FreeFinished(std::deque<Entry>& queue, KWDPCryptoRing& ring, KWDPCryptoRing& pool);

    CSNW::CSSocketCryptoListener* m_listener = nullptr;
    zk_uint32 m_mode = 0;
    zk_uint32 m_overhead = 0;
    zk_uint8* m_datagramBuffer = nullptr;
    zk_uint32 m_datagramBufferSize = 0;
    KWDPCryptoRing m_sendRing;
    KWDPCryptoRing m_receiveRing;
    KWDPCryptoRing m_sendPool;
    KWDPCryptoRing m_receivePool;
    std::deque<Entry> m_send;
    std::deque<Entry> m_receive;
};

}  // namespace CSNWD
