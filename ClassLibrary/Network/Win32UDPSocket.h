// The class library's multi-channel UDP socket: one system datagram socket, one channel per
// remote peer, each with an input stream of the peer's datagrams and an output stream whose
// packets become the datagrams sent to it.
#pragma once

#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Network/UDPByteRing.h"
#include "ClassLibrary/Network/UDPSocketBase.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKNWD {

class IOStreamFactory;

// Channels open on their own for datagrams from new peers (when the event callback accepts
// them) and by Connect; a channel's index never changes and a released one is reused, last freed
// first. The owner drives the socket with Update (or Wait and Poll); events are raised from there
// with the main lock held. Any thread may call it: the main lock serialises the socket, the
// stream lock guards the channel table while it changes and while stream references are taken,
// the wake lock the wake event. Channels, streams and rings live on the allocator given; the
// update allocates nothing once the channels exist. An optional crypto listener runs every
// datagram through two queues carved from rings.
class Win32UDPSocket : public UDPSocketBase {
public:
    enum Flag : zk_uint16 {
        kFlagShuttingDown = 0x1,
        kFlagListenerOwned = 0x2,
        kFlagSendBlocked = 0x4,
        kFlagReceiveBlocked = 0x8,
        kFlagBound = 0x10,
        kFlagUnreachableCountsAsSent = 0x20,  // option 34
        kFlagAnnouncePending = 0x40,
        kFlagAnnounceAtOnce = 0x80,  // option 52
        kFlagCreated = 0x100,
        kFlagGrowChannels = 0x200,  // option 50
        kFlagBroken = 0x400,
    };
    enum Option : zk_uint32 {
        kOptionMaxMessageSize = 14,
        kOptionRetryBudget = 33,
        kOptionUnreachableCountsAsSent = 34,
        kOptionInputCapacity = 35,
        kOptionOutputCapacity = 36,
        kOptionAlwaysOne = 46,
        kOptionPrecreatedChannels = 49,
        kOptionGrowChannels = 50,
        kOptionRecreateAttempts = 51,
        kOptionAnnounceAtOnce = 52,
    };

    // The factory is owned and destroyed with the socket.
    Win32UDPSocket(ZKKR::ZKAllocator* allocator, IOStreamFactory* factory);
    ~Win32UDPSocket() override;

    bool Bind(zk_uint32 address, zk_uint16 port) override;
    zk_int32 Connect(zk_uint32 address, zk_uint16 port) override;
    bool Disconnect(zk_int32 index) override;
    bool IsConnected(zk_int32 index) override;
    bool Update() override;
    bool Poll() override;
    bool Wait(zk_int32 milliseconds) override;
    bool Wake() override;
    ZKIO::ZKInputStream* GetInputStream(zk_int32 index) override;
    ZKIO::ZKOutputStream* GetOutputStream(zk_int32 index) override;
    ZKIO::ZKInputStream* AcquireInputStream(zk_int32 index) override;
    bool ReleaseInputStream(zk_int32 index) override;
    ZKIO::ZKOutputStream* AcquireOutputStream(zk_int32 index) override;
    bool ReleaseOutputStream(zk_int32 index) override;
    void SetEventListener(ZKNW::ZKSocketEventListener* listener, bool owned) override;
    void SetEventCallback(ZKNW::ZKSocketEventCallback callback) override;
    bool GetOption(zk_uint32 id, void* value, zk_uint32* size) override;
    bool SetOption(zk_uint32 id, const void* value, zk_uint32* size) override;
    zk_uint32 GetRemoteAddress(zk_int32 index) override;
    zk_uint16 GetRemotePort(zk_int32 index) override;
    zk_uint16 GetRemotePortHigh(zk_int32) override { return 0; }
    zk_uint32 GetLocalAddress(zk_int32 index) override;
    zk_uint16 GetLocalPort(zk_int32 index) override;
    zk_uint16 GetLocalPortHigh(zk_int32) override { return 0; }
    zk_uint32 GetProtocolId() override { return ZKNW::kProtocolUdp; }
    zk_uint32 GetTypeFlags() override { return ZKNW::kSocketFlagsDatagram; }
    bool GetChannelStatistics(zk_int32, ZKNW::ZKSocketChannelStatistics*) override { return false; }
    const ZKNW::ZKSocketChannelStatistics* GetChannelStatisticsRecord(zk_int32) override { return nullptr; }
    bool SetCryptoListener(ZKNW::ZKSocketCryptoListener* listener, zk_uint32 mode, zk_uint32 sendRingBytes,
                           zk_uint32 receiveRingBytes, zk_uint32 overhead) override;
    void RemoveCryptoListener() override;
    void SetUserData(zk_uint32 value) override;
    bool SetChannelUserData(zk_int32 index, zk_uint32 value) override;
    zk_uint32 GetUserData() override;
    zk_uint32 GetChannelUserData(zk_int32 index) override;
    zk_int32 GetOpenChannelCount() override;

