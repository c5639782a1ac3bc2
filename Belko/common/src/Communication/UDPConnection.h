// A connection over one channel of the reliable datagram socket: one packet is one message of the
// channel. An outgoing connection owns its socket (polls and closes it); one made for a channel
// of a listener's socket does not.
#pragma once

#include "Belko/common/src/Communication/CSNW/CSSocket.h"
#include "Belko/common/src/Communication/Connection.h"

namespace Belko {
namespace Communication {

class UDPConnection : public Connection, public CSNW::CSSocketEventListener, public CSNW::CSSocketCryptoListener {
public:
    // State: 0 created, 1 opening, 2 connected, 3 disconnecting, 4 disconnected.
    enum : zk_int32 { kCreated, kOpening, kConnected, kDisconnecting, kDisconnected };

    // An outgoing connection that owns the socket.
    explicit UDPConnection(CSNW::CSSocket* socket);
    // A connection on an existing channel of a socket it does not own.
    UDPConnection(CSNW::CSSocket* socket, zk_int32 channel);
    ~UDPConnection() override;

    zk_int32 Send(const void* bytes, zk_uint32 length) override;
    bool Disconnect() override;
    zk_int32 GetState() override;

    zk_int32 OnSocketEvent(CSNW::CSSocket* socket, const CSNW::CSSocketEvent& event) override;
    zk_int32 Decrypt(zk_uint32 address, zk_uint32 port, zk_uint32 zero, const zk_uint8* input, zk_uint32 inputSize,
                     zk_uint32 inputLength, const zk_uint8** output, zk_uint32 outputCapacity,
                     zk_uint32* outputLength, bool firstDatagram) override;
    zk_int32 Encrypt(zk_uint32 address, zk_uint32 port, zk_uint32 zero, const zk_uint8* input, zk_uint32 inputSize,
                     zk_uint32 inputLength, zk_uint8* output, zk_uint32 outputCapacity, zk_uint32* outputLength,
                     bool firstDatagram) override;

    virtual bool Open(zk_uint32 ip, zk_uint16 port);
    // The message connection flushes its queue here.
    virtual void OnUpdate();
    // 0 done, 2 later, anything else failed. The base passes the datagram through unchanged.
    virtual zk_int32 DecryptPacket(const zk_uint8* input, zk_uint32 inputLength, const zk_uint8** output,
                                   zk_uint32* outputLength);
    // firstDatagram: the datagram opens the channel (a connection request or a refused peer's reset).
    virtual zk_int32 EncryptPacket(const zk_uint8* input, zk_uint32 inputLength, zk_uint8* output,
                                   zk_uint32 outputCapacity, zk_uint32* outputLength, bool firstDatagram);

    void Update();

    CSNW::CSSocket* GetSocket() const { return m_socket; }
    zk_int32 GetChannel() const { return m_channel; }
    zk_int32 GetRawState() const { return m_state; }
    zk_uint32 GetPeerAddress() const { return m_peerAddress; }
    zk_uint16 GetPeerPort() const { return m_peerPort; }
    bool OwnsSocket() const { return m_ownsSocket != 0; }

private:
    CSNW::CSSocket* m_socket;
    zk_int32 m_channel;
    zk_uint32 m_peerAddress;
    zk_uint16 m_peerPort;
    zk_int32 m_state;
    zk_uint8 m_ownsSocket;
    zk_uint8 m_dataArrived;
    zk_uint8 m_sent;
};

}  // namespace Communication
}  // namespace Belko
