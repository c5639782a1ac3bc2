#include "Title/Source/Game/Character/Network/ChrDamagePacketReceiver.h"

namespace ChrDamagePacketReceiverDetail {
constexpr zk_uint8 kTypes[] = {28, 29, 30, 31};
}  // namespace ChrDamagePacketReceiverDetail

ChrDamagePacketReceiver::ChrDamagePacketReceiver()
    : ChrPacketReceiver(ChrDamagePacketReceiverDetail::kTypes, sizeof(ChrDamagePacketReceiverDetail::kTypes)) {}

void ChrDamagePacketReceiver::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_size_t size, NetPeerId sender) {
    (void)type;
    (void)body;
    (void)size;
    (void)sender;
}
