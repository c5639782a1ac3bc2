// The online client's reliable datagram socket: many channels over one plain datagram socket, a
// channel per remote address and port. It accepts new peers, runs the receive and send loops
// (through the per-datagram cipher hook when one is set), the channels' timers, options, events
// and shutdown. Single-threaded: every call comes from the thread that drives the socket, so the
// channels run without a lock.
//
// The class library has the other copy of this socket, ZKNWD::KWDPSocket
// (ClassLibrary/Network/Kwdp/KWDPSocket.h), on its multi-channel UDP socket, locked. Both run the
// protocol engine of ClassLibrary/Network/Kwdp and share their send passes, timers and option
// values through ZKNWD::KWDPSocketSteps. Their option numbers differ: the maximum datagram size is
// 14 in both and no-FIN close is 51 here against 53 there; every other protocol option is one lower
// here (the receive buffer 34 against 35, through the channel count 48 against 49).
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "Belko/common/src/Communication/CSNW/CSSocket.h"
#include "Belko/common/src/Communication/CSNWD/KWDPCryptoHook.h"
#include "ClassLibrary/Network/Kwdp/KWDPChannel.h"
#include "ClassLibrary/Network/Kwdp/KWDPPacket.h"
#include "ClassLibrary/Network/Kwdp/KWDPSocketSteps.h"
#include "ClassLibrary/Network/Kwdp/KWDPTimeWaitList.h"

namespace ZKNWD {
class KWDPInputStream;
class KWDPOutputStream;
}  // namespace ZKNWD

