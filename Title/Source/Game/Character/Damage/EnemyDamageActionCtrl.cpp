/*
 * Turns an enemy towards the direction of a heavy hit while its damage reaction plays. ReceiveHit
 * runs the base first, then arms the turn from the result's damage type, the control row's level
 * and damageDirection. Update steps an armed turn before the base update. Both sides share
 * m_turnDirection and m_turnActive, which persist from one update to the next until the shared
 * gate reports the end.
 */
#include "Title/Source/Game/Character/Damage/EnemyDamageActionCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/Enemy/EnemyFacingStep.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Damage/ChrDamageTurnRule.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace EnemyDamageActionCtrlDetail {
// EnemyMoveParam: the damage turn's rate (radians per second).
constexpr ParamRowField<zk_float32> kDamageTurnRate{360};
}  // namespace EnemyDamageActionCtrlDetail

EnemyDamageActionCtrl::~EnemyDamageActionCtrl() = default;

bool EnemyDamageActionCtrl::Initialise(CharacterCtrl* character) {
    EnemyPartsDamageActionCtrl::Initialise(character);
    return true;
}

void EnemyDamageActionCtrl::Update(zk_float32 dt) {
    StepTurn(dt);
    EnemyPartsDamageActionCtrl::Update(dt);
}

void EnemyDamageActionCtrl::ReceiveHit(DamageResult* result, const ChrDamageHitRecord& hit) {
    EnemyPartsDamageActionCtrl::ReceiveHit(result, hit);
    if (m_character == nullptr) return;
    DamageSource source;
    DamageSource::FromId(&source, hit.damageRowId);
    if (source.controlRow == nullptr) return;
    ArmTurn(result->damageType, ReadRow(source.controlRow, DamageCtrlParamRow::kLevel), damageDirection);
}

void EnemyDamageActionCtrl::ArmTurn(zk_int32 damageType, zk_uint8 level, const Vector4& direction) {
    // Both tests return without clearing anything, so a light hit during a turn leaves the earlier
    // direction in force.
    if (!ChrDamageTurnRule::IsTurningType(damageType)) return;
    if (!IsByteAtLeast2Not23(level)) return;
    m_turnDirection = direction;
    m_turnActive = 1;
}

void EnemyDamageActionCtrl::StepTurn(zk_float32 dt) {
    if (!m_turnActive || m_character == nullptr) return;
    const ChrDamageTurnRule::Gate gate = ChrDamageTurnRule::Check(m_character, &m_inReaction);
    // Ended clears the turn and then also leaves by the next test. An answer that is neither Ended
    // nor Step keeps the turn armed for a later update.
    if (gate == ChrDamageTurnRule::Gate::Ended) EndTurn();
    if (gate != ChrDamageTurnRule::Gate::Step) return;
    const void* move = m_character->GetMoveRow();
    if (move == nullptr) return;
    const Vector4& forward = m_character->GetWorldMatrix().row[2];
    zk_float32 step =
        EnemyFacingStep::Step(forward, m_turnDirection, ReadRow(move, EnemyDamageActionCtrlDetail::kDamageTurnRate), dt,
                              kFullSpeedAngle * EnemyFacingStep::kDegreesToRadians);
    if (dt > 0.0f) {
        // Never past the direction.
        const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
        // The calculator's yaw is signed and only its size matters here; without a calculator the
        // heading difference stands in. With a step of 0.10 and 0.04 remaining, the step becomes
        // 0.04.
        const zk_float32 remaining = calculator != nullptr ? std::fabs(calculator->GetSignedYawTo(m_turnDirection).x)
                                                           : EnemyFacingStep::HeadingDifference(forward, m_turnDirection);
        if (std::isfinite(remaining) && step > remaining) step = remaining;
    }
    // The step is a size without direction up to here; the sign chooses the side to turn to.
    EnemyFacingStep::Post(m_character, EnemyFacingStep::TurnSign(forward, m_turnDirection) * step);
}
