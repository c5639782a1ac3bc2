// Keeps the online client's TCP connections by peer and drives them with non-blocking select
// passes of at most 64 sockets; can also listen and take accepted peers after authentication.
// Every operation holds the manager's mutex for its whole duration, the update included.
#pragma once

#include <map>

#include "Belko/common/src/Communication/ConnectionFactory.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace Belko {
namespace Communication {

class TCPSocketWrapper;

class TCPConnectionManager {
public:
    static constexpr zk_uint32 kDefaultCapacity = 0x4000;

    TCPConnectionManager();
    virtual ~TCPConnectionManager();
    TCPConnectionManager(const TCPConnectionManager&) = delete;
    TCPConnectionManager& operator=(const TCPConnectionManager&) = delete;

    virtual TCPSocketWrapper* CreateSocketWrapper() = 0;

    // A counted reference for the caller; null for a peer already connected or any failure.
    TCPConnection* CreateConnection(zk_uint32 ip, zk_uint16 port, TCPConnectionFactory* factory);
    // Listens on the address; accepted peers are authenticated by the factory.
    bool Listen(zk_uint32 ip, zk_uint16 port, TCPConnectionFactory* factory);
    TCPSocketWrapper* FindSocket(zk_uint32 ip, zk_uint16 port);
    void Update();
    void Shutdown();

    void SetOutgoingCapacities(zk_uint32 send, zk_uint32 receive) {
        m_sendCapacity = send;
        m_receiveCapacity = receive;
    }
    void SetAcceptedCapacities(zk_uint32 send, zk_uint32 receive) {
        m_acceptedSendCapacity = send;
        m_acceptedReceiveCapacity = receive;
    }
    zk_uint32 GetSendCapacity() const { return m_sendCapacity; }
    zk_uint32 GetReceiveCapacity() const { return m_receiveCapacity; }
    zk_uint32 GetAcceptedSendCapacity() const { return m_acceptedSendCapacity; }
    zk_uint32 GetAcceptedReceiveCapacity() const { return m_acceptedReceiveCapacity; }
    ZKKR::ZKPlainConditionSignal& GetSignal() { return m_signal; }
    zk_uint32 GetConnectionCount();
    zk_uint32 GetPendingCount();

private:
    struct SocketEntry {
        TCPSocketWrapper* socket;
        TCPConnectionFactory* factory;
    };
    bool UpdateListeners();
    bool UpdateConnectionSockets();
    bool AuthenticatePending();
    void UpdateConnections();
    void ClosePending();
    void CloseListeners();
    void DestroySocket(TCPSocketWrapper* socket);

    zk_uint32 m_sendCapacity;
    zk_uint32 m_receiveCapacity;
    zk_uint32 m_acceptedSendCapacity;
    zk_uint32 m_acceptedReceiveCapacity;
    std::map<PeerKey, SocketEntry> m_listeners;
    std::map<PeerKey, SocketEntry> m_pending;
    std::map<PeerKey, SocketEntry> m_sockets;
    std::map<PeerKey, TCPConnection*> m_connections;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainConditionSignal> m_signal;
};

// Makes Win32TCPSocketWrapper sockets on the online client's allocator.
class Win32TCPConnectionManager : public TCPConnectionManager {
public:
    ~Win32TCPConnectionManager() override;
    TCPSocketWrapper* CreateSocketWrapper() override;
};

}  // namespace Communication
}  // namespace Belko
