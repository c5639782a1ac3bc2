/*
 * Keeps a pointer to the owning character and, on each update, clears the turn request word in
 * that character's status record; with no owner, or an owner without a record, the update does
 * nothing.
 */
#include "Title/Source/Game/Character/Action/Locomotion/ChrTurnCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

ChrTurnCtrl::~ChrTurnCtrl() {
    m_owner = nullptr;
}

bool ChrTurnCtrl::Initialize(CharacterCtrl* owner) {
    if (IsInitialized() || owner == nullptr) return false;
    m_owner = owner;
    return true;
}

void ChrTurnCtrl::Finalize() {
    m_owner = nullptr;
}

void ChrTurnCtrl::Update(zk_float32 frameTime) {
    (void)frameTime;
    ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    if (status != nullptr) status->turnRequestWord = 0;
}
