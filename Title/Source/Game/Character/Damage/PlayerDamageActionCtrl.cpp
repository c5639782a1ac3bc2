/*
 * Handles hits on a player character: it applies the damage here or sends it to the character's
 * owner, and turns the character after the hit. ReceiveHit keeps the damage row id in
 * m_pendingDamageRowId while the base works, because ApplyDamageValues needs it for the event and
 * does not receive it as an argument. For types with column 3 set, ClassifyAttacker chooses the
 * processing steps from the operator flags of both sides. The turn is armed after the base's
 * processing and stepped at the start of each Update.
 */
#include "Title/Source/Game/Character/Damage/PlayerDamageActionCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/Enemy/EnemyFacingStep.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDamageTurnRule.h"
#include "Title/Source/Game/Character/Network/ChrDamagePacketReceiver.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"

namespace PlayerDamageActionCtrlDetail {
// The bullet row's byte that makes its hits neutral.
inline constexpr ParamRowField<zk_uint8> kBulletNeutralByte{185};

bool HasColumn3(const CharacterCtrlBase* character) {
    // Null answers false, and ApplyDamageValues relies on that: it reads m_character without a
    // test of its own once the type check has passed.
    return character != nullptr && ChrType::GetTraits(character->GetChrType()).column3 != 0;
}
}  // namespace PlayerDamageActionCtrlDetail

PlayerDamageActionCtrl::~PlayerDamageActionCtrl() = default;

bool PlayerDamageActionCtrl::IsOwnedElsewhereType() const {
    return PlayerDamageActionCtrlDetail::HasColumn3(m_character);
}

void PlayerDamageActionCtrl::ReceiveHit(DamageResult* result, const ChrDamageHitRecord& hit) {
    m_pendingDamageRowId = hit.damageRowId;
    ChrDamageActionCtrl::ReceiveHit(result, hit);
    // Valid only during the base call; the reset keeps a later ApplyDamageValues from sending the
    // row id of a finished hit.
    m_pendingDamageRowId = -1;
    if (m_character == nullptr) return;
    DamageSource source;
    DamageSource::FromId(&source, hit.damageRowId);
    StartTurn(result->damageType, source.controlRow, damageDirection);
}

void PlayerDamageActionCtrl::StartTurn(zk_int32 damageType, const zk_uint8* controlRow, const Vector4& direction) {
    if (!ChrDamageTurnRule::IsTurningType(damageType)) return;
    if (controlRow == nullptr) return;
    const zk_float32 speed = ReadRow(controlRow, DamageCtrlParamRow::kTurnRate);
    // An infinite rate from a bad row would turn by a non-number once the character faces the way.
    if (!(speed > 0.0f) || !std::isfinite(speed)) return;
    const zk_uint8 level = ReadRow(controlRow, DamageCtrlParamRow::kLevel);
    // A listed level arms nothing, and a turn from an earlier hit goes on with its own direction
    // and speed, since the fields are written only after every test has passed.
    for (zk_uint8 unturned : kUnturnedLevels) {
        if (level == unturned) return;
    }
    m_turnDirection = direction;
    m_turnSpeed = speed;
    m_turnActive = 1;
}

void PlayerDamageActionCtrl::Update(zk_float32 dt) {
    StepTurn(dt);
    ChrDamageActionCtrl::Update(dt);
}

