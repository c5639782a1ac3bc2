// The session layer's receiver interface: what a packet type's receiver implements, and how the
// session names the peer that sent a packet. Its destructor's body sits with the session layer
// (OnlineServicesStandIn.cpp) until that lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// A peer of the session as the session names the sender of a packet (its player-data handle).
using NetPeerId = zk_int32;

class NetPacketReceiver {
public:
    virtual ~NetPacketReceiver();
    // One packet of a registered type: its body of size bytes from the sending peer.
    virtual void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_size_t size, NetPeerId sender) = 0;
};
