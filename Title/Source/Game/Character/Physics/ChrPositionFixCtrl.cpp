#include "Title/Source/Game/Character/Physics/ChrPositionFixCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"

namespace ChrPositionFixCtrlDetail {

// Move row: the move speed, the turn rate (degrees a step at a full fraction) and the yaw from
// which a turn counts as a full one (radians).
constexpr zk_uint32 kMoveSpeed = 0x23C;
constexpr zk_uint32 kMoveTurnRate = 0x240;
constexpr zk_uint32 kMoveTurnRange = 0x244;
// A component further from the target than this still differs.
constexpr zk_float32 kDiffers = 0.01f;
// Turns and move vectors within this of zero count as done.
constexpr zk_float32 kSmall = 0.1f;
// Each axis of the way still to go is clamped to this before the speed scales it.
constexpr zk_float32 kAxisClamp = 1.0f;
// The fix's requests are ordinary ones: any higher-priority request of the frame wins.
constexpr zk_int32 kRequestPriority = 0;
constexpr zk_float32 kPi = 3.14159265f;
constexpr zk_float32 kTwoPi = 6.2831853f;
constexpr zk_float32 kRadiansPerDegree = kPi / 180.0f;

zk_float32 MoveFloat(const CharacterCtrl* character, zk_uint32 offset) {
    const void* move = character != nullptr ? character->GetMoveRow() : nullptr;
    return move != nullptr ? ChrMotionReads::RowF32(move, offset) : 0.0f;
}
Vector4 Position(const CharacterCtrl* character) {
    return character->GetWorldMatrix().row[3];
}
Vector4 Forward(const CharacterCtrl* character) {
    const Vector4& f = character->GetWorldMatrix().row[2];
    return {f.x, f.y, f.z, 0.0f};
}
zk_float32 Yaw(const Vector4& v) {
    return std::atan2(v.x, v.z);
}
bool Differs(const Vector4& a, const Vector4& b) {
    return std::fabs(a.x - b.x) > kDiffers || std::fabs(a.y - b.y) > kDiffers ||
           std::fabs(a.z - b.z) > kDiffers || std::fabs(a.w - b.w) > kDiffers;
}
zk_float32 Clamp(zk_float32 v) {
    return v < -kAxisClamp ? -kAxisClamp : (v > kAxisClamp ? kAxisClamp : v);
}

}  // namespace ChrPositionFixCtrlDetail

ChrPositionFixCtrl::~ChrPositionFixCtrl() {
    m_character = nullptr;
}

bool ChrPositionFixCtrl::Initialize(CharacterCtrl* character) {
    if (character == nullptr) return false;
    m_character = character;
    return true;
}

void ChrPositionFixCtrl::Finalize() {
    m_character = nullptr;
}

bool ChrPositionFixCtrl::Update(zk_float32 frameTime) {
    switch (m_state) {
        case kStateMoving:
            m_elapsed += frameTime;
            if (m_elapsed >= kTimeOut) {
                m_suspend = 0;
                m_state = kStateStopped;
            }
            return Step(frameTime);
        case kStateStopped:
        case kStateReached:
            m_state = kStateIdle;
            return false;
        default:
            return false;
    }
}

void ChrPositionFixCtrl::Start(const Vector4& position, const Vector4& direction) {
    using namespace ChrPositionFixCtrlDetail;
    if (m_character == nullptr) return;
    const Vector4 target = {direction.x, direction.y, direction.z, 0.0f};
    m_directionDiffers = Differs(target, Forward(m_character)) ? 1 : 0;
    m_positionDiffers = Differs(position, Position(m_character)) ? 1 : 0;
    m_targetPosition = position;
    m_targetDirection = target;
    if (m_state == kStateIdle) m_elapsed = 0.0f;
    m_suspend = 0;
    m_state = (m_directionDiffers != 0 || m_positionDiffers != 0) ? kStateMoving : kStateReached;
    if (CharacterActionCtrl* action = m_character->GetActionCtrl())
        action->SetMoveRequest({0.0f, 0.0f, 0.0f, 0.0f});
}

