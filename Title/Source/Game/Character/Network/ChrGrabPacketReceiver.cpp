#include "Title/Source/Game/Character/Network/ChrGrabPacketReceiver.h"

namespace ChrGrabPacketReceiverDetail {
constexpr zk_uint8 kTypes[] = {50, 51};
}  // namespace ChrGrabPacketReceiverDetail

ChrGrabPacketReceiver::ChrGrabPacketReceiver()
    : ChrPacketReceiver(ChrGrabPacketReceiverDetail::kTypes, sizeof(ChrGrabPacketReceiverDetail::kTypes)) {}

void ChrGrabPacketReceiver::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_size_t size, NetPeerId sender) {
    (void)type;
    (void)body;
    (void)size;
    (void)sender;
}