    UDPChannel* CreateChannel(zk_int32 index) override;
    void OnDatagramFromNewPeer(const plat::winsock::sockaddr_in& peer, const zk_uint8* data, zk_uint32 size) override;
    void DeliverToChannel(zk_int32 index, const zk_uint8* data, zk_uint32 size) override;
    bool SendChannelPacket(UDPChannel* channel, zk_int32 index) override;
    bool SetMaxMessageSize(zk_uint32 bytes) override;
    const plat::winsock::sockaddr_in* GetLocalSockAddr() override { return &m_local; }
    bool AddressEquals(const plat::winsock::sockaddr_in& a, const plat::winsock::sockaddr_in& b) override;
    zk_uint32 GetAddressValue(const plat::winsock::sockaddr_in& address) override;
    zk_uint16 GetAddressPort(const plat::winsock::sockaddr_in& address) override;
    zk_uint16 GetAddressPortHigh() override { return 0; }
    void ReleaseChannel(zk_int32 index) override;
    zk_uint64 AddressKey(const plat::winsock::sockaddr_in& address) override;
    zk_int32 SendTo(const zk_uint8* data, zk_uint32 size, const plat::winsock::sockaddr_in& peer) override;

    // The channel at that index (tests and the sockets built on this one); null when none.
    UDPChannel* GetChannel(zk_int32 index);
    zk_uint16 GetFlags() const { return m_flags; }
    zk_uint32 GetMaxMessageSize() const { return m_maxMessage; }
    plat::winsock::SOCKET GetSystemSocket() const { return m_socket; }

    struct QueueRecord;

private:
    struct SavedOption {
        zk_uint32 id;
        std::vector<zk_uint8> value;
    };
    struct Queue {
        QueueRecord* head = nullptr;
        QueueRecord* tail = nullptr;
    };

    bool EnsureSocket();
    void FailSocket();
    bool Recreate();
    bool ApplySystemOption(zk_uint32 id, const void* value, zk_uint32 size);
    bool SaveOption(zk_uint32 id, const void* value, zk_uint32 size);
    // False on a failing wait; *error the Winsock error.
    bool WaitOnce(zk_int32 milliseconds, zk_int32* error);
    bool WaitWithRecreate(zk_int32 milliseconds, zk_int32* error);
    bool Process();
    void Announce();
    void Receive();
    bool ReceiveOnce(bool* stop, plat::winsock::sockaddr_in* source, zk_int32* error);
    void Dispatch(const plat::winsock::sockaddr_in& peer, const zk_uint8* data, zk_uint32 size);
    void AcceptAndDeliver(const plat::winsock::sockaddr_in& peer, const zk_uint8* data, zk_uint32 size, bool report);
    zk_int32 OpenChannelForPeer(const plat::winsock::sockaddr_in& peer);
    bool PrecreateChannels();
    void SendChannels();
    zk_int32 SendOnce(const zk_uint8* data, zk_uint32 size, const plat::winsock::sockaddr_in& peer, zk_int32* error);
    // True when the peer's channel was dropped (or never existed).
    bool Unreachable(zk_int32 index, zk_int32 error);
    void DropChannelWithError(zk_int32 index, zk_uint64 result);
    void FailAllChannels(const plat::winsock::sockaddr_in* culprit, zk_int32 error);
    void CloseAllChannels();
    void CloseSocket();
    void DestroyChannels();
    zk_int32 FindPeer(const plat::winsock::sockaddr_in& peer);
    bool ValidIndex(zk_int32 index) const;
    bool HasCallback() const { return m_callback != nullptr || m_listener != nullptr; }
    zk_int32 Emit(zk_uint32 type, zk_int32 index, const plat::winsock::sockaddr_in* peer, const void* data,
                  zk_uint32 size, zk_uint64 result);
    void DropListener();
    zk_uint32 Overhead() const { return m_crypto != nullptr ? m_overhead : 0; }
    zk_uint32 MaxPayload() const;

