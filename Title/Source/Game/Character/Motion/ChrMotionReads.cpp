/*
 * Null-tolerant lookups that walk from a character to one of its records and fall back to a
 * neutral answer (0, stance 1 or false) when a link of that chain is missing. Callers can
 * therefore use them without testing the record first. The assertions tie the row sizes the tables
 * demand to the furthest byte the members read, which matters because the row readers in the
 * header do no bounds check.
 */
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"

namespace ChrMotionReads {

// Checked against both tables, so raising the constant past the smaller of the two required sizes
// stops the build.
static_assert(kCharacterRowBytesRead <= GetChrParamRequiredRowSize(ChrParamSlot::ChrParam) &&
                  kCharacterRowBytesRead <= GetChrParamRequiredRowSize(ChrParamSlot::EnemyParam),
              "the character tables keep only rows the motion members can read");
static_assert(kCommonRowBytesRead <= GetChrParamRequiredRowSize(ChrParamSlot::ChrCommonParam) &&
                  kCommonRowBytesRead <= GetChrParamRequiredRowSize(ChrParamSlot::EnemyCommonParam),
              "the common tables keep only rows the motion members can read");
static_assert(kMoveRowBytesRead <= GetChrParamRequiredRowSize(ChrParamSlot::ChrMoveParam) &&
                  kMoveRowBytesRead <= GetChrParamRequiredRowSize(ChrParamSlot::EnemyMoveParam),
              "the move tables keep only rows the motion members can read");

zk_uint8 GetNodeState(const CharacterCtrl* character, zk_int32 slot) {
    const ChrMotionStateRecord* motion = character != nullptr ? character->GetMotionStateRecord() : nullptr;
    // The fallback 0 has neither bit 2 nor bit 8, so IsActive and IsActiveSettled both answer
    // false for it.
    return motion != nullptr ? motion->GetNodeState(slot) : 0;
}

zk_int32 GetEffectiveStance(const CharacterCtrl* character) {
    const EquipData* equipment = character != nullptr ? character->GetEquipData() : nullptr;
    if (equipment == nullptr) return 1;
    const bool bothUsable =
        equipment->IsHandUsable(EquipData::kSelectorRight) && equipment->IsHandUsable(EquipData::kSelectorLeft);
    // One unusable hand overrides the hold style: style 3 with the left hand unusable still gives
    // 1.
    return bothUsable ? equipment->GetHoldStyle() : 1;
}

bool HasLockOnTarget(const CharacterCtrl* character) {
    const CharacterLockTargetCtrl* lockOn = character != nullptr ? character->GetLockTargetCtrl() : nullptr;
    return lockOn != nullptr && lockOn->GetLockedTarget() != nullptr;
}

}  // namespace ChrMotionReads
