/*
 * Answers equipment queries from the object's public fields, mapping negative hand codes to array
 * indexes and falling back to null, false or 0 for unknown codes.
 */
#include "Title/Source/Game/Character/Equip/ChrEquipStandIns.h"

EquipData::~EquipData() = default;

// The returned pointer refers to this object's own array, so it lives as long as the object and
// shows later edits.
const EquipWeaponParam* EquipData::GetWeaponParam(zk_int32 hand) const {
    const zk_int32 index = hand == kWeaponRight ? 0 : hand == kWeaponLeft ? 1 : -1;
    return index >= 0 && hasWeapon[index] ? &weapons[index] : nullptr;
}

bool EquipData::IsHandUsable(zk_int32 hand) const {
    return hand == kWeaponRight ? handUsable[0] : hand == kWeaponLeft ? handUsable[1] : false;
}

// Read and clear: of two callers after one change, only the first sees true.
bool EquipData::TakeWeaponModelChange() {
    ++weaponModelReports;
    const bool changed = weaponModelsChanged;
    weaponModelsChanged = false;
    return changed;
}

bool EquipData::TakeStanceChange() {
    ++stanceReports;
    const bool changed = stanceChanged;
    stanceChanged = false;
    return changed;
}

// Selector codes run opposite to the weapon hands: -1 is left here but right in GetWeaponParam.
zk_float32 EquipData::GetHandValue(zk_int32 selector, zk_int32 kind) const {
    const zk_int32 index = selector == kSelectorLeft ? 0 : selector == kSelectorRight ? 1 : -1;
    return index >= 0 && kind >= 0 && kind < 3 ? handValues[index][kind] : 0.0f;
}

zk_float32 EquipData::GetWeaponValue(zk_int32 index) const {
    return index == 0 || index == 1 ? weaponValues[index] : 0.0f;
}
