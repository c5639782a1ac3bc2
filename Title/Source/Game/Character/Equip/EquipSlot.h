// The 52 numbered equipment slots every equipped character uses (weapons three per hand, armour,
// quivers, ammunition, rings, items, spells, gestures), their constant description, and the two
// records an equipment set is made of: the reference to an equippable item and the 20-byte entry
// that adds its quantity, level, attribute and durability. Every look-up here is O(1); the
// functions that read parameter rows go through the game manager's managers and answer 0 when
// those are missing. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

enum EquipSlotKind : zk_uint8 {
    kEquipSlotKindNone = 0,
    kEquipSlotKindWeapon = 1,
    kEquipSlotKindArmour = 2,
    kEquipSlotKindQuiver = 3,
    kEquipSlotKindRing = 4,
    kEquipSlotKindAmmunition = 5,
    kEquipSlotKindItem = 6,
    kEquipSlotKindSpell = 7,
    kEquipSlotKindGesture = 8,
};

// Which parameter table an equipment id names. Values above kEquipItemTypeGesture (the quivers'
// 255 among them) mark an empty or invalid reference.
enum EquipItemType : zk_uint8 {
    kEquipItemTypeWeapon = 0,
    kEquipItemTypeProtector = 1,
    kEquipItemTypeRing = 2,
    kEquipItemTypeAmmunition = 3,
    kEquipItemTypeGoods = 4,
    kEquipItemTypeSpell = 5,
    kEquipItemTypeGesture = 6,
    kEquipItemTypeNone = 255,
};

struct EquipSlotInfo {
    const char* name;
    EquipSlotKind kind;
    EquipItemType itemType;
    zk_int32 indexInGroup;
    // For weapons the slot of the same index in the other hand; else the index within the group.
    zk_int32 mirrorIndex;
};

inline constexpr zk_int32 kEquipSlotCount = 52;
// The slots that keep a durability, in the order the stored summary and the durability array list
// them: weapons 0..5, armour 6..9, rings 16..19.
inline constexpr zk_int32 kEquipDurabilitySlotCount = 14;
inline constexpr zk_int32 kEquipDurabilitySlots[kEquipDurabilitySlotCount] = {0, 1, 2, 3,  4,  5,  6,
                                                                            7, 8, 9, 16, 17, 18, 19};

// The first slot of each group.
inline constexpr zk_int32 kEquipSlotWeapons = 0;
inline constexpr zk_int32 kEquipSlotArmour = 6;
inline constexpr zk_int32 kEquipSlotQuivers = 10;
inline constexpr zk_int32 kEquipSlotAmmunition = 12;
inline constexpr zk_int32 kEquipSlotRings = 16;
inline constexpr zk_int32 kEquipSlotItems = 20;
inline constexpr zk_int32 kEquipSlotSpells = 30;
inline constexpr zk_int32 kEquipSlotGestures = 44;
inline constexpr zk_int32 kEquipAmmunitionSlotCount = 4;

// The bare-hand weapon that fills an empty weapon slot, its alternative, and the bare armour of
// armour slot 6 (the others follow: 11001101 body, 11001102 arms, 11001103 legs).
inline constexpr zk_int32 kEquipBareHandWeaponId = 3400000;
inline constexpr zk_int32 kEquipBareHandWeaponAltId = 3405000;
inline constexpr zk_int32 kEquipBareArmourBaseId = 11001100;
// The weapon that takes the rows of its broken variant while its durability is 0, and that variant.
inline constexpr zk_int32 kEquipDurabilityVariantId = 3250000;
inline constexpr zk_int32 kEquipDurabilityVariantBrokenId = 3251000;
// The lantern (the torch): an override weapon and the gimmick item of an equipment slot.
inline constexpr zk_int32 kEquipLanternWeaponId = 6000000;

zk_int32 GetEquipSlotCount();
// The slot's row; the "Invalid" row (kind 0, item type 255) outside 0..51.
const EquipSlotInfo& GetEquipSlotInfo(zk_int32 slot);
// The slot's position in the inventory's order of equipped items; -1 outside 0..51 and for the
// quivers.
zk_int32 ConvertEquipSlotOrder(zk_int32 slot);

// The slot of an index within a group (no range check).
constexpr zk_int32 EquipSlotOfGroup0(zk_int32 index) { return index + kEquipSlotWeapons; }
constexpr zk_int32 EquipSlotOfGroup6(zk_int32 index) { return index + kEquipSlotArmour; }
constexpr zk_int32 EquipSlotOfGroup12(zk_int32 index) { return index + kEquipSlotAmmunition; }
constexpr zk_int32 EquipSlotOfGroup16(zk_int32 index) { return index + kEquipSlotRings; }
constexpr zk_int32 EquipSlotOfGroup20(zk_int32 index) { return index + kEquipSlotItems; }
constexpr zk_int32 EquipSlotOfGroup30(zk_int32 index) { return index + kEquipSlotSpells; }
constexpr zk_int32 EquipSlotOfGroup44(zk_int32 index) { return index + kEquipSlotGestures; }

// The equipment parameter id an ItemParam row gives an item of the type: 0 for an id that is not
// positive, without the game data's item table, for a missing row or an unknown type.
zk_int32 GetItemEquipParamId(zk_uint8 type, zk_int32 itemId);

// The reference to an equippable item (12 bytes in the packets).
struct EquipSlotRef {
    // The ItemParam row id; 0 when built from an equipment parameter id directly.
    zk_uint32 itemId = 0;
    // The row id in the table of the item's type; 0 or negative: none.
    zk_int32 paramId = 0;
    zk_uint8 itemType = kEquipItemTypeNone;
    // Carried unchanged through copies and packets; nothing here sets them.
    zk_uint8 reserved[3] = {0, 0, 0};

    static EquipSlotRef Init(zk_uint8 type, zk_int32 paramId);
    static EquipSlotRef InitFromItem(zk_uint8 type, zk_int32 itemId);
};

// One slot of an equipment set (20 bytes in the packets and save data).
struct EquipSetEntry {
    static constexpr zk_uint32 kSerializedSize = 20;

    EquipSlotRef ref;
    // The ammunition or goods count; 1 for single items.
    zk_uint16 quantity = 0;
    zk_uint8 level = 0;
    // The weapon's custom attribute (0..9).
    zk_uint8 attribute = 0;
    // Negative: the maximum durability of the parameter row.
    zk_float32 durability = -1.0f;

    // A parameter id above 0 and an item type 0..6.
    bool IsValid() const;
    static EquipSetEntry MakeEmpty() { return EquipSetEntry{}; }
    static EquipSetEntry MakeBareHand();
    // The current durability: 0 for an invalid entry, the stored value when 0 or more, else the
    // row's maximum.
    static zk_float32 GetDurability(const EquipSetEntry& entry);
    // The row's maximum durability (WeaponParam +40, ArmorParam +56, RingParam +4); 0 for other
    // types, ids that are not positive, missing tables or rows.
    static zk_float32 GetMaxDurability(zk_uint8 type, zk_int32 paramId);
    // The entry with an empty weapon or armour slot filled by its bare equipment (the
    // alternative bare hand for NormalizeAlt); valid entries and other slots unchanged.
    static EquipSetEntry Normalize(zk_int32 slot, const EquipSetEntry& entry);
    static EquipSetEntry NormalizeAlt(zk_int32 slot, const EquipSetEntry& entry);
};