void ChrPositionFixCtrl::Stop() {
    m_state = kStateStopped;
    m_suspend = 0;
}

zk_float32 ChrPositionFixCtrl::GetTurnFraction(const Vector4& direction) {
    using namespace ChrPositionFixCtrlDetail;
    if (m_character == nullptr) return 0.0f;
    zk_float32 diff = Yaw(direction) - Yaw(Forward(m_character));
    diff -= kTwoPi * std::trunc((diff + std::copysign(kPi, diff)) / kTwoPi);
    m_lastYawDifference = diff;
    const zk_float32 magnitude = std::fabs(diff);
    if (magnitude == 0.0f) return 0.0f;
    const zk_float32 range = MoveFloat(m_character, kMoveTurnRange);
    if (magnitude >= range) return 1.0f;
    return magnitude / range;
}

zk_float32 ChrPositionFixCtrl::GetTurnAngleRadians() const {
    return m_turnAngle * ChrPositionFixCtrlDetail::kRadiansPerDegree;
}

bool ChrPositionFixCtrl::Step(zk_float32 dt) {
    using namespace ChrPositionFixCtrlDetail;
    if (m_suspend != 0 || m_character == nullptr) return false;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    const Vector4 forward = Forward(m_character);
    const Vector4 position = Position(m_character);

    // The turn, in degrees: the turn rate's share, signed towards the target.
    const zk_float32 a = GetTurnFraction(m_targetDirection) * MoveFloat(m_character, kMoveTurnRate);
    const zk_float32 crossY = forward.z * m_targetDirection.x - forward.x * m_targetDirection.z;
    zk_float32 q = crossY < 0.0f ? -a : a;
    if (std::fabs(q) <= kSmall) {
        // A turn too small to count finishes the remaining yaw at once. That yaw is measured in
        // radians and the turn below is in degrees, so it is converted: taken as it is, a 0.05 rad
        // remainder would turn 0.05 degrees and the fix would crawl until it timed out.
        q = m_lastYawDifference / kRadiansPerDegree;
        if (std::fabs(q) <= kSmall) q = 0.0f;
    }
    m_turnAngle = q;

    if (status != nullptr) {
        if (q != 0.0f) {
            const zk_float32 r = q * kRadiansPerDegree;
            const zk_float32 c = std::cos(r);
            const zk_float32 s = std::sin(r);
            const Vector4 turned = {forward.x * c + forward.z * s, forward.y, forward.z * c - forward.x * s,
                                    0.0f};
            status->RequestForcedOrientation(FacingToQuaternion(turned), kRequestPriority);
        } else {
            status->RequestForcedOrientation(FacingToQuaternion(m_targetDirection), kRequestPriority);
        }
    }

    const zk_float32 speed = MoveFloat(m_character, kMoveSpeed);
    m_moveVector = {speed * Clamp(m_targetPosition.x - position.x),
                    speed * Clamp(m_targetPosition.y - position.y),
                    speed * Clamp(m_targetPosition.z - position.z), 0.0f};
    const zk_float32 length = std::sqrt(m_moveVector.x * m_moveVector.x + m_moveVector.y * m_moveVector.y +
                                        m_moveVector.z * m_moveVector.z);
    const Vector4 requested =
        length <= kSmall ? Vector4{m_targetPosition.x, position.y, m_targetPosition.z, 1.0f}
                         : Vector4{position.x + m_moveVector.x * dt, position.y + m_moveVector.y * dt,
                                   position.z + m_moveVector.z * dt, 1.0f};
    const bool accepted = status != nullptr && status->RequestForcedPosition(requested, kRequestPriority);
    if (accepted && (q == 0.0f || m_directionDiffers == 0)) {
        m_state = kStateReached;
        m_suspend = 0;
        return true;
    }
    return false;
}
