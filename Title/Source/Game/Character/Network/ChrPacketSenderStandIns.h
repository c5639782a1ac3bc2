// Stand-in for: character packets
// The character packet senders as the player controller's equipment changes use them, until they
// land: each send hands the packet type, its payload and the ghost-recording entry kind (-1: not
// recorded) to the recorder a test installs; without one it goes nowhere (no session exists).
//
// Delete when the real senders land. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

// What the senders were asked to send.
class ChrPacketSenderStandInRecorder {
public:
    virtual void OnSend(const CharacterCtrl* character, zk_uint8 packetType, const zk_uint8* payload,
                        zk_uint32 size, zk_int32 ghostEntryKind) = 0;

protected:
    ~ChrPacketSenderStandInRecorder() = default;
};

// Not owned; null: none.
void SetChrPacketSenderStandInRecorder(ChrPacketSenderStandInRecorder* recorder);

namespace ChrPacketSender {
// Equipment slot packets of 8 bytes: 60 for the weapon slots, 61 and 62 for the two other slot
// families. With ghost set, packets 60 and 61 are also appended to the ghost recording as entry
// kinds 5 and 6.
void SendEquipSlotGroup0(const CharacterCtrl* character, const zk_uint8 (&payload)[8], bool ghost);
void SendEquipSlotGroup6(const CharacterCtrl* character, const zk_uint8 (&payload)[8], bool ghost);
void SendEquipSlotGroup2(const CharacterCtrl* character, const zk_uint8 (&payload)[8]);
// The equipment break events to the other players (packet 63): per event its kind and index byte.
void SendEquipBreakList(const CharacterCtrl* character, const zk_uint8* payload, zk_uint32 size);
}  // namespace ChrPacketSender
