#include "Title/Source/Game/Character/Damage/ChrGuardStandIns.h"

void ChrGuardApplyHit(CharacterCtrl*, const ChrGuardHitRequest&, const Vector4&, zk_float32, zk_float32,
                      const Vector4&) {}

void ChrGuardZeroPushBack(CharacterCtrl*) {}

void ChrGuardUpdateWithParry(CharacterCtrl*, zk_float32) {}

namespace ChrGuardStandInsDetail {
ChrParryStandInAnswers*& ParryAnswers() {
    static ChrParryStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace ChrGuardStandInsDetail

void SetChrParryStandInAnswers(ChrParryStandInAnswers* answers) {
    ChrGuardStandInsDetail::ParryAnswers() = answers;
}

bool ChrParryActionCtrl::Decide(zk_int32 damageType, const GameEntity* attacker) const {
    ChrParryStandInAnswers* answers = ChrGuardStandInsDetail::ParryAnswers();
    return answers != nullptr && answers->DecideParry(m_character, damageType, attacker);
}

void ChrParryActionCtrl::NotifyParried(CharacterCtrl* attacker) {
    if (ChrParryStandInAnswers* answers = ChrGuardStandInsDetail::ParryAnswers())
        answers->NotifyParried(m_character, attacker);
}
