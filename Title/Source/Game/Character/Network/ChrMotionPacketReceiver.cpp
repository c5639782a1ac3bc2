/*
 * Passes motion events between peers without interpreting them. The receiver reads just enough of
 * the payload to find the character, checks the sender's ownership and hands the bytes to the
 * character's operator. The senders broadcast a ready-made payload, which must already begin with
 * the matching id.
 */
#include "Title/Source/Game/Character/Network/ChrMotionPacketReceiver.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Network/ChrNetworkIndex.h"
#include "Title/Source/Game/Character/Network/ChrPacketWire.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Ghost/GhostReplaySystem.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"

const zk_uint8 ChrMotionPacketReceiver::kTypes[2] = {kTypeEvent, kTypeEnemyEvent};

ChrMotionPacketReceiver::ChrMotionPacketReceiver() : ChrPacketReceiver(kTypes, sizeof(kTypes)) {}

void ChrMotionPacketReceiver::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) {
    if (!Handles(type) || body == nullptr) return;
    // The manipulators take 32-bit sizes; no event comes near that.
    if (size > 0xFFFFu) return;
    CharacterCtrl* character = nullptr;
    if (type == kTypeEvent) {
        // Each type has its own minimum because the id is read right after it: four bytes here,
        // one byte for the other type.
        if (size < kMinEventSize) return;
        character = ChrPacketWire::FromNetCharacterId(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(body)));
    } else {
        if (size < kMinEnemyEventSize) return;
        character = ChrNetworkIndex::FindCharacter(body[0]);
    }
    if (character == nullptr || !ChrPacketWire::IsSentByOwner(character, sender)) return;
    CharacterOperator* op = character->GetOperator();
    if (op == nullptr) return;
    // The id bytes are still at the front of what is forwarded, so the operator's readers have to
    // expect them.
    if (type == kTypeEvent)
        op->ForwardActionPacket(body, static_cast<zk_uint32>(size));
    else
        op->ForwardShortActionPacket(body, static_cast<zk_uint32>(size));
}

namespace ChrPacketSender {

bool SendMotionPacket(const void* payload, zk_size_t size, bool record) {
    if (payload == nullptr || size == 0) return false;
    // Recording comes before the send and ignores its result, so an event that fails to go out is
    // still in the ghost recording.
    if (record) GhostReplaySystem::RecordLocal(ChrMotionPacketReceiver::kGhostKindEvent, payload, size);
    return ChrPacketWire::SendToAll(ChrMotionPacketReceiver::kTypeEvent, payload, size);
}

bool SendEnemyMotionPacket(const void* payload, zk_size_t size) {
    if (payload == nullptr || size == 0) return false;
    return ChrPacketWire::SendToAll(ChrMotionPacketReceiver::kTypeEnemyEvent, payload, size);
}

}  // namespace ChrPacketSender
