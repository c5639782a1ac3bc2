// One character's equipment set: 52 entries in slot order, the mirror of their parameter ids, the
// quantities of the four ammunition slots and the dirty flag that tells the assembly controller
// the set changed since its last look. A set is written slot by slot (SetSlotItem normalises the
// whole set for its owner's character type and marks it dirty only when a slot really changed) or
// in bulk (Assign, RebuildFromIds: no normalisation, no dirty flag). Its serialised forms are the
// 208-byte id block with the 8-byte ammunition block, and the 224-byte summary with fourteen
// durability values. Every operation is O(52). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"

namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}
class CharacterCtrlBase;
class ItemInventory2;

// What rebuilds a set besides its ids: durability, level and attribute by slot.
struct EquipSetAuxBlock {
    zk_float32 durability[kEquipSlotCount];
    zk_uint8 level[kEquipSlotCount];
    zk_uint8 attribute[kEquipSlotCount];
};

// The 224-byte equipment summary: the 52 parameter ids (little-endian), the level bytes of slots
// 0..9, the attribute bytes of slots 0..5.
struct EquipSetSummary {
    static constexpr zk_uint32 kSize = 224;
    static constexpr zk_uint32 kLevelsAt = 208;
    static constexpr zk_uint32 kLevelCount = 10;
    static constexpr zk_uint32 kAttributesAt = 218;
    static constexpr zk_uint32 kAttributeCount = 6;
    // The durability values that travel with it: slots 0..5, 6..9, 16..19.
    static constexpr zk_int32 kDurabilityCount = 14;
    zk_uint8 bytes[kSize] = {};
};

class EquipSet {
public:
    static constexpr zk_uint32 kIdBlockSize = 208;
    static constexpr zk_uint32 kAmmunitionBlockSize = 8;
    // Write and Read flag bits (callers pass 255 or -1 for both).
    static constexpr zk_int32 kFlagIdBlock = 1;
    static constexpr zk_int32 kFlagAmmunitionBlock = 2;
    static constexpr zk_uint8 kFlagDirty = 1;

    EquipSet() { Reset(); }

    // Owner null, every entry empty, every mirrored id -1, counts 0, clean.
    void Reset();
    bool SetOwner(CharacterCtrlBase* owner);
    CharacterCtrlBase* GetOwner() const { return m_owner; }
    // The owner is set, the game has a local player character and the owner's type has role 0.
    bool IsOwnerPlayerType() const;

    // The slot's entry; the empty entry outside 0..51.
    const EquipSetEntry& GetEntry(zk_int32 slot) const;
    const EquipSetEntry* GetEntries() const { return m_entries; }
    zk_int32 GetSlotParamId(zk_int32 slot) const { return GetEntry(slot).ref.paramId; }
    // The mirrored id of the slot; -1 outside 0..51.
    zk_int32 GetMirrorId(zk_int32 slot) const;
    // The quantity of ammunition slot 12 + index; 0 outside 0..3.
    zk_uint16 GetAmmunitionCount(zk_int32 index) const;

    bool IsDirty() const { return (m_flags & kFlagDirty) != 0; }
    void MarkDirty() { m_flags |= kFlagDirty; }
    void ClearDirty() { m_flags &= static_cast<zk_uint8>(~kFlagDirty); }

    // Writes one slot (a slot outside 0..51 writes nothing, though a dirty set still takes the
    // normalisation of its entries); answers the slot.
    zk_int32 SetSlotItem(zk_int32 slot, const EquipSetEntry& entry);
    zk_int32 SetSlotItemById(zk_int32 slot, zk_int32 paramId, zk_uint16 quantity);
    void Assign(const EquipSetEntry (&entries)[kEquipSlotCount]);
    // Every slot through SetSlotItem from the source's mirrored ids, then the source's entries
    // normalised for this set's owner (the source may be this set).
    void ApplyIdBlock(const EquipSet& source);
    void RebuildFromIds(const zk_int32 (&ids)[kEquipSlotCount], const EquipSetAuxBlock& aux);
    // The 52 entries normalised for the owner's character type (no owner: type 0).
    void Normalized(const CharacterCtrlBase* owner, EquipSetEntry (&out)[kEquipSlotCount]) const;

    static EquipSetAuxBlock& BuildAuxFromInventory(EquipSetAuxBlock& out, ItemInventory2* inventory);
    static EquipSetAuxBlock& BuildAuxFromSummary(EquipSetAuxBlock& out, const EquipSetSummary& summary,
                                                 const zk_float32 (&durability)[EquipSetSummary::kDurabilityCount]);

    // True when every transfer that ran was complete; a short id block stops the ammunition
    // block. Read rebuilds the entries from what came, whatever the result.
    bool Write(ZKIO::ZKOutputStream& stream, zk_int32 flags) const;
    bool Read(ZKIO::ZKInputStream& stream, zk_int32 flags, ItemInventory2* inventory);
    EquipSetSummary& MakeSummary(EquipSetSummary& out) const;
    void ApplySummary(const EquipSetSummary& summary,
                      const zk_float32 (&durability)[EquipSetSummary::kDurabilityCount]);
    // The durability values that travel with the summary, in its slot order.
    void GetSummaryDurability(zk_float32 (&out)[EquipSetSummary::kDurabilityCount]) const;

    // Starting equipment from the character manager's PlayerStatusParam row; false without a
    // player status id or row (the set unchanged). With an inventory, the entries and the row's
    // two table values go to its equipment side.
    bool LoadFromPlayerStatus(ItemInventory2* inventory);
    bool LoadFromPlayerStatusForPlayer();
    // Worn slots (durability above 0) back to the row's maximum.
    void RestoreDurability();

    // Fill a 52-entry array from a row (the row must hold the bytes its builder reads:
    // kPlayerStatusRowSize, kNpcPlayerStatusRowSize, four protector ids).
    static constexpr zk_uint32 kPlayerStatusRowSize = 292;
    static constexpr zk_uint32 kNpcPlayerStatusRowSize = 212;
    static void BuildFromPlayerStatus(const void* row, EquipSetEntry (&out)[kEquipSlotCount]);
    static void BuildFromNpcPlayerStatus(const void* row, EquipSetEntry (&out)[kEquipSlotCount]);
    static void BuildArmourOnly(const zk_int32 (&protectorItemIds)[4], EquipSetEntry (&out)[kEquipSlotCount]);

private:
    CharacterCtrlBase* m_owner = nullptr;
    EquipSetEntry m_entries[kEquipSlotCount];
    zk_int32 m_idMirror[kEquipSlotCount];
    zk_uint16 m_ammunitionCounts[kEquipAmmunitionSlotCount];
    zk_uint8 m_flags = 0;
};
