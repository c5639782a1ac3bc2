/*
 * Records the damage code's requests and answers them from the public fields of one services
 * object. ChrParryActionCtrl goes through the same current object, so a test steers and inspects
 * parries there too.
 */
#include "Title/Source/Game/Character/Damage/ChrDamageStandIns.h"

namespace ChrDamageStandInsDetail {

ChrDamageServices*& Current() {
    static ChrDamageServices* current = nullptr;
    return current;
}

}  // namespace ChrDamageStandInsDetail

ChrDamageServices::~ChrDamageServices() = default;

bool ChrDamageServices::IsLineBlockedByMap(const Vector4& from, const Vector4& to) const {
    // Each cast adds two entries, so cast n sits at indices 2n (from) and 2n + 1 (to).
    lineCasts.push_back(from);
    lineCasts.push_back(to);
    return lineBlocked;
}

void ChrDamageServices::RollChance(CharacterCtrl* attacker) {
    chanceRolls.push_back(attacker);
}

void ChrDamageServices::ClearChanceSuccess(CharacterCtrl* attacker) {
    chanceClears.push_back(attacker);
}

ChrDamageServices& GetChrDamageServices() {
    // The fallback is static: what it records builds up until someone clears it.
    static ChrDamageServices fallback;
    ChrDamageServices* current = ChrDamageStandInsDetail::Current();
    return current != nullptr ? *current : fallback;
}

void SetChrDamageServices(ChrDamageServices* services) {
    ChrDamageStandInsDetail::Current() = services;
}

bool ChrParryActionCtrl::Decide(zk_int32 damageType, const GameEntity* attacker) const {
    ChrDamageServices& services = GetChrDamageServices();
    // Recorded before the answer, so refused parries are listed as well.
    services.parryDecisions.push_back(damageType);
    return services.DecideParry(m_character, attacker);
}

void ChrParryActionCtrl::NotifyParried(CharacterCtrl* attacker) {
    GetChrDamageServices().NotifyParried(m_character, attacker);
}
