// The class library's reliable-datagram socket: the protocol engine of this folder, one engine per
// channel of a multi-channel UDP socket, behind the class library's socket interface.
//
// The online client has the other copy of this socket, CSNWD::KWDPSocket
// (Belko/common/src/Communication/CSNWD/KWDPSocket.h), on a plain datagram socket with its own
// receive and send loops and cipher hook. Both run the same engine and share their send passes,
// timers and option values through KWDPSocketSteps. Their option numbers differ: the maximum
// datagram size is 14 in both and no-FIN close is 53 here against 51 there; every other protocol
// option is one higher here (the receive buffer 35 against 34, through the channel count 49
// against 48).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Network/Kwdp/KWDPChannel.h"
#include "ClassLibrary/Network/Kwdp/KWDPPacket.h"
#include "ClassLibrary/Network/Kwdp/KWDPSocketFactory.h"
#include "ClassLibrary/Network/Kwdp/KWDPSocketSteps.h"
#include "ClassLibrary/Network/Kwdp/KWDPTimeWaitList.h"
#include "ClassLibrary/Network/ZKSocket.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKNWD {

class KWDPInputStream;
class KWDPOutputStream;
class Win32UDPSocket;

// The KWDP socket is the UDP socket's event listener: the UDP socket finds peers, keeps their
// channels and carries the datagrams; this socket runs the protocol on each channel index the UDP
// socket hands out. Every public operation holds the socket lock, so any thread may call it; the
// streams lock themselves. Update is the UDP socket's update, the timers and the send step, and
// the UDP socket's update again. A full input ring evicts stored packets with later sequence
// numbers than an arriving one. Shutdown ends in state 3 only once the UDP socket has closed its
// channels. Crypto listeners are not offered on this socket.
class KWDPSocket : public ZKNW::ZKSocket,
                   public ZKNW::ZKSocketEventListener,
                   private KWDPChannelHost,
                   private KWDPSendHost,
                   private KWDPLock {
public:
    // Option numbers (one higher than the online client's, no-FIN close two higher); others go to
    // the UDP socket.
    enum Option : zk_uint32 {
        kOptionMaxDatagram = 14,
        kOptionReceiveBuffer = 35,
        kOptionSendBuffer = 36,
        kOptionConnectTimeout = 37,
        kOptionInitialRto = 38,
        kOptionMaxRto = 39,
        kOptionRetransmitLimit = 40,
        kOptionKeepAlive = 41,
        kOptionIdleTimeout = 42,
        kOptionDelayedAck = 47,
        kOptionStatistics = 48,
        kOptionChannelCount = 49,
        kOptionNoFinClose = 53,
    };
    enum SocketState : zk_uint16 {
        kOpen = kKWDPSocketOpen,
        kClosingAll = kKWDPSocketClosingAll,
        kAllClosed = kKWDPSocketAllClosed,
        kShutDown = kKWDPSocketShutDown,
    };

    // On the allocator given (the network service's), with its own UDP socket there.
    static KWDPSocket* Create(ZKKR::ZKAllocator* allocator);
    ~KWDPSocket() override;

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
    zk_uint32 GetTypeFlags() override;
    bool GetChannelStatistics(zk_int32 index, ZKNW::ZKSocketChannelStatistics* out) override;
    const ZKNW::ZKSocketChannelStatistics* GetChannelStatisticsRecord(zk_int32 index) override;
    bool SetCryptoListener(ZKNW::ZKSocketCryptoListener*, zk_uint32, zk_uint32, zk_uint32, zk_uint32) override;
    void RemoveCryptoListener() override {}
    void SetUserData(zk_uint32 value) override;
    bool SetChannelUserData(zk_int32 index, zk_uint32 value) override;
    zk_uint32 GetUserData() override;
    zk_uint32 GetChannelUserData(zk_int32 index) override;
    zk_int32 GetOpenChannelCount() override;

    // The UDP socket's events.
    zk_int32 OnSocketEvent(ZKNW::ZKSocket* socket, ZKNW::ZKSocketEvent* event) override;

    zk_uint16 GetSocketState();
    KWDPChannel* GetChannel(zk_int32 index);
    KWDPSequenceGenerator& GetSequenceGenerator() { return m_generator; }
    Win32UDPSocket* GetUDPSocket() { return m_udp; }

private:
    struct Slot {
        KWDPChannel* channel = nullptr;
        KWDPInputStream* input = nullptr;
        KWDPOutputStream* output = nullptr;
        bool refused = false;
        // Set up for a request and not yet handed it: a refused channel reads that one request.
        bool fresh = false;
        ZKNW::ZKSocketChannelStatistics snapshot{};
    };
    struct Accepting {
        zk_uint32 address = 0;
        zk_uint16 port = 0;
        bool refuse = false;
        bool active = false;
    };

    static const KWDPOptionNumbers kOptionNumbers;

    KWDPSocket(ZKKR::ZKAllocator* allocator, Win32UDPSocket* udp);

    // KWDPChannelHost
    zk_uint64 GetNowMs() override;
    const KWDPOptions& GetOptions() override { return m_options; }
    zk_uint16 TakeInitialSequence(zk_uint32 address, zk_uint16 port) override;
    void OnChannelEvent(zk_int32 channel, zk_uint32 kind, zk_int64 result, const zk_uint8* data,
                        zk_uint32 length) override;
    // KWDPSendHost: the send passes write each datagram into its UDP channel's output stream.
    KWDPChannel* GetReadyChannel(zk_int32 index) override;
    KWDPSendOutcome SendNextDatagram(zk_int32 index, KWDPChannel& channel) override;
    void OnOutputDrained(zk_int32 index, KWDPChannel& channel) override;
    // KWDPLock: the socket lock, which every operation holds already.
    void Lock() override { m_lock.Lock(ZKKR::kSyncInfinite); }
    void Unlock() override { m_lock.Unlock(); }

    bool Live(zk_int32 index) const;
    bool SetUpChannel(zk_int32 index, zk_uint32 address, zk_uint16 port, bool active);
    void DestroySlot(Slot& slot);
    void Drain(zk_int32 index);
    void SendStep();
    void RunTimers();
    void RetireChannel(zk_int32 index);
    bool HasCallback() const { return m_callback != nullptr || m_listener != nullptr; }
    zk_int32 Emit(zk_uint32 type, zk_int32 index, zk_uint32 address, zk_uint16 port, zk_int64 result,
                  const void* data, zk_uint32 size);
    void DropListener();
    zk_uint32 PacketSize() const { return m_options.maxDatagramSize; }

    ZKKR::ZKAllocator* m_allocator;
    Win32UDPSocket* m_udp;
    ZKKR::ZKPlainLightMutex m_lock;
    std::vector<Slot> m_slots;
    zk_uint16 m_state = kShutDown;
    KWDPOptions m_options;
    ZKNW::ZKSocketEventListener* m_listener = nullptr;
    bool m_listenerOwned = false;
    ZKNW::ZKSocketEventCallback m_callback = nullptr;
    Accepting m_accepting;
    bool m_inUdpCall = false;
    KWDPTimeWaitList m_timeWait;
    KWDPSequenceGenerator m_generator;
    zk_uint32 m_userData = 0;
    std::vector<zk_uint8> m_scratch;
};

}  // namespace ZKNWD
