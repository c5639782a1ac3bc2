// The inventory's three classifications of items and their constant tables: the item category
// (7 values), the item property (36 rows addressed by a property index, whose code names the list
// an item lives in and its menu tab) and the item class (a byte of the item's row); beside them
// the two flask properties, the ten custom attributes, the item type flags, the property groups
// the menus use as tabs and the start-up row lists of the inventory. Every table is constant data
// built at compile time; no function allocates. A property index outside the table, a flask
// property outside 0..1 and a custom attribute of 10 or more are bugs of the caller: they stop.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

using ItemCategory = zk_int8;
using PropertyIndex = zk_int8;
using ItemClass = zk_uint8;
using EquipmentCustomAttribute = zk_uint8;
using EquipmentReinforceLv = zk_uint8;

inline constexpr zk_uint8 kNoItemCategory = 255;
inline constexpr zk_int32 kItemCategoryCount = 7;
inline constexpr zk_int32 kItemPropertyCount = 36;
inline constexpr zk_int32 kFlaskPropertyCount = 2;
inline constexpr zk_uint32 kCustomAttributeCount = 10;
// The flask properties: number of uses and amount of effect.
inline constexpr zk_int8 kFlaskPropertyUses = 0;
inline constexpr zk_int8 kFlaskPropertyEffect = 1;

struct ItemCategoryEntry {
    const zk_wchar* name;
    zk_uint8 hasDurability;
    zk_int32 category;
    // In the character's 52-slot equipment numbering.
    zk_int32 firstSlot;
    zk_int32 slotCount;
};

struct ItemPropertyRow {
    zk_int16 code;
    const zk_wchar* name;
    zk_uint8 category;
};

struct FlaskPropertyRow {
    const zk_wchar* name;
    zk_int32 value;
};

struct CustomAttributeEntry {
    zk_uint8 first;
    zk_uint8 second;
    zk_uint8 third;
};

// A run of property indexes (or rows) [begin, end).
struct PropertyRange {
    const zk_uint8* begin;
    const zk_uint8* end;
    constexpr bool IsEmpty() const { return begin == end; }
    constexpr zk_int32 Size() const { return static_cast<zk_int32>(end - begin); }
};

// A menu tab: its range of property indexes and its 32-bit code.
struct PropertyGroupEntry {
    PropertyRange range;
    zk_int32 code;
};

struct SlotRange {
    zk_int32 begin;
    zk_int32 end;
};

// ---- Categories and classes
bool IsItemCategoryValid(zk_int32 category);
const ItemCategoryEntry& GetItemCategoryEntry(zk_int32 category);
SlotRange GetCategorySlotRange(zk_int32 category);
zk_uint8 ItemClassToCategory(zk_uint32 itemClass);
// Classes 6, 8 and 10 keep a 16-bit quantity; the others count one piece an entry.
bool ItemClassKeepsQuantity(zk_uint32 itemClass);
// Classes 0 to 5 carry an upgrade level, classes 0 and 1 a custom attribute.
bool ItemClassHasReinforceLevel(zk_uint32 itemClass);
bool ItemClassHasCustomAttribute(zk_uint32 itemClass);

// ---- Properties
const ItemPropertyRow& GetItemPropertyRow(zk_int32 propertyIndex);
// The index of the first row with the code; 0 when none has it.
PropertyIndex GetItemKindIndex(zk_int32 propertyCode);
// The kind index of code 900, the gesture list, written to out and answered.
zk_uint8& ItemKindIndex900(zk_uint8& out);
bool ContainsPropertyCode(PropertyRange range, zk_int32 propertyIndex);
// The first element whose row has the code of the index, or the range's end.
const zk_uint8* FindPropertyByCode(PropertyRange range, zk_int32 propertyIndex);

// ---- Flask properties
const FlaskPropertyRow& GetFlaskPropertyRow(zk_int32 flaskPropertyIndex);
// The flask property index whose value is the argument; 255 when none.
zk_uint8 FindItemTableRow(zk_int32 value);

// ---- Custom attributes
const CustomAttributeEntry& GetCustomAttributeEntry(zk_uint32 attribute);
// The message of category 0 for 1..9 (20059202 onwards); "%s" for 0 and 10 or more.
const zk_wchar* GetCustomAttributeName(zk_uint32 attribute);
inline constexpr zk_int32 kCustomAttributeFirstMessageId = 20059202;

// ---- Item type flags (the ItemTypeParam kind byte)
zk_int32 GetItemTypeIndex(zk_uint32 kind);
zk_uint8 GetItemTypeFlags(zk_int32 typeIndex);
// The kind byte of row typeIndex (0 outside the table).
zk_uint8 GetItemTypeKind(zk_int32 typeIndex);

// ---- Property groups
PropertyRange GetFlaskGroup();
PropertyRange GetWeaponsGroup();
PropertyRange GetWeaponsTo120Group();
PropertyRange GetArmourGroup();
PropertyRange GetHelmGroup();
PropertyRange GetChestGroup();
PropertyRange GetGauntletsGroup();
PropertyRange GetLeggingsGroup();
PropertyRange GetRingGroup();
PropertyRange GetSpellGroup();
PropertyRange GetInventoryGroup();
PropertyRange GetShopGroup();
PropertyRange GetWarehouseGroup();
// The one-element range of the inventory group holding the code; empty at the group's end.
PropertyRange GetInventoryGroupEntry(zk_int32 propertyCode);
PropertyGroupEntry GetGestureGroup();
// The inventory group, then the warehouse group.
inline constexpr zk_int32 kStorageRangeCount = 2;
PropertyRange GetStorageRange(zk_int32 index);
inline constexpr zk_int32 kMenuTabCount = 14;
// Row i of the 14 menu tabs; an index outside them gives the empty tab.
PropertyGroupEntry GetMenuTab(zk_int32 index);
// (range, code) of the equipment menu for a slot of the 52-slot numbering.
PropertyGroupEntry GetEquipSlotPropertyGroup(zk_int32 slot);

// ---- The start-up row lists of the inventory
PropertyRange GetShortRowList();
// The effect-measure map: the row of kind 0 and kind 1 (255: none).
zk_uint8 GetEffectMeasureRow(zk_int32 kind);
// The identity map of the seven item lists.
zk_uint8 GetItemListIndex(zk_int32 list);
