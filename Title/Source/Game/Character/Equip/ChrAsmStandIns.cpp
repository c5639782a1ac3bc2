/*
 * Constant answers that read none of their arguments and keep no state, so a null character or an
 * unknown hand or slot changes nothing.
 */
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"


namespace ChrEquipAssembly {
bool IsWeaponSlotLocked(const CharacterCtrl*, zk_int32, zk_int32) {
    return false;
}
bool WeaponAsksChangeReset(const CharacterCtrl*, zk_int32) {
    return false;
}
void ReportSlotChange(CharacterCtrl*, zk_int32, zk_int32) {}
bool IsFrozen(const CharacterCtrl*) {
    return false;
}
void ChangeEquipment(CharacterCtrl*, zk_int32) {}
}  // namespace ChrEquipAssembly
