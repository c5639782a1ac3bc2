#include "Title/Source/Game/Character/Network/ChrPacketSenderStandIns.h"

namespace ChrPacketSender {

ChrPacketSenderStandInRecorder*& Recorder() {
    static ChrPacketSenderStandInRecorder* s_recorder = nullptr;
    return s_recorder;
}

void Send(const CharacterCtrl* character, zk_uint8 type, const zk_uint8 (&payload)[8], zk_int32 ghostKind) {
    if (ChrPacketSenderStandInRecorder* recorder = Recorder())
        recorder->OnSend(character, type, payload, sizeof(payload), ghostKind);
}

void SendEquipSlotGroup0(const CharacterCtrl* character, const zk_uint8 (&payload)[8], bool ghost) {
    Send(character, 60, payload, ghost ? 5 : -1);
}

void SendEquipSlotGroup6(const CharacterCtrl* character, const zk_uint8 (&payload)[8], bool ghost) {
    Send(character, 61, payload, ghost ? 6 : -1);
}

void SendEquipSlotGroup2(const CharacterCtrl* character, const zk_uint8 (&payload)[8]) {
    Send(character, 62, payload, -1);
}

void SendEquipBreakList(const CharacterCtrl* character, const zk_uint8* payload, zk_uint32 size) {
    if (ChrPacketSenderStandInRecorder* recorder = Recorder()) recorder->OnSend(character, 63, payload, size, -1);
}

}  // namespace ChrPacketSender

void SetChrPacketSenderStandInRecorder(ChrPacketSenderStandInRecorder* recorder) {
    ChrPacketSender::Recorder() = recorder;
}