    // Crypto queues.
    bool QueueForEncryption(UDPChannel* channel, const zk_uint8* data, zk_uint32 size, zk_uint8 first);
    bool QueueForDecryption(const plat::winsock::sockaddr_in& peer, zk_int32 index, const zk_uint8* data,
                            zk_uint32 size, zk_uint8 first);
    void ProcessSendQueue();
    void ProcessReceiveQueue();
    void CompleteReceived(QueueRecord* record);
    zk_uint8* OutputOf(const QueueRecord* record, zk_uint32* capacity) const;
    void FreeFinished(Queue& queue, UDPByteRing& records, UDPByteRing& outputs);
    bool ReceiveQueueHolds(const plat::winsock::sockaddr_in& peer) const;
    void ClearQueues();

    ZKKR::ZKAllocator* m_allocator;
    std::vector<UDPChannel*> m_channels;
    std::map<zk_uint64, zk_int32> m_peers;
    std::vector<zk_int32> m_free;
    std::vector<zk_int32> m_work[2];
    ZKKR::ZKPlainLightMutex m_mainLock;
    ZKKR::ZKPlainLightMutex m_streamLock;
    ZKKR::ZKPlainLightMutex m_wakeLock;
    zk_uint8* m_buffer = nullptr;
    zk_uint32 m_bufferSize = 0;
    zk_uint32 m_maxMessage = 0;
    ZKNW::ZKSocketEventListener* m_listener = nullptr;
    ZKNW::ZKSocketEventCallback m_callback = nullptr;
    zk_uint32 m_userData = 0;
    zk_int16 m_retryBudget = 0;
    zk_uint16 m_flags = kFlagUnreachableCountsAsSent | kFlagGrowChannels;
    zk_int32 m_precreated = 0;
    zk_uint32 m_inputCapacity = 0;
    zk_uint32 m_outputCapacity = 0;
    zk_int32 m_recreateAttempts = 1;
    IOStreamFactory* m_factory;
    ZKNW::ZKSocketCryptoListener* m_crypto = nullptr;
    zk_uint32 m_cryptoMode = 0;
    UDPByteRing m_sendRecords;
    UDPByteRing m_receiveRecords;
    UDPByteRing m_sendOutputs;
    UDPByteRing m_receiveOutputs;
    zk_uint32 m_sendRingBytes = 0;
    zk_uint32 m_receiveRingBytes = 0;
    zk_uint32 m_overhead = 0;
    Queue m_sendQueue;
    Queue m_receiveQueue;

    plat::winsock::sockaddr_in m_local{};
    plat::winsock::SOCKET m_socket = plat::winsock::INVALID_SOCKET;
    plat::winsock::WSAEVENT m_socketEvent = plat::winsock::WSA_INVALID_EVENT;
    plat::winsock::WSAEVENT m_wakeEvent = plat::winsock::WSA_INVALID_EVENT;
    std::vector<SavedOption> m_savedOptions;
};

}  // namespace ZKNWD
