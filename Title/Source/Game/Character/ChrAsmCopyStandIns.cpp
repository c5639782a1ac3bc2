/*
 * Fills a copy assembly from its source and logs face copies; a refused Initialize returns before
 * it writes a field.
 */
#include "Title/Source/Game/Character/ChrAsmCopyStandIns.h"

ChrAsmCopyCtrl::~ChrAsmCopyCtrl() = default;

bool ChrAsmCopyCtrl::Initialize(CharacterCtrlBase* character, const ChrAsmCtrl* from, zk_int32 mode,
                                zk_int32 valueA, zk_int32 valueB, bool first, bool second) {
    if (from == nullptr || ChrStandInSetupFails("ChrAsmCopyCtrl")) return false;
    copyCharacter = character;
    source = from;
    copyMode = mode;
    copyValueA = valueA;
    copyValueB = valueB;
    flagA = first;
    flagB = second;
    // The slots are taken as they stand now; later assignments to the source's slots do not show
    // here until Initialize runs again.
    for (zk_int32 i = 0; i < kEquipSlotCount; ++i) equipSlots[i] = from->equipSlots[i];
    initialized = true;
    return true;
}

void CopyChrFaceData(const CharacterCtrlBase* from, CharacterCtrlBase* to) {
    if (from != nullptr && to != nullptr) ChrStandInLog("ChrFaceData", "Copy");
}
