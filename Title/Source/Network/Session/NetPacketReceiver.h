// What the receiver of one packet type implements. The session manager's batcher calls it for
// every received packet of a type it was registered for.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKJT {
class JTPlayerDataHandle;
}

class NetPacketReceiver {
public:
    virtual ~NetPacketReceiver() = default;
    // One packet of a registered type: body is null for an empty body, and is valid only during
    // the call; sender is the member that sent it.
    virtual void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length,
                                 const ZKJT::JTPlayerDataHandle& sender) = 0;
};
