// Applies a character's death as its owner reports it (packets 53 and 54, 24 bytes): a present
// character's network manipulator takes the notice (the dead control reads it from there); for an
// absent generated character only a 54 marks its generator's record dead
// (ApplyDeathToAbsentGenerator). A notice from a peer that does not own the character is dropped.
//
// Wire form: 0 dead id, 4 killer id, 8 packed placement, 16 DeadTypeParam id, 20 uint16 death word,
// 22 death byte, 23 bits (0-2 the death's source, 3-4 the death-type selector, 5-7 the death events
// the copies suppress).
//
// Installed by the character manager; main thread only; each packet is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"

class CharacterCtrl;
class EnemyGeneratorChrRecord;
struct ChrDeathNotice;

class ChrDeadPacketReceiver : public ChrPacketReceiver {
public:
    static constexpr zk_uint8 kTypeSpecial = 53;
    static constexpr zk_uint8 kTypeNormal = 54;
    static constexpr zk_size_t kSize = 24;

    ChrDeadPacketReceiver();
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override;
};

// The death of a generated character that is not present: its record, the killer (null when it is
// no character), the DeadTypeParam id, the last byte of the notice (bits 3-4 the death-type
// selector); a zeroed one names only the record.
struct ChrAbsentGeneratorDeathNotice {
    EnemyGeneratorChrRecord* record = nullptr;
    CharacterCtrl* killer = nullptr;
    zk_int32 deadTypeParamId = 0;
    zk_uint8 lastByte = 0;
};

// Nothing when the record is already dead or gone (death kind bits 0 or 1); else it is marked
// dead (death kind 2 for selector 2, else 1, so that a repeat finds it gone), its drop item pack
// is made at its stored placement, the local player may take the kill's credit and the killer
// hears of its kill.
void ApplyDeathToAbsentGenerator(const ChrAbsentGeneratorDeathNotice& notice);
// Whether the kill may be credited to the local player as far as the killer goes: without a
// killer character, when the generator makes phantoms (its mode 1..17), or when the killer's
// state-record flag byte is 0 and its mode is neither 12 nor 15.
bool KillerLeavesCredit(const EnemyGeneratorChrRecord& record, const CharacterCtrl* killer);

// The notice of a locally driven character's death to all peers: 53 when ChrType column 3 of the
// character is non-zero, else 54. False without a session, a character or when the send fails.
bool SendDeadPacket(const ChrDeathNotice& notice);
// The 24 bytes of the notice.
void PackDeadPacket(const ChrDeathNotice& notice, zk_uint8 (&out)[ChrDeadPacketReceiver::kSize]);
