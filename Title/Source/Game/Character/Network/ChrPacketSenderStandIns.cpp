/*
 * Hands outgoing character packets to one installed recorder, and drops them when there is none.
 */
#include "Title/Source/Game/Character/Network/ChrPacketSenderStandIns.h"

namespace ChrPacketSender {

// Returns a reference to the static pointer so that the setter below can assign through it.
ChrPacketSenderStandInRecorder*& Recorder() {
    static ChrPacketSenderStandInRecorder* s_recorder = nullptr;
    return s_recorder;
}

void Send(const CharacterCtrl* character, zk_uint8 type, const zk_uint8 (&payload)[8], zk_int32 ghostKind) {
    if (ChrPacketSenderStandInRecorder* recorder = Recorder())
        recorder->OnSend(character, type, payload, sizeof(payload), ghostKind);
}

void SendDamageToOwner(const CharacterCtrl* character, zk_int32 damageRowId, zk_int32 totalDamage) {
    zk_uint8 payload[8];
    for (zk_int32 i = 0; i < 4; ++i) {
        // Lowest byte first: 0x01020304 becomes 04 03 02 01. The unsigned cast keeps the shift
        // well defined for negative values.
        payload[i] = static_cast<zk_uint8>(static_cast<zk_uint32>(damageRowId) >> (8 * i));
        payload[4 + i] = static_cast<zk_uint8>(static_cast<zk_uint32>(totalDamage) >> (8 * i));
    }
    Send(character, 28, payload, -1);
}

void SendDamageParts(const CharacterCtrl* character, const zk_uint8* payload, zk_uint32 size) {
    if (ChrPacketSenderStandInRecorder* recorder = Recorder()) recorder->OnSend(character, 31, payload, size, -1);
}

}  // namespace ChrPacketSender

// The recorder is not owned: it must outlive its use here or be replaced with null first.
void SetChrPacketSenderStandInRecorder(ChrPacketSenderStandInRecorder* recorder) {
    ChrPacketSender::Recorder() = recorder;
}