namespace CSNWD {

class PlainUDPSocketBase;

class KWDPSocket : public CSNW::CSSocket,
                   private ZKNWD::KWDPChannelHost,
                   private ZKNWD::KWDPSendHost,
                   private KWDPCryptoHost {
public:
    // Option numbers this copy handles itself (one lower than the class library's, no-FIN close two
    // lower); others go to the datagram socket.
    enum Option : zk_uint32 {
        kOptionMaxDatagram = 14,
        kOptionReceiveBuffer = 34,
        kOptionSendBuffer = 35,
        kOptionConnectTimeout = 36,
        kOptionInitialRto = 37,
        kOptionMaxRto = 38,
        kOptionRetransmitLimit = 39,
        kOptionKeepAlive = 40,
        kOptionIdleTimeout = 41,
        kOptionDelayedAck = 46,
        kOptionStatistics = 47,
        kOptionChannelCount = 48,
        kOptionNoFinClose = 51,
    };
    enum SocketState : zk_uint16 {
        kOpen = ZKNWD::kKWDPSocketOpen,
        kClosingAll = ZKNWD::kKWDPSocketClosingAll,
        kAllClosed = ZKNWD::kKWDPSocketAllClosed,
        kShutDown = ZKNWD::kKWDPSocketShutDown,
    };
    static constexpr zk_uint32 kDefaultDatagram = 1232;
    static constexpr zk_uint32 kDefaultBuffer = 16384;

    // Over a datagram socket; deleter (when given) destroys it with this socket.
    KWDPSocket(PlainUDPSocketBase* udp, void (*deleter)(PlainUDPSocketBase*));
    ~KWDPSocket() override;
    // On the client allocator, owning the plain socket; null when it refuses.
    static KWDPSocket* New(Win32UDPSocket* udp);

    bool Open() override;
    void Close() override;
    bool IsOpen();
    bool Bind(zk_uint32 address, zk_uint16 port) override;
    bool IsBound();
    zk_int32 Connect(zk_uint32 address, zk_uint16 port) override;
    bool Disconnect(zk_int32 channel) override;
    bool IsConnected(zk_int32 channel);
    bool Update(zk_int32 timeoutMs);
    bool Poll() override;
    bool Wait(zk_uint32 milliseconds) override;
    bool Wake() override;
    ZKIO::ZKInputStream* AcquireInputStream(zk_int32 channel) override;
    bool ReleaseInputStream(zk_int32 channel) override;
    ZKIO::ZKOutputStream* AcquireOutputStream(zk_int32 channel) override;
    bool ReleaseOutputStream(zk_int32 channel) override;
    void SetEventListener(CSNW::CSSocketEventListener* listener, bool owned) override;
    bool GetOption(zk_uint32 number, void* value, zk_uint32* length);
    bool SetOption(zk_uint32 number, const void* value, zk_uint32 length) override;
    bool SetCryptoListener(CSNW::CSSocketCryptoListener* listener, zk_uint32 mode, zk_uint32 sendQueueSize,
                           zk_uint32 receiveQueueSize, zk_uint32 overhead) override;
    void RemoveCryptoListener();

    zk_uint32 GetRemoteAddress(zk_int32 channel);
    zk_uint16 GetRemotePort(zk_int32 channel);
    zk_uint32 GetLocalAddress();
    zk_uint16 GetLocalPort();
    zk_uint32 GetProtocolId() const { return 0x1001; }
    zk_uint32 GetTypeFlags() const { return m_options.noFinClose ? 32u : 4u; }
    bool GetChannelStatistics(zk_int32 channel, ZKNWD::KWDPChannelStatistics* out);
    void SetUserData(zk_uintptr value) { m_userData = value; }
    zk_uintptr GetUserData() const { return m_userData; }
    bool SetChannelUserData(zk_int32 channel, zk_uintptr value);
    zk_uintptr GetChannelUserData(zk_int32 channel);

    zk_uint16 GetSocketState() const { return m_state; }
    const ZKNWD::KWDPOptions& GetSocketOptions() const { return m_options; }
    // The channel engine at that index (tests and diagnostics); null when none.
    ZKNWD::KWDPChannel* GetChannel(zk_int32 channel);
    zk_uint32 GetChannelTableSize() const { return static_cast<zk_uint32>(m_slots.size()); }
    ZKNWD::KWDPSequenceGenerator& GetSequenceGenerator() { return m_generator; }
    ZKNWD::KWDPTimeWaitList& GetTimeWaitList() { return m_timeWait; }

private:
    struct Slot {
        ZKNWD::KWDPChannel* channel;
        ZKNWD::KWDPInputStream* input;
        ZKNWD::KWDPOutputStream* output;
    };
    struct Refusal {
        zk_uint32 address;
        zk_uint16 port;
        zk_int32 index;
    };
    typedef std::pair<zk_uint16, zk_uint32> PeerKey;

    static const ZKNWD::KWDPOptionNumbers kOptionNumbers;

    // KWDPChannelHost
    zk_uint64 GetNowMs() override;
    const ZKNWD::KWDPOptions& GetOptions() override { return m_options; }
    zk_uint16 TakeInitialSequence(zk_uint32 address, zk_uint16 port) override;
    void OnChannelEvent(zk_int32 channel, zk_uint32 kind, zk_int64 result, const zk_uint8* data,
                        zk_uint32 length) override;
    // KWDPSendHost: the send passes hand each datagram to the cipher hook or the datagram socket.
    ZKNWD::KWDPChannel* GetReadyChannel(zk_int32 index) override;
    ZKNWD::KWDPSendOutcome SendNextDatagram(zk_int32 index, ZKNWD::KWDPChannel& channel) override;
    void OnOutputDrained(zk_int32 index, ZKNWD::KWDPChannel& channel) override;
    // KWDPCryptoHost
    void DeliverDecrypted(const plat::winsock::sockaddr_in& peer, zk_int32 channel, zk_uint8* data, zk_uint32 length,
                          bool firstDatagram) override;
    bool SendEncrypted(const plat::winsock::sockaddr_in& peer, const zk_uint8* data, zk_uint32 length) override;
    void ClosePeerChannel(const plat::winsock::sockaddr_in& peer, zk_int32 channel) override;

    zk_int32 Emit(zk_uint32 kind, zk_int32 channel, zk_uint32 address, zk_uint16 port, zk_int64 result,
                  const void* data, zk_uint32 length);
    bool ValidChannel(zk_int32 channel) const;
    // A refused request's channel: nothing of it reaches the application.
    bool IsRefused(zk_int32 channel) const;
    zk_int32 FindPeer(zk_uint32 address, zk_uint16 port) const;
    zk_int32 CreateChannel(zk_uint32 address, zk_uint16 port, bool active);
    void DestroySlot(Slot& slot);
    void Process();
    void ReceiveLoop();
    void Dispatch(zk_uint32 address, zk_uint16 port, const zk_uint8* data, zk_uint32 length, bool decrypted);
    void HandToChannel(zk_int32 index, const zk_uint8* data, zk_uint32 length);
    void SendStep();
    void RetireChannel(zk_int32 index);
    void RunTimers();
    bool AnythingToSend() const;
    // A negative time-out waits for ever.
    bool WaitFor(zk_int32 milliseconds);
    bool AllocateDatagramBuffer(zk_uint32 size);
    zk_uint32 PacketSize() const;
    // Every open channel's packet size: the datagram size less the cipher's overhead.
    void ApplyPacketSize();

    PlainUDPSocketBase* m_udp;
    void (*m_deleter)(PlainUDPSocketBase*);
    std::vector<Slot> m_slots;
    std::vector<zk_int32> m_free;
    std::vector<zk_int32> m_ready;
    zk_uint32 m_sendLimit = 0;
    std::map<PeerKey, zk_int32> m_peers;
    zk_uint16 m_state = kShutDown;
    ZKNWD::KWDPOptions m_options;
    zk_uint32 m_udpMaxDatagram = kDefaultDatagram;
    CSNW::CSSocketEventListener* m_listener = nullptr;
    bool m_listenerOwned = false;
    std::vector<zk_uint8> m_datagram;
    KWDPCryptoHook m_crypto;
    std::vector<Refusal> m_refusals;
    ZKNWD::KWDPTimeWaitList m_timeWait;
    ZKNWD::KWDPSequenceGenerator m_generator;
    zk_uintptr m_userData = 0;
};

}  // namespace CSNWD
