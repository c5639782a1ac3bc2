// The player's movement rules in their plainest form: the walk, run and dash rows of the move row
// without lock-on, animation-driven states or equipment penalties, a dash that never starts, no
// wall slowdown and no animation-driven turn. The full rules replace this file.
#include "Title/Source/Game/Character/Physics/PlayerMovementCtrl.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

struct PlayerDashStateRecord {
    zk_int32 state = 0;
};

namespace PlayerMovementRules {

zk_float32 Read(const CharacterCtrl* owner, ParamRowField<zk_float32> field) {
    const void* row = owner != nullptr ? owner->GetMoveRow() : nullptr;
    return row != nullptr ? ReadRow(row, field) : 0.0f;
}
zk_float32 Lerp(zk_float32 a, zk_float32 b, zk_float32 t) {
    return a + t * (b - a);
}
zk_float32 Clamp01(zk_float32 x) {
    return x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x;
}

}  // namespace PlayerMovementRules

zk_float32 PlayerMovementCtrl::GetAcceleration(zk_float32 magnitude, bool decelerate) const {
    namespace R = PlayerMovementRules;
    namespace Move = ChrMoveParamRow;
    (void)magnitude;
    const ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    if (status != nullptr && status->haltWord != 0) return 9999.0f;
    if (decelerate) {
        if (m_movementState == 3) return R::Read(m_owner, Move::kDashDeceleration);
        if (m_movementState == 1) return R::Read(m_owner, Move::kWalkDeceleration);
        return R::Read(m_owner, Move::kRunDeceleration);
    }
    if (m_movementState == 3) return R::Read(m_owner, Move::kDashAcceleration);
    if (m_movementState == 1) return R::Read(m_owner, Move::kWalkAcceleration) * (1.0f - m_turnSlowdown);
    return R::Read(m_owner, Move::kRunAcceleration);
}

zk_float32 PlayerMovementCtrl::GetMaxSpeed(zk_float32 magnitude) const {
    namespace R = PlayerMovementRules;
    namespace Move = ChrMoveParamRow;
    const ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    if (status != nullptr && status->haltWord != 0) return 0.0f;
    const zk_float32 c = R::Clamp01(magnitude);
    zk_float32 v = 0.0f;
    if (m_movementState == 3)
        v = R::Lerp(R::Read(m_owner, Move::kDashSpeedMin), R::Read(m_owner, Move::kDashSpeedMax), c);
    else if (m_movementState == 1)
        v = R::Lerp(R::Read(m_owner, Move::kWalkSpeedMin), R::Read(m_owner, Move::kWalkSpeedMax), c) *
            (1.0f - m_turnSlowdown);
    else
        v = R::Lerp(R::Read(m_owner, Move::kRunSpeedMin), R::Read(m_owner, Move::kRunSpeedMax), c);
    return status != nullptr ? v * status->GetSpeedFactorProduct() : v;
}

zk_float32 PlayerMovementCtrl::GetTurnRate() const {
    namespace R = PlayerMovementRules;
    const ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    const zk_float32 rate =
        m_movementState == 6 ? m_targetTurnRate : R::Read(m_owner, ChrMoveParamRow::kTurnRateLow);
    return status != nullptr ? rate * status->GetTurnFactorProduct() : rate;
}

zk_float32 PlayerMovementCtrl::GetWalkRunThreshold() const {
    namespace R = PlayerMovementRules;
    return 0.7f * R::Read(m_owner, m_movementState == 3 ? ChrMoveParamRow::kDashSpeedMax
                                                        : ChrMoveParamRow::kRunSpeedMax);
}

zk_float32 PlayerMovementCtrl::GetMinDashSpeed() const {
    namespace R = PlayerMovementRules;
    return m_movementState == 3 ? R::Read(m_owner, ChrMoveParamRow::kMinDashSpeed) : 0.0f;
}

zk_float32 PlayerMovementCtrl::GetAimBlend(zk_float32 query) const {
    (void)query;
    return 0.0f;
}

zk_float32 PlayerMovementCtrl::GetWallFactor(const Vector4& direction) const {
    (void)direction;
    return 1.0f;
}

bool PlayerMovementCtrl::CreateDashState(ZKKR::ZKAllocator* allocator) {
    (void)allocator;
    if (m_dashState == nullptr) m_dashState = new PlayerDashStateRecord();
    return true;
}

void PlayerMovementCtrl::DestroyDashState() {
    delete m_dashState;
    m_dashState = nullptr;
}

void PlayerMovementCtrl::UpdateDashState(zk_float32 frameTime, zk_float32 magnitude, bool dashInput,
                                         bool inputZero) {
    (void)frameTime;
    (void)magnitude;
    (void)dashInput;
    (void)inputZero;
}

zk_int32 PlayerMovementCtrl::GetDashState() const {
    return m_dashState != nullptr ? m_dashState->state : 0;
}

void PlayerMovementCtrl::TurnAnimationDriven(zk_float32 frameTime, const Vector4& inputDirection) {
    (void)frameTime;
    (void)inputDirection;
}
