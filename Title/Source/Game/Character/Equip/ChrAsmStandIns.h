// The assembly's answers to the event tracks and its hand operations, until they land. Main
// thread only.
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

// Whether the part of the character's assembled model that carries the dummy polygon is hidden
// (ChrAsmModel::IsDummyPolyPartHidden); false without an assembled model.
bool ChrEquipIsDummyPolyPartHidden(CharacterCtrl* character, zk_int32 dummyPoly);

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

// Stand-in for: combat — the character assembly's hand operations
// ---- The equipment assembly's hand operations, as the character's hand routines call them, until
// the assembly lands. Hand 0 is the left hand (equipment code -2), hand 1 the right (-1); each does
// nothing without an assembly (the character's appearance controller) or for another hand.
namespace ChrAsm {
// Hides the hand's weapon model (the assembled model's shown flag of the hand) unless the hold
// style keeps that hand (style 2 keeps hand 1, style 3 hand 0).
void HideHandWeapon(CharacterCtrl* character, zk_int32 hand);
// The assembled model's shown flag of the hand's weapon (its meshes follow at once).
void SetHandVisible(CharacterCtrl* character, zk_int32 hand, bool visible);
// With equipment that does not enable the hand and whose weapon row of that hand has its restore
// byte set: switch word 9 and the hand's status flag (5 for hand 0, 6 for hand 1).
void RequestHandRestore(CharacterCtrl* character, zk_int32 hand);
// With a hold style that allows the hand (not 3 for hand 0, not 2 for hand 1), equipment that
// enables it and a passing switch test: switch word 6 and the hand's flag; otherwise word 0.
void RequestHandSwitch(CharacterCtrl* character, zk_int32 hand);
// Switch word 0 and the hand's flag cleared.
void ClearHandSwitch(CharacterCtrl* character, zk_int32 hand);
void Refresh(CharacterCtrl* character);
// Puts the gimmick item into the equipment slot.
void SetGimmickItem(CharacterCtrl* character, zk_int32 slot);
}  // namespace ChrAsm
