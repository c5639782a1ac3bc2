/*
 * Turns a small type number, or the character's raised action bytes, into show, hide, restore and
 * switch requests for hands 0 and 1 of its equipment assembly. Each public function first checks
 * that the character has an appearance, then acts through the ChrAsm calls. Types outside 1 to 4
 * change nothing.
 */
#include "Title/Source/Game/Character/Core/Routine/ChrHandRoutines.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace ChrHandRoutinesDetail {
bool HasAssembly(const CharacterCtrl* character) {
    return character != nullptr && character->GetAppearance() != nullptr;
}
void ShowBoth(CharacterCtrl* character) {
    ChrAsm::SetHandVisible(character, 0, true);
    ChrAsm::SetHandVisible(character, 1, true);
}
}  // namespace ChrHandRoutinesDetail

void SetHandWeaponDisplay(CharacterCtrl* character, zk_int32 type) {
    using namespace ChrHandRoutinesDetail;
    if (!HasAssembly(character)) return;
    switch (type) {
        case 1:
            // Types 1 and 2 mirror each other: one hand's weapon is hidden and the other hand is
            // shown again, so an earlier hide of that other hand does not linger.
            ChrAsm::HideHandWeapon(character, 0);
            ChrAsm::SetHandVisible(character, 1, true);
            break;
        case 2:
            ChrAsm::SetHandVisible(character, 0, true);
            ChrAsm::HideHandWeapon(character, 1);
            break;
        case 3:
            ChrAsm::HideHandWeapon(character, 0);
            ChrAsm::HideHandWeapon(character, 1);
            break;
        case 4:
            // The item is set before the refresh and the hands are shown last, so visibility is
            // applied after the assembly has been refreshed.
            ChrAsm::SetGimmickItem(character, 0);
            ChrAsm::Refresh(character);
            ShowBoth(character);
            break;
        default:
            break;
    }
}

void RestoreHandWeaponDisplay(CharacterCtrl* character) {
    using namespace ChrHandRoutinesDetail;
    if (!HasAssembly(character)) return;
    // Byte 70 is tested first and wins over the other three. The display byte is reset only if a
    // status record exists, but both hands are shown either way.
    if (ChrActionBytes::IsRaised(character, 70)) {
        if (ChrStatusRecord* status = character->GetStatusRecord()) status->handDisplayByte = 0;
        ShowBoth(character);
    } else if (!ChrActionBytes::IsRaised(character, 44) && !ChrActionBytes::IsRaised(character, 45) &&
               ChrActionBytes::IsRaised(character, 36)) {
        // Reached only with byte 36 raised and 44 and 45 both clear. If either of those is raised,
        // the hands are shown directly instead of being requested.
        ChrAsm::RequestHandRestore(character, 0);
        ChrAsm::RequestHandRestore(character, 1);
    } else {
        ShowBoth(character);
    }
}

void SwitchHandWeapons(CharacterCtrl* character, zk_int32 type) {
    if (!ChrHandRoutinesDetail::HasAssembly(character)) return;
    switch (type) {
        case 1:
            ChrAsm::RequestHandSwitch(character, 0);
            break;
        case 2:
            ChrAsm::RequestHandSwitch(character, 1);
            break;
        case 3:
            ChrAsm::RequestHandSwitch(character, 0);
            ChrAsm::RequestHandSwitch(character, 1);
            break;
        case 4: {
            ChrStatusRecord* status = character->GetStatusRecord();
            if (status == nullptr) break;
            // Type 4 concerns hand 0 alone. While the torch flag is set its switch is cleared;
            // otherwise word 0 and the stance flag are written together in the status record, with
            // no ChrAsm call.
            if (status->GetStatusFlag(ChrStatusFlag::TorchEffectAlive)) {
                ChrAsm::ClearHandSwitch(character, 0);
            } else {
                status->handSwitchWords[0] = 2;
                status->SetStatusFlag(ChrStatusFlag::StanceChangeLeft, true);
            }
            break;
        }
        default:
            break;
    }
}
