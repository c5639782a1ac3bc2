/*
 * Carries lock-on changes between peers as fixed 8-byte packets. Incoming ones resolve the
 * character, check that the sender owns it and end in its network data controller; outgoing ones
 * pass the caller's record on unchanged.
 */
#include "Title/Source/Game/Character/Network/ChrLockOnPacketReceiver.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Network/ChrNetworkIndex.h"
#include "Title/Source/Game/Character/Network/ChrPacketWire.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"

const zk_uint8 ChrLockOnPacketReceiver::kTypes[2] = {kTypePlayer, kTypeCharacter};

ChrLockOnPacketReceiver::ChrLockOnPacketReceiver() : ChrPacketReceiver(kTypes, sizeof(kTypes)) {}

void ChrLockOnPacketReceiver::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) {
    // The exact size check covers both four-byte loads, at offsets 0 and 4.
    if (!Handles(type) || body == nullptr || size != kSize) return;
    const zk_int32 id = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(body));
    CharacterCtrl* character =
        type == kTypePlayer ? ChrPacketWire::FromNetCharacterId(id) : ChrNetworkIndex::FindCharacter(id);
    if (character == nullptr || !ChrPacketWire::IsSentByOwner(character, sender)) return;
    ChrNetworkDataCtrl* network = character->GetManipulatorOwner();
    if (network == nullptr) return;
    const zk_int32 targetId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(body + 4));
    // A target that does not resolve does not drop the packet: the controller is given whatever
    // the look-up returned together with the raw id.
    network->ReceiveLockOn(ChrPacketWire::FromNetCharacterId(targetId), targetId);
}

namespace ChrPacketSender {

bool SendLockTargetPacket(const CharacterCtrl* character, const zk_uint8* record, zk_uint8 type) {
    (void)character;
    // The record must point to at least kSize readable bytes, because no length comes with it.
    if (record == nullptr) return false;
    if (type != ChrLockOnPacketReceiver::kTypePlayer && type != ChrLockOnPacketReceiver::kTypeCharacter) return false;
    return ChrPacketWire::SendToAll(type, record, ChrLockOnPacketReceiver::kSize);
}

}  // namespace ChrPacketSender
