/*
 * Carries one status value from the machine that drives a player character to the copies on its
 * peers. SendPlayerStatusByte writes the id word and the value into eight bytes; OnReceivePacket
 * reads them back at the same offsets, checks that the sender may speak for the character and
 * leaves the change to ApplyStatusByte.
 */
#include "Title/Source/Game/Character/Network/ChrStatusPacketReceiver.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Network/ChrPacketWire.h"

const zk_uint8 ChrStatusPacketReceiver::kTypes[1] = {kType};

// sizeof serves as the element count because each type is one byte.
ChrStatusPacketReceiver::ChrStatusPacketReceiver() : ChrPacketReceiver(kTypes, sizeof(kTypes)) {}

void ChrStatusPacketReceiver::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) {
    // The exact size test must come before the loads, which between them read all eight bytes.
    if (!Handles(type) || body == nullptr || size != kSize) return;
    CharacterCtrl* character = ChrPacketWire::FromNetCharacterId(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(body)));
    if (character == nullptr || !ChrPacketWire::IsSentByOwner(character, sender)) return;
    ApplyStatusByte(character, static_cast<zk_int32>(ZKUT::LoadLittleEndian32(body + 4)));
}

bool ChrStatusPacketReceiver::ApplyStatusByte(CharacterCtrl* character, zk_int32 value) {
    PlayerCtrl* player = character != nullptr ? PlayerCtrl::CastFrom(character) : nullptr;
    PlayerGameData* data = player != nullptr ? player->GetGameData() : nullptr;
    if (data == nullptr) return false;
    // The whole value travels, but the higher bits are dropped here: 0x1FF is stored as 0xFF.
    data->SetSyncedStatusByte(static_cast<zk_uint8>(value & 0xFF));
    return true;
}

namespace ChrPacketSender {

bool SendPlayerStatusByte(const CharacterCtrl* character, zk_int32 value) {
    if (character == nullptr) return false;
    zk_uint8 payload[ChrStatusPacketReceiver::kSize];
    ZKUT::StoreLittleEndian32(payload, static_cast<zk_uint32>(ChrPacketWire::ToNetCharacterId(character)));
    ZKUT::StoreLittleEndian32(payload + 4, static_cast<zk_uint32>(value));
    return ChrPacketWire::SendToAll(ChrStatusPacketReceiver::kType, payload, sizeof(payload));
}

}  // namespace ChrPacketSender
