// A datagram-channel connection that carries transport messages, one packet per channel message.
#pragma once

#include "Belko/common/src/Communication/MessageQueue.h"
#include "Belko/common/src/Communication/UDPConnection.h"

namespace Belko {
namespace Communication {

class UDPMessageConnection : public UDPConnection, public MessageEndpoint {
public:
    explicit UDPMessageConnection(CSNW::CSSocket* socket) : UDPConnection(socket) {}
    UDPMessageConnection(CSNW::CSSocket* socket, zk_int32 channel) : UDPConnection(socket, channel) {}

    void OnReceive(const zk_uint8* bytes, zk_uint32 length) override;
    void OnUpdate() override;

    MessageQueue& GetQueue() { return m_queue; }

private:
    MessageQueue m_queue;
};

}  // namespace Communication
}  // namespace Belko
