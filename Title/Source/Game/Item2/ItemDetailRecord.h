// The record the menus show an item's figures from. Each container owns one and fills it again on
// every request; fields a fill does not set keep what the common fill wrote, and a failed fill
// leaves the record zeroed.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ItemParamCursor;
struct InventoryEntry;
struct ShopLine;

struct ItemDetailWeaponArea {
    zk_float32 first[8];
    zk_uint8 weaponBytes[2];
    zk_uint8 typeByte;
    zk_uint8 zero;
    zk_float32 second[10];
    zk_float32 third;
    zk_float32 attributes[6];
    zk_uint16 words[8];
};

struct ItemDetailArmorArea {
    zk_float32 figures[13];
    zk_float32 values[2];
    zk_uint16 words[4];
};

struct ItemDetailArrowArea {
    zk_float32 figures[8];
    zk_uint8 bytes[4];
    zk_uint8 typeFlags;
};

struct ItemDetailSpellArea {
    zk_uint8 uses;
    zk_uint8 spellByte;
    zk_int32 spellWord;
    zk_uint16 spellHalves[2];
};

struct ItemDetailFlaskArea {
    zk_uint8 charges;
    zk_uint8 levels[2];
};

union ItemDetailKindArea {
    ItemDetailWeaponArea weapon;
    ItemDetailArmorArea armor;
    ItemDetailArrowArea arrow;
    ItemDetailSpellArea spell;
    ItemDetailFlaskArea flask;
};

struct ItemDetailRecord {
    static constexpr zk_uint8 kStackable = 1u << 0;
    static constexpr zk_uint8 kEquipped = 1u << 1;
    static constexpr zk_uint8 kWarehouse = 1u << 2;
    static constexpr zk_uint8 kDetailBit3 = 1u << 3;
    static constexpr zk_uint8 kDetailBit4 = 1u << 4;

    ItemDetailKindArea area;
    zk_uint8 origin;
    zk_int32 itemId;
    zk_int32 sortKey;
    zk_int32 ownParameterId;
    zk_int32 parameterWord;
    zk_float32 durability;
    zk_float32 maxDurability;
    zk_float32 weight;
    zk_int32 shopLineupId;
    zk_int32 price;
    zk_uint16 recordIndex;
    zk_uint16 count;
    zk_uint8 gauge;
    zk_uint8 itemTypeIndex;
    zk_uint8 upgradeByte;
    zk_uint8 attributeByte;
    zk_uint8 itemClass;
    zk_uint8 usability;
    zk_int8 stock;
    zk_uint8 flags;
};

namespace ItemDetailFill {

// The WeaponParam id whose broken form (durability 0 or less) shows the figures of the next.
inline constexpr zk_int32 kBreakableWeaponId = 3250000;
inline constexpr zk_int32 kBrokenWeaponId = 3251000;

// Every field zero.
void Clear(ItemDetailRecord& record);
// The part every container fills first, from an entry (or a shop line) and its item's rows.
void FillCommon(ItemDetailRecord& record, const InventoryEntry& entry, ItemParamCursor& cursor);
void FillCommon(ItemDetailRecord& record, const ShopLine& line, ItemParamCursor& cursor);

// The kind fills: each answers false when a row it needs is missing (the caller then zeroes the
// record). The weapon and armour figures come from the character calculators; without them the
// fills fail. status is the player's status record (null: none, a stat factor of 0).
bool FillWeaponFigures(ItemDetailRecord& record, zk_int32 weaponId, zk_uint8 upgradeLevel, zk_uint8 attribute,
                       zk_float32 durability, const void* status, zk_int32 x, zk_int32 y);
// Durability, upgrade level and attribute from the record.
bool FillWeaponFromRecord(ItemDetailRecord& record, zk_int32 weaponId);
bool FillArmorFigures(ItemDetailRecord& record, zk_int32 armorId, zk_uint8 upgradeLevel, zk_uint8 attribute,
                      zk_float32 durability, const void* status, zk_int32 x);
bool FillArmorFromRecord(ItemDetailRecord& record, zk_int32 armorId);
bool FillRingFigures(ItemDetailRecord& record, zk_int32 ringId);
// The arrow row the selected item names.
bool FillArrowFigures(ItemDetailRecord& record, ItemParamCursor& cursor);
bool FillSpellFigures(ItemDetailRecord& record, zk_int32 spellId);
// The ItemParam float at 60 divided by the maximum count (0 without a count).
void FillWeight(ItemDetailRecord& record, ItemParamCursor& cursor);
// A count above 1 of an item that stacks becomes 1 unless ItemUsageParam byte 5 bit 2 is set
// (the coffer passes keepFlag false: it never keeps the count).
void ApplyCountRule(ItemDetailRecord& record, ItemParamCursor& cursor, bool keepFlag);

}  // namespace ItemDetailFill