void PlayerDamageActionCtrl::StepTurn(zk_float32 dt) {
    if (!m_turnActive || m_character == nullptr) return;
    const ChrDamageTurnRule::Gate gate = ChrDamageTurnRule::Check(m_character, &m_inReaction);
    if (gate == ChrDamageTurnRule::Gate::Ended) EndTurn();
    if (gate != ChrDamageTurnRule::Gate::Step) return;
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    // The turn stays armed, so it can go on in a later update once there is a calculator.
    if (calculator == nullptr) return;
    // The guard's factor scales the row's rate. A rate of 6 over 0.05 seconds with a factor of 0.5
    // gives 0.15; if the remaining yaw is -0.10, the step is cut to 0.10 and posted as -0.10.
    zk_float32 step = m_turnSpeed * dt * m_guard.GetTurnFactor(m_turnDirection);
    const zk_float32 remaining = calculator->GetSignedYawTo(m_turnDirection).x;
    // A bad guard-turn row makes the factor a non-number: no turn rather than a broken facing.
    if (!std::isfinite(step) || !std::isfinite(remaining)) return;
    if (dt > 0.0f && step > std::fabs(remaining)) step = std::fabs(remaining);
    // Positive angles turn from +Z towards +X, as the calculator measures them; posted as every
    // facing step is.
    EnemyFacingStep::Post(m_character, remaining < 0.0f ? -step : step);
}

void PlayerDamageActionCtrl::ApplyDamageValues(DamageResult* result, const ChrDamageValues& values,
                                               const HitContext& context, const ChrAttackPower& power) {
    // Only a character another machine drives has an owner elsewhere: the local player's own
    // damage (also offline, where no owner exists) is applied here.
    if (IsOwnedElsewhereType() && !m_character->GetOperatorModeFlag()) {
        // The event is built from the row id, the context and the power, so the computed values go
        // unused on this path, and the return keeps the base from applying them here too.
        SendDamageToOwner(MakeDamageEvent(m_pendingDamageRowId, context, power));
        return;
    }
    ChrDamageActionCtrl::ApplyDamageValues(result, values, context, power);
}

ChrDamageActionCtrl::ProcessingFlags PlayerDamageActionCtrl::ClassifyAttacker(
    GameEntity* root, GameEntity* attacker, const ChrDamageHitRecord& hit) const {
    namespace D = PlayerDamageActionCtrlDetail;
    if (!IsOwnedElsewhereType()) return ChrDamageActionCtrl::ClassifyAttacker(root, attacker, hit);
    // Only the effects byte starts set.
    ProcessingFlags flags = {{false, false, true, false, false, false, false}};
    // Either cast may give null, as for a hit whose root is no player or whose attacker is no
    // bullet; the tests below allow for both.
    const PlayerCtrl* player = PlayerCtrl::CastFrom(root);
    const BulletObject* bullet = BulletObject::CastFrom(attacker);
    const bool neutral = (bullet != nullptr && bullet->GetRow() != nullptr &&
                          ReadRow(bullet->GetRow(), D::kBulletNeutralByte) != 0) ||
                         (player != nullptr && !D::HasColumn3(player));
    // A non-zero remote byte overrides the comparison of the two sides: a defender with the
    // operator flag then processes the hit in full, and one without it gets effects only.
    const bool forced = hit.remoteByte != 0;
    const bool attackerLocal = player != nullptr && player->GetOperatorModeFlag();
    if (m_character->GetOperatorModeFlag()) {
        // The hit is processed here if any one of these holds. Otherwise it is a plain hit from a
        // player without the operator flag, and clearing the effects flag leaves no flag set at
        // all.
        if (player == nullptr || forced || attackerLocal || neutral) {
            for (zk_int32 f : {kFlagParry, kFlagApplyValues, kFlagReaction, kFlagGuardHit}) flags.flag[f] = true;
        } else {
            flags.flag[kFlagEffects] = false;
        }
    } else if (attackerLocal && !forced) {
        // The defender lacks the operator flag and the attacking player has it. Neither
        // kFlagApplyValues nor kFlagReaction is set here; a neutral hit gets the guard-hit and
        // critical flags beside the effects, and any other hit also gets parry and network.
        if (!neutral) {
            flags.flag[kFlagParry] = true;
            flags.flag[kFlagNetwork] = true;
        }
        flags.flag[kFlagGuardHit] = true;
        flags.flag[kFlagCriticalAgain] = true;
    }
    // A defender without the operator flag, hit by anyone but a player who has it, arrives here
    // with only the effects flag set.
    return flags;
}
