// What the connection managers ask of their users: the connections to make, and for accepted TCP
// peers whether to take them.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace CSNW {
class CSSocket;
}

namespace Belko {
namespace Communication {

class TCPConnection;
class TCPConnectionManager;
class UDPConnection;

// An IPv4 address (host order) and port; tables are ordered by address, then port.
struct PeerKey {
    zk_uint32 address;
    zk_uint16 port;
    bool operator<(const PeerKey& other) const {
        return address != other.address ? address < other.address : port < other.port;
    }
    bool operator==(const PeerKey& other) const { return address == other.address && port == other.port; }
};

class TCPConnectionFactory {
public:
    virtual ~TCPConnectionFactory() {}
    // 0 accept, 1 reject, 2 decide later.
    virtual zk_int32 Authenticate(const PeerKey& peer);
    virtual void OnPeerDropped(const PeerKey& peer);
    // An outgoing connection, or one for an accepted peer; null when it cannot be made.
    virtual TCPConnection* CreateConnection(TCPConnectionManager* manager) = 0;
    virtual TCPConnection* CreateConnection(const PeerKey& peer, TCPConnectionManager* manager) = 0;
};

class UDPConnectionFactory {
public:
    virtual ~UDPConnectionFactory() {}
    virtual zk_int32 Authenticate(const PeerKey& peer);
    virtual void OnPeerDropped(const PeerKey& peer);
    virtual zk_int32 DecryptPacket(const zk_uint8* input, zk_uint32 inputLength, const zk_uint8** output,
                                   zk_uint32* outputLength);
    virtual zk_int32 EncryptPacket(const zk_uint8* input, zk_uint32 inputLength, zk_uint8* output,
                                   zk_uint32 outputCapacity, zk_uint32* outputLength);
    // An outgoing connection that owns the socket, or one on an existing channel.
    virtual UDPConnection* CreateConnection(CSNW::CSSocket* socket) = 0;
    virtual UDPConnection* CreateConnection(CSNW::CSSocket* socket, zk_int32 channel) = 0;
};

}  // namespace Communication
}  // namespace Belko
