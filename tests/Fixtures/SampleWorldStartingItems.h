// What a new game's local player starts with in the sample world: a weapon in its right hand, a
// body armour and a stack of a consumable in its first item slot, named by its player status row,
// and the item tables the inventory files them by. The weapon and the armour are the bare hand's
// and the bare body's twins (the same action category and part models, no attack or defence of
// their own), so what the player starts in changes neither the fight nor the files the world
// loads. Written with the fixture writers; header and source of their own so the sample folder's
// other slices stay apart.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/ChrParamWriter.h"

namespace ZKTest {

// The items (ItemParam ids) and the equipment rows they name.
inline constexpr zk_int32 kSampleStartingWeaponItem = 100;
inline constexpr zk_int32 kSampleStartingArmourItem = 200;
inline constexpr zk_int32 kSampleStartingConsumableItem = 300;
inline constexpr zk_int32 kSampleStartingConsumableCount = 5;
inline constexpr zk_int32 kSampleStartingWeaponId = 100000;
inline constexpr zk_int32 kSampleStartingArmourId = 10001;
// What the new player holds: one inventory entry each.
inline constexpr zk_int32 kSampleStartingEntryCount = 3;
// Both twins' durability: the most either of them takes.
inline constexpr zk_float32 kSampleStartingDurability = 100.0f;

// The starting weapon's WeaponParam row: the bare hand's row under the weapon's id, with its
// durability.
ChrParamRow SampleStartingWeaponRow(const ChrParamRow& bareHand);
// The starting armour's ArmorParam row: body armour of the bare body's model.
ChrParamRow SampleStartingArmourRow(zk_uint32 size);
// The player status row's equipment: the three items in their slots.
void SetSampleStartingEquipment(ChrParamRow& status);
// The starting items' rows of the item parameter container's table (its table index), of rowSize
// bytes; none for a table that holds none of them.
std::vector<ChrParamRow> SampleStartingItemRows(zk_int32 table, zk_size_t rowSize);

}  // namespace ZKTest
