/*
 * Tests a hit's direction against the guard's own limits for the bound character, and records when
 * a parry has opened the window.
 */
#include "Title/Source/Game/Character/Damage/ChrParryActionCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrGuardActionCtrl.h"

ChrParryActionCtrl::~ChrParryActionCtrl() {
    m_character = nullptr;
    m_wordA = 0;
    m_wordB = 0;
}

bool ChrParryActionCtrl::Bind(CharacterCtrl* character) {
    // A null character is stored as well, which drops the earlier one and makes CanParryDirection
    // answer false.
    m_character = character;
    return character != nullptr;
}

void ChrParryActionCtrl::Reset() {
    m_character = nullptr;
    m_wordA = 0;
    m_wordB = 0;
}

void ChrParryActionCtrl::Update(zk_float32 /*dt*/) {}

void ChrParryActionCtrl::OpenWindow() {
    m_windowOpen = true;
    m_windowWord = 0;
}

bool ChrParryActionCtrl::CanParryDirection(const Vector4& d) const {
    if (m_character == nullptr) return false;
    return ChrGuardActionCtrl::IsWithinGuardLimits(m_character->GetCommonRow(), m_character->GetWorldMatrix().row[2], d);
}
