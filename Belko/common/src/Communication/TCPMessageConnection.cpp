/*
 * Received bytes and update ticks both go to the message queue, which gets this connection as its
 * endpoint.
 */
#include "Belko/common/src/Communication/TCPMessageConnection.h"

namespace Belko {
namespace Communication {

void TCPMessageConnection::OnReceive(const zk_uint8* bytes, zk_uint32 length) {
    m_queue.ReceivePacket(*this, bytes, length, true);
}

void TCPMessageConnection::OnUpdate() {
    m_queue.SendQueued(*this);
}

}  // namespace Communication
}  // namespace Belko
