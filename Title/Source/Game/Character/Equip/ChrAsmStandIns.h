// The assembly's answers to the event tracks, until they land. Main thread only.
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
// ---- The equipment assembly as the character's event-track actions reach it, until it lands: a
// character with an appearance has one; the weapon slots of hands 0 and 1 are the current weapon
// indexes of the character's equipped state (set without skipping a bare hand; slot 0 without
// one); the hold states and the grip mode are the assembly's own (off and 0 without one); no slot
// is locked, no weapon asks for the change reset, the data is not frozen; weapon animations go to
// the hand's weapon part through the assembled model (started once, from the given share of their
// length); slot reports, equipment changes and appearance refreshes change nothing.
namespace ChrEquipAssembly {
// The character's assembled model (null: none).
ChrAsmModel* ModelOf(CharacterCtrl* character);
bool Has(const CharacterCtrl* character);
bool GetHoldState(const CharacterCtrl* character, zk_int32 hand);
void SetHoldState(CharacterCtrl* character, zk_int32 hand, bool on);
void StopWeaponAnimations(CharacterCtrl* character, zk_int32 hand);
void StartWeaponAnimation(CharacterCtrl* character, zk_int32 hand, zk_int32 animationId, zk_float32 time);
void SetWeaponAnimationProgress(CharacterCtrl* character, zk_int32 hand, zk_float32 progress);
zk_int32 GetWeaponSlot(const CharacterCtrl* character, zk_int32 hand);
bool IsWeaponSlotLocked(const CharacterCtrl* character, zk_int32 hand, zk_int32 slot);
bool WeaponAsksChangeReset(const CharacterCtrl* character, zk_int32 hand);
void SetWeaponSlot(CharacterCtrl* character, zk_int32 hand, zk_int32 slot);
void ReportSlotChange(CharacterCtrl* character, zk_int32 hand, zk_int32 slot);
bool IsFrozen(const CharacterCtrl* character);
void ChangeEquipment(CharacterCtrl* character, zk_int32 hand);
void RefreshAppearance(CharacterCtrl* character);
zk_int32 GetGripMode(const CharacterCtrl* character);
void SetGripMode(CharacterCtrl* character, zk_int32 mode);
void MarkAppearanceForRebuild(CharacterCtrl* character);
}  // namespace ChrEquipAssembly
