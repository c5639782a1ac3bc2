// A TCP connection: connects without blocking, carries [u16 big-endian length][packet] records
// through fixed send and receive buffers, times out a connect after 1000 seconds and reports
// socket errors. Driven by its manager's Update after each select pass.
#pragma once

#include "Belko/common/src/Communication/Connection.h"
#include "ClassLibrary/IO/ZKStreamBuffer.h"
#include "Platform/Kernel/Winsock.h"

namespace Belko {
namespace Communication {

class TCPConnectionManager;
class TCPSocketWrapper;

class TCPConnection : public Connection {
public:
    // State: 0 no socket, 1 created, 2 bound, 3 connecting, 4 connected, 5 close pending, 6 closed.
    enum : zk_int32 { kNoSocket, kCreated, kBound, kConnecting, kConnected, kClosePending, kClosed };
    // Readiness flags the manager's select pass sets.
    enum : zk_uint8 { kReadable = 1, kWritable = 2, kError = 4 };
    static constexpr zk_uint32 kConnectTimeoutSeconds = 1000;
    static constexpr zk_uint32 kDefaultCapacity = 0x4000;

    explicit TCPConnection(TCPConnectionManager* manager);
    ~TCPConnection() override;

    zk_int32 Send(const void* bytes, zk_uint32 length) override;
    bool Disconnect() override;
    zk_int32 GetState() override;

    virtual bool Connect(zk_uint32 ip, zk_uint16 port);
    // The message connection flushes its queue here.
    virtual void OnUpdate();
    virtual bool AttachSocket(TCPSocketWrapper* socket);
    virtual bool Bind(zk_uint32 ip, zk_uint16 port);

    void Update();

    // An accepted socket's connection starts connecting with the socket, peer and deadline set.
    bool AttachAccepted(TCPSocketWrapper* socket, zk_uint32 ip, zk_uint16 port);

    // The manager destroys the socket: the connection no longer touches it.
    void DetachSocket() { m_socket = nullptr; }

    void SetCapacities(zk_uint32 send, zk_uint32 receive) {
        m_sendCapacity = send;
        m_receiveCapacity = receive;
    }
    void AddReadiness(zk_uint8 flags) { m_readiness = static_cast<zk_uint8>(m_readiness | flags); }
    zk_uint8 GetReadiness() const { return m_readiness; }
    zk_int32 GetRawState() const { return m_state; }
    TCPSocketWrapper* GetSocket() const { return m_socket; }
    TCPConnectionManager* GetManager() const { return m_manager; }
    const plat::winsock::sockaddr_in& GetPeerAddress() const { return m_peer; }
    const plat::winsock::sockaddr_in& GetLocalAddress() const { return m_local; }
    zk_int64 GetDeadline() const { return m_deadline; }
    zk_uint32 GetSendBuffered() const { return m_sendBuffer.GetUnreadSize(); }

private:
    void ReportSocketError(zk_int32 line);
    void Connected();
    bool AllocateBuffers();
    void ReleaseBuffer(ZKIO::ZKStreamBuffer& buffer);
    // Reads what the stack has into the receive buffer; false when the stream failed.
    bool ReceiveSome();
    void ReceiveRecords();
    bool PushOut();

    TCPConnectionManager* m_manager;
    TCPSocketWrapper* m_socket;
    ZKIO::ZKStreamBuffer m_receiveBuffer;
    ZKIO::ZKStreamBuffer m_sendBuffer;
    zk_int64 m_deadline;
    zk_uint32 m_receiveCapacity;
    zk_uint32 m_sendCapacity;
    zk_int32 m_state;
    plat::winsock::sockaddr_in m_peer;
    plat::winsock::sockaddr_in m_local;
    zk_uint8 m_readiness;
};

}  // namespace Communication
}  // namespace Belko
