// Applies a peer's equipment changes to the local copy of a character (types 57 to 65, all
// little-endian):
//   57 (8)  {int32 id, byte hold style 0..6}: the hold style, marked changed when it differs;
//   58 (8)  {int32 id, byte slot, byte value}: the slot's selection (EquipData::SetSlotSelection);
//   59 (12) {int32 id, int32 weapon id, byte hand 0..1}: the hand's override weapon (-1 none);
//   60-62 (8) {int32 item id, byte bits (0-2 index, 3 flag), byte bits (0-3 A, 4-7 B)}: a slot of
//           the sending peer's own player character, weapons (index 0..5), armour (index 0..3,
//           value A only) or rings (index 0..3, no small values), written with durability 0 when
//           the flag is set, else -1 (the row's maximum);
//   63 (5 + 4c) {int32 id, byte c <= 14, c event words}: the durability events received;
//   64 (any) a player-data block for the session's player table;
//   65 (2)  {byte network index, byte bits (0-2 weapon slot, 3 no animation)}: a generated
//           character's weapon slot, kept by its generator's record and applied by its
//           equip-weapon control.
// A packet of another size, about a character that does not resolve, from a peer that may not
// speak for the character, or with a value outside its range is dropped before anything changes.
//
// Installed by the character manager; main thread only; each packet is O(characters).
#pragma once

#include "Title/Source/Game/Character/Equip/DurabilityEventList.h"
#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"

class CharacterCtrl;
class EquipData;

class ChrEquipPacketReceiver : public ChrPacketReceiver {
public:
    static constexpr zk_uint8 kTypeHoldStyle = 57;
    static constexpr zk_uint8 kTypeSlotSelection = 58;
    static constexpr zk_uint8 kTypeSlotItem = 59;
    static constexpr zk_uint8 kTypeGroup0 = 60;
    static constexpr zk_uint8 kTypeGroup6 = 61;
    static constexpr zk_uint8 kTypeGroup16 = 62;
    static constexpr zk_uint8 kTypeExtendedRecord = 63;
    static constexpr zk_uint8 kTypePlayerBlock = 64;
    static constexpr zk_uint8 kTypeEnemyState = 65;
    static constexpr zk_size_t kShortSize = 8;
    static constexpr zk_size_t kSlotItemSize = 12;
    static constexpr zk_size_t kExtendedHeaderSize = 5;
    static constexpr zk_uint32 kExtendedMaxCount = DurabilityEventList::kCapacity;
    static constexpr zk_size_t kEnemyStateSize = 2;
    static constexpr zk_int32 kMaxHoldStyle = 6;
    // Ghost-recording record kinds of 57, 58, 59, 60 and 61.
    static constexpr zk_uint32 kGhostKindHoldStyle = 2;
    static constexpr zk_uint32 kGhostKindSlotSelection = 3;
    static constexpr zk_uint32 kGhostKindSlotItem = 4;
    static constexpr zk_uint32 kGhostKindGroup0 = 5;
    static constexpr zk_uint32 kGhostKindGroup6 = 6;

    ChrEquipPacketReceiver();
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override;
    // A received override change: the hand (0 left, 1 right) takes the weapon id as its override,
    // -1 lifting it. False (nothing changed) without equipment data, for another hand or an id
    // below -1. The character's own slots keep their weapons either way.
    static bool ApplyOverride(EquipData* equip, zk_int32 hand, zk_int32 weaponId);

private:
    static const zk_uint8 kTypes[9];
    static void ApplyToNamedCharacter(zk_uint8 type, const zk_uint8* body, zk_size_t size, const ZKJT::JTPlayerDataHandle& sender);
    static void ApplyToSendersPlayer(zk_uint8 type, const zk_uint8* body, const ZKJT::JTPlayerDataHandle& sender);
    static void ApplyEnemyState(const zk_uint8* body, const ZKJT::JTPlayerDataHandle& sender);
};

namespace ChrPacketSender {
// Types 57, 58 and 59 (the hand's override weapon, -1 none) about the character; nothing is sent (false) unless the character is driven
// here. For the local player's own type (ChrType column 1 = 0) the payload is also appended to
// the ghost recording (kinds 2, 3 and 4). False without a session or when the send fails.
bool SendHoldStyle(const CharacterCtrl* character, zk_int32 holdStyle);
bool SendSlotSelection(const CharacterCtrl* character, zk_int32 slot, zk_int32 value);
bool SendSlotItem(const CharacterCtrl* character, zk_int32 hand, zk_int32 weaponId);
// Types 60 and 61 (with record set also appended to the ghost recording, kinds 5 and 6) and 62
// about the local player's own slot: the item id, the index's low three bits, bit 3 for the flag,
// values A and B as the low and high nibble (none for 62).
bool SendEquipSlotGroup0(zk_int32 itemId, zk_int32 slotIndex, bool flag, zk_int32 valueA, zk_int32 valueB,
                         bool record);
bool SendEquipSlotGroup6(zk_int32 itemId, zk_int32 slotIndex, bool flag, zk_int32 valueA, zk_int32 valueB,
                         bool record);
bool SendEquipSlotGroup16(zk_int32 itemId, zk_int32 slotIndex, bool flag);
// Type 63 with the character's id word and the event list; only while online and for the local
// player (ChrType column 1 = 0), else false.
bool SendExtendedEquipRecord(const DurabilityEventList::Words& record, const CharacterCtrl* character);
// Type 65: the network data controller's two bytes (network index, slot bits).
bool SendEnemyStateByte(const zk_uint8* record);
}  // namespace ChrPacketSender
