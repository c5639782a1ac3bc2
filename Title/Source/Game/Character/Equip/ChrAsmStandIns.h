// The assembly's answers to the event tracks that no part of it gives yet. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipQueries.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/Character/Model/Asm/ChrBodyScale.h"

class CharacterCtrl;

// Stand-in for: combat — the character assembly's event-track answers
// ---- What the character's event-track actions ask of the equipment assembly that no part of it
// answers yet: no weapon slot is locked, no weapon asks for the change reset, the equipment is
// never frozen, and slot reports and equipment changes change nothing.
namespace ChrEquipAssembly {
bool IsWeaponSlotLocked(const CharacterCtrl* character, zk_int32 hand, zk_int32 slot);
bool WeaponAsksChangeReset(const CharacterCtrl* character, zk_int32 hand);
void ReportSlotChange(CharacterCtrl* character, zk_int32 hand, zk_int32 slot);
bool IsFrozen(const CharacterCtrl* character);
void ChangeEquipment(CharacterCtrl* character, zk_int32 hand);
}  // namespace ChrEquipAssembly
