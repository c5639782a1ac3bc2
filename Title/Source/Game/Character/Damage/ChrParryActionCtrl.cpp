#include "Title/Source/Game/Character/Damage/ChrParryActionCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrParamRowFields.h"

ChrParryActionCtrl::~ChrParryActionCtrl() {
    m_character = nullptr;
    m_wordA = 0;
    m_wordB = 0;
}

bool ChrParryActionCtrl::Bind(CharacterCtrl* character) {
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
    const void* common = m_character->GetCommonRow();
    if (common == nullptr) return false;
    const Vector4& f = m_character->GetWorldMatrix().row[2];
    const zk_float32 cross = f.z * d.x - f.x * d.z;
    const zk_float32 dot = f.x * d.x + f.z * d.z;
    const zk_float32 angle = std::atan2(std::fabs(cross), dot);
    // Written as "not within" so a NaN limit or direction refuses the parry.
    if (!(angle <= ReadRow(common, ChrCommonParamRow::kGuardAngleLimit))) return false;
    // The caller passes a unit vector; the clamp only keeps rounding from making asin NaN.
    const zk_float32 y = d.y > 1.0f ? 1.0f : (d.y < -1.0f ? -1.0f : d.y);
    return std::fabs(std::asin(y)) <= ReadRow(common, ChrCommonParamRow::kGuardElevationLimit);
}
