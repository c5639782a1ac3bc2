#include "Title/Source/Game/Character/Network/ChrDeadPacketReceiver.h"

namespace ChrDeadPacketReceiverDetail {
constexpr zk_uint8 kTypes[] = {53, 54};
}  // namespace ChrDeadPacketReceiverDetail

ChrDeadPacketReceiver::ChrDeadPacketReceiver()
    : ChrPacketReceiver(ChrDeadPacketReceiverDetail::kTypes, sizeof(ChrDeadPacketReceiverDetail::kTypes)) {}

void ChrDeadPacketReceiver::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_size_t size, NetPeerId sender) {
    (void)type;
    (void)body;
    (void)size;
    (void)sender;
}
