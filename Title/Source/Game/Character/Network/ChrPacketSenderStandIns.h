// Stand-in for: character packets
// The character damage packet senders as the damaged characters and the parts model use them,
// until they land: each send hands the packet type, its payload and the ghost-recording entry kind
// (-1: not recorded) to the recorder a test installs; without one it goes nowhere (no session).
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
// A damage of a character another machine's player owns, to that player (packet 28; nothing
// without such a player): the damage row id and the total.
void SendDamageToOwner(const CharacterCtrl* character, zk_int32 damageRowId, zk_int32 totalDamage);
// An enemy's part durabilities to all the other players (packet 31; nothing without a session).
void SendDamageParts(const CharacterCtrl* character, const zk_uint8* payload, zk_uint32 size);
}  // namespace ChrPacketSender
