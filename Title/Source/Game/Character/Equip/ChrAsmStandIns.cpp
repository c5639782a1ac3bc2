#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"
#include "Title/Source/Game/Character/Equip/EquipQueries.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace ChrEquipAssembly {
namespace Detail {
inline bool ValidHand(zk_int32 hand) {
    return hand == 0 || hand == 1;
}
inline const ChrAsmCtrl* AssemblyOf(const CharacterCtrl* character) {
    return character != nullptr ? character->GetAppearance() : nullptr;
}
}  // namespace Detail

ChrAsmModel* ModelOf(CharacterCtrl* character) {
    ChrAsmCtrl* assembly = character != nullptr ? character->GetAppearance() : nullptr;
    return assembly != nullptr ? assembly->GetModel() : nullptr;
}
bool Has(const CharacterCtrl* character) {
    return character != nullptr && character->GetAppearance() != nullptr;
}
// Each character's assembly keeps its own hold states; without one every hand reads off.
bool GetHoldState(const CharacterCtrl* character, zk_int32 hand) {
    const ChrAsmCtrl* assembly = Detail::AssemblyOf(character);
    return assembly != nullptr && assembly->GetHoldState(hand);
}
void SetHoldState(CharacterCtrl* character, zk_int32 hand, bool on) {
    if (ChrAsmCtrl* assembly = character != nullptr ? character->GetAppearance() : nullptr)
        assembly->SetHoldState(hand, on);
}
// The hand's weapon plays its animations through the assembled model.
void StopWeaponAnimations(CharacterCtrl* character, zk_int32 hand) {
    if (ChrAsmModel* model = ModelOf(character))
        model->StopHandAnimation(hand, -1);
}
void StartWeaponAnimation(CharacterCtrl* character, zk_int32 hand, zk_int32 animationId, zk_float32 time) {
    if (ChrAsmModel* model = ModelOf(character))
        model->PlayHandAnimation(hand, animationId, false, time, false);
}
void SetWeaponAnimationProgress(CharacterCtrl* character, zk_int32 hand, zk_float32 progress) {
    if (ChrAsmModel* model = ModelOf(character))
        model->SetHandAnimationPosition(hand, progress, -1);
}
// A character with an equipped state keeps its hands' weapon slots there.
zk_int32 GetWeaponSlot(const CharacterCtrl* character, zk_int32 hand) {
    if (!Detail::ValidHand(hand)) return 0;
    const EquipData* equip = character != nullptr ? character->GetEquipData() : nullptr;
    return equip != nullptr ? equip->GetCurrentWeaponIndex(hand) : 0;
}
bool IsWeaponSlotLocked(const CharacterCtrl*, zk_int32, zk_int32) {
    return false;
}
bool WeaponAsksChangeReset(const CharacterCtrl*, zk_int32) {
    return false;
}
void SetWeaponSlot(CharacterCtrl* character, zk_int32 hand, zk_int32 slot) {
    if (!Detail::ValidHand(hand)) return;
    // The track names the slot itself: no bare hand is skipped.
    if (EquipData* equip = character != nullptr ? character->GetEquipData() : nullptr)
        equip->SetCurrentWeapon(hand, slot, true);
}
void ReportSlotChange(CharacterCtrl*, zk_int32, zk_int32) {}
bool IsFrozen(const CharacterCtrl*) {
    return false;
}
void ChangeEquipment(CharacterCtrl*, zk_int32) {}
void RefreshAppearance(CharacterCtrl*) {}
zk_int32 GetGripMode(const CharacterCtrl* character) {
    const ChrAsmCtrl* assembly = Detail::AssemblyOf(character);
    return assembly != nullptr ? assembly->GetGripMode() : 0;
}
void SetGripMode(CharacterCtrl* character, zk_int32 mode) {
    if (ChrAsmCtrl* assembly = character != nullptr ? character->GetAppearance() : nullptr)
        assembly->SetGripMode(mode);
}
void MarkAppearanceForRebuild(CharacterCtrl*) {}
}  // namespace ChrEquipAssembly
