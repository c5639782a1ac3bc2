/*
 * Stores the owner before asking ChrStandInSetupFails, so a failed set-up still leaves character
 * set.
 */
#include "Title/Source/Game/Character/Equip/ChrEquipWeaponCtrlStandIn.h"

#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"

bool ChrEquipWeaponCtrl::Initialize(CharacterCtrlBase* owner) {
    character = owner;
    return !ChrStandInSetupFails("ChrEquipWeaponCtrl");
}
