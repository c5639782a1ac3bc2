// A TCP connection that carries transport messages: queued messages leave packet by packet on each
// update, incoming records are reassembled and whole messages go to OnMessage.
#pragma once

#include "Belko/common/src/Communication/MessageQueue.h"
#include "Belko/common/src/Communication/TCPConnection.h"

namespace Belko {
namespace Communication {

class TCPMessageConnection : public TCPConnection, public MessageEndpoint {
public:
    explicit TCPMessageConnection(TCPConnectionManager* manager) : TCPConnection(manager) {}

    void OnReceive(const zk_uint8* bytes, zk_uint32 length) override;
    void OnUpdate() override;

    MessageQueue& GetQueue() { return m_queue; }

private:
    MessageQueue m_queue;
};

}  // namespace Communication
}  // namespace Belko
