// Gives a hand's current weapon entry a weapon row without the character manager's tables, for
// tests of the controllers that read the held weapon (the row's bytes are not read through it).
#pragma once

#include "Title/Source/Game/Character/Equip/EquipData.h"

struct EquipDataTestAccess {
    // Armour piece index (0 head .. 3 legs) takes the two rows (null: none).
    static void WearArmourRows(EquipData& equip, zk_int32 index, const zk_uint8* armourRow,
                               const zk_uint8* interfereRow) {
        equip.m_armour[index].armourRow = armourRow;
        equip.m_armour[index].interfereRow = interfereRow;
    }
    // Selector -2 the left hand, -1 the right; the hand's current weapon entry takes the row.
    static void HoldWeaponRow(EquipData& equip, zk_int32 selector, const zk_uint8* row) {
        const zk_int32 hand = selector == EquipData::kSelectorLeft ? 0 : 1;
        equip.Weapon(hand, equip.m_currentIndex[hand]).weaponRow = row;
    }
    static void SetDrawGroups(EquipData& equip, zk_int32 first, zk_int32 second) {
        equip.m_drawGroups[0] = first;
        equip.m_drawGroups[1] = second;
    }
    // A row for hands whose weapon is only asked to be present.
    // The four reload flags as bits 0-3 (weapons A, armour, weapons B, durability).
    static zk_uint32 ReloadFlags(const EquipData& equip) {
        return (equip.m_flags.weaponReloadA != 0 ? 1u : 0u) | (equip.m_flags.armourReload != 0 ? 2u : 0u) |
               (equip.m_flags.weaponReloadB != 0 ? 4u : 0u) | (equip.m_flags.durabilityReload != 0 ? 8u : 0u);
    }
    static void ClearReloadFlags(EquipData& equip) {
        equip.m_flags.weaponReloadA = equip.m_flags.armourReload = 0;
        equip.m_flags.weaponReloadB = equip.m_flags.durabilityReload = 0;
    }
    static const zk_uint8* AnyRow() {
        static const zk_uint8 row[4] = {0, 0, 0, 0};
        return row;
    }
};
