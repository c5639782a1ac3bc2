#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"
#include "Title/Source/Game/Character/Equip/EquipQueries.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

bool ChrEquipIsDummyPolyPartHidden(CharacterCtrl* character, zk_int32 dummyPoly) {
    const ChrAsmModel* model = ChrEquipAssembly::ModelOf(character);
    return model != nullptr && model->IsDummyPolyPartHidden(dummyPoly);
}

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

// ---- The assembly's hand operations

namespace ChrAsmStandInDetail {
bool ValidHand(zk_int32 hand) {
    return hand == 0 || hand == 1;
}
// The equipment code of a hand: -2 for hand 0 (left), -1 for hand 1 (right).
zk_int32 EquipCode(zk_int32 hand) {
    return hand == 0 ? EquipData::kSelectorLeft : EquipData::kSelectorRight;
}
ChrStatusFlag SwitchFlag(zk_int32 hand) {
    return hand == 0 ? ChrStatusFlag::StanceChangeLeft : ChrStatusFlag::StanceChangeRight;
}
void WriteSwitch(CharacterCtrl* character, zk_int32 hand, zk_int32 word, bool flag) {
    ChrStatusRecord* status = character->GetStatusRecord();
    if (status == nullptr) return;
    status->handSwitchWords[hand] = word;
    status->SetStatusFlag(SwitchFlag(hand), flag);
}
}  // namespace ChrAsmStandInDetail

namespace ChrAsm {

void HideHandWeapon(CharacterCtrl* character, zk_int32 hand) {
    if (character == nullptr || !ChrAsmStandInDetail::ValidHand(hand)) return;
    ChrAsmModel* model = ChrEquipAssembly::ModelOf(character);
    if (model == nullptr) return;
    const EquipData* equipment = GetEquipDataOf(character);
    const zk_int32 style = equipment != nullptr ? equipment->GetHoldStyle() : 0;
    if (EquipQueries::IsHandAtDummyPoly10(style, hand)) return;
    model->SetHandShown(hand, false);
}

void SetHandVisible(CharacterCtrl* character, zk_int32 hand, bool visible) {
    if (character == nullptr || !ChrAsmStandInDetail::ValidHand(hand)) return;
    if (ChrAsmModel* model = ChrEquipAssembly::ModelOf(character)) model->SetHandShown(hand, visible);
}

void RequestHandRestore(CharacterCtrl* character, zk_int32 hand) {
    using namespace ChrAsmStandInDetail;
    if (character == nullptr || !ValidHand(hand)) return;
    const EquipData* equipment = GetEquipDataOf(character);
    if (equipment == nullptr || equipment->IsHandUsable(EquipCode(hand))) return;
    const EquipWeaponMotionValues* weapon = equipment->GetWeaponParam(EquipCode(hand));
    if (weapon == nullptr || weapon->restoreByte == 0) return;
    WriteSwitch(character, hand, 9, true);
}

void RequestHandSwitch(CharacterCtrl* character, zk_int32 hand) {
    using namespace ChrAsmStandInDetail;
    if (character == nullptr || !ValidHand(hand)) return;
    const EquipData* equipment = GetEquipDataOf(character);
    if (equipment == nullptr) return;
    const zk_int32 style = equipment->GetHoldStyle();
    const bool styleAllows = !EquipQueries::IsHandAtDummyPoly10(style, hand);
    const bool passes = styleAllows && equipment->IsHandUsable(EquipCode(hand)) &&
                        character->GetAppearance()->handSwitchTest[hand];
    if (passes) {
        WriteSwitch(character, hand, 6, true);
    } else if (ChrStatusRecord* status = character->GetStatusRecord()) {
        status->handSwitchWords[hand] = 0;
    }
}

void ClearHandSwitch(CharacterCtrl* character, zk_int32 hand) {
    if (character == nullptr || !ChrAsmStandInDetail::ValidHand(hand)) return;
    ChrAsmStandInDetail::WriteSwitch(character, hand, 0, false);
}

void Refresh(CharacterCtrl* character) {
    if (character == nullptr) return;
    if (ChrAsmCtrl* assembly = character->GetAppearance()) ++assembly->refreshCount;
}

void SetGimmickItem(CharacterCtrl* character, zk_int32 slot) {
    EquipData* equipment = GetEquipDataOf(character);
    EquipSet* set = equipment != nullptr ? equipment->GetSet() : nullptr;
    if (set == nullptr || slot < 0 || slot >= EquipData::kSlotCount) return;
    set->SetSlotItemById(slot, kEquipLanternWeaponId, 1);
}
}  // namespace ChrAsm
