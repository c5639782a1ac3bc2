#include "Belko/common/src/Communication/UDPMessageConnection.h"

namespace Belko {
namespace Communication {

void UDPMessageConnection::OnReceive(const zk_uint8* bytes, zk_uint32 length) {
    m_queue.ReceivePacket(*this, bytes, length, false);
}

void UDPMessageConnection::OnUpdate() {
    m_queue.SendQueued(*this);
}

}  // namespace Communication
}  // namespace Belko
