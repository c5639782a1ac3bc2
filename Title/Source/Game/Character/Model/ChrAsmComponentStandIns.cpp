/*
 * Marks which effect slots exist: Initialize switches on two, and Update adds one to the count for
 * each, so two per call until Clear.
 */
#include "Title/Source/Game/Character/Model/ChrAsmComponentStandIns.h"

#include "Title/Source/Game/Character/Model/ChrAsmCtrl.h"

bool ChrAsmEffectSlots::Initialize(ChrAsmCtrl* controller) {
    m_controller = controller;
    m_entries[5] = true;
    m_entries[6] = true;
    return true;
}

void ChrAsmEffectSlots::Update(zk_float32 value) {
    lastValue = value;
    for (bool entry : m_entries)
        if (entry) ++entryUpdates;
}

void ChrAsmEffectSlots::Clear() {
    for (bool& entry : m_entries) entry = false;
}
