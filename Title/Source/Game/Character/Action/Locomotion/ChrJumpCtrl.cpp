/*
 * Carries a jump from request to take-off in two halves. The Prepare methods work out the kind's
 * velocity and leave the stamina cost pending; Update then takes the request, raises the airborne
 * request counter and waits for the motion nodes before it hands the velocity out. The status
 * record is the shared ground: its jump kind picks the formula, and the counter raised here is
 * lowered once per jump. A Prepare call has to come before the jump node is entered, because the
 * pending cost is charged then.
 */
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpCtrl.h"

#include <algorithm>
#include <cmath>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Core/Routine/CharacterUtility.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Action/ChrStaminaCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"

namespace ChrJumpCtrlDetail {
using ChrMotionReads::RowF32;
// True only when all the given bits are set, so kEntered asks for both node flags at once. A
// missing motion record reads as nothing active, which makes Update drop a jump in progress.
bool HasBits(const ChrMotionStateRecord* motion, zk_int32 slot, zk_uint8 bits) {
    return motion != nullptr && (motion->GetNodeState(slot) & bits) == bits;
}
constexpr zk_uint8 kEntered = kNodeStateActive | kNodeStateFlag;
}  // namespace ChrJumpCtrlDetail

ChrJumpCtrl::~ChrJumpCtrl() {
    m_owner = nullptr;
}

bool ChrJumpCtrl::Initialize(CharacterCtrl* owner) {
    if (owner == nullptr) return false;
    m_owner = owner;
    return true;
}

void ChrJumpCtrl::Finalize() {
    m_owner = nullptr;
}

bool ChrJumpCtrl::HasMoveInput() const {
    const ChrManipulator* manipulator = GetCharacterManipulator(m_owner);
    if (manipulator == nullptr) return false;
    const Vector4 v = manipulator->GetVector(kVectorMove);
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) > kMoveInputEpsilon;
}

void ChrJumpCtrl::GetJumpVelocity(Vector4* out, zk_float32 least, zk_float32 greatest,
                                  zk_float32 vertical) const {
    Vector4 forward = {0.0f, 0.0f, 1.0f, 0.0f};
    m_owner->GetForward(&forward);
    const zk_float32 length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    // Only the horizontal part of the facing counts, scaled to length one. A character facing
    // straight up or down has none, so the z axis stands in and the division by zero is avoided.
    const Vector4 f = length > 0.0f ? Vector4{forward.x / length, 0.0f, forward.z / length, 0.0f}
                                    : Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const zk_float32 s = status != nullptr ? status->GetMotionRateProduct() : 1.0f;
    // The part of the reference velocity that lies along the facing. With a range of 2 to 6 and s
    // = 1, a reference of 4 straight ahead gives 4, one of 9 gives 6, and one of 3 pointing
    // backwards gives -3, which is lifted to 2.
    const zk_float32 along = m_referenceVelocity.x * f.x + m_referenceVelocity.z * f.z;
    // max before min: a range the factors turn upside down still gives the greatest speed.
    const zk_float32 speed = std::min(std::max(along, least * s), greatest * s);
    *out = {speed * f.x, vertical, speed * f.z, 0.0f};
}

void ChrJumpCtrl::GetKind4JumpVelocity(Vector4* out) const {
    using namespace ChrJumpCtrlDetail;
    if (out == nullptr) return;
    *out = {0.0f, 0.0f, 0.0f, 0.0f};
    if (m_owner == nullptr) return;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const void* row = m_owner->GetMoveRow();
    zk_float32 least = row != nullptr ? RowF32(row, kJumpLeastAt) : 0.0f;
    zk_float32 greatest = row != nullptr ? RowF32(row, kJumpGreatestAt) : 0.0f;
    // The override swaps both ends of the range together and applies even without a move row. The
    // standing jump does not read it.
    if (status != nullptr && status->IsJumpOverrideSet()) {
        least = status->jumpOverrides[kOverrideLeast];
        greatest = status->jumpOverrides[kOverrideGreatest];
    }
    const ChrGameParamCalculator* calculator = m_owner->GetGameParamCalculator();
    GetJumpVelocity(out, least, greatest, calculator != nullptr ? calculator->GetJumpVerticalSpeed() : 0.0f);
}

void ChrJumpCtrl::GetKind5JumpVelocity(Vector4* out) const {
    using namespace ChrJumpCtrlDetail;
    if (out == nullptr) return;
    *out = {0.0f, 0.0f, 0.0f, 0.0f};
    if (m_owner == nullptr) return;
    const void* row = m_owner->GetMoveRow();
    const zk_float32 least = row != nullptr ? RowF32(row, kStandingJumpLeastAt) : 0.0f;
    const zk_float32 greatest = row != nullptr ? RowF32(row, kStandingJumpGreatestAt) : 0.0f;
    const ChrGameParamCalculator* calculator = m_owner->GetGameParamCalculator();
    GetJumpVelocity(out, least, greatest, calculator != nullptr ? calculator->GetJumpVerticalSpeedB() : 0.0f);
}

zk_float32 ChrJumpCtrl::JumpStaminaCost(bool standing) const {
    // Only players' equipment changes the cost.
    const EquipData* equipment =
        ChrType::IsPlayerClass(ChrType::FromCharacter(m_owner)) ? m_owner->GetEquipData() : nullptr;
    const zk_float32 e = equipment != nullptr ? equipment->staminaCostValue : 0.0f;
    return standing ? GetStandingJumpStaminaCost(m_owner->GetCommonRow(), m_owner->GetMotionStateRecord(),
                                                 m_owner->GetGameParamCalculator(), e)
                    : GetJumpStaminaCost(m_owner->GetCommonRow(), m_owner->GetMotionStateRecord(),
                                         m_owner->GetGameParamCalculator(), e);
}

void ChrJumpCtrl::PrepareKind5Jump() {
    if (m_owner == nullptr) return;
    Vector4 velocity;
    GetKind5JumpVelocity(&velocity);
    if (ChrStatusRecord* status = m_owner->GetStatusRecord()) {
        status->jumpVector = velocity;
        status->velocity = velocity;
    }
    // Only noted here; Update charges it on entering the jump node. A second Prepare call before
    // that replaces the amount and does not add to it.
    m_staminaCost = JumpStaminaCost(true);
}

void ChrJumpCtrl::PrepareKind4Jump() {
    if (m_owner == nullptr) return;
    Vector4 velocity;
    GetKind4JumpVelocity(&velocity);
    if (ChrStatusRecord* status = m_owner->GetStatusRecord()) {
        status->jumpVector = velocity;
        status->velocity = velocity;
        const ChrGameParamCalculator* calculator = m_owner->GetGameParamCalculator();
        status->jumpRateValue = calculator != nullptr ? calculator->GetJumpRate() : 0.0f;
    }
    m_staminaCost = JumpStaminaCost(false);
}

void ChrJumpCtrl::TakeOff(const Vector4& velocity) {
    if (CharacterActionCtrl* action = m_owner->GetActionCtrl()) action->SetMoveVector(velocity);
    if (ChrStatusRecord* status = m_owner->GetStatusRecord()) status->velocity = velocity;
}

void ChrJumpCtrl::Update(zk_float32 frameTime) {
    using namespace ChrJumpCtrlDetail;
    (void)frameTime;
    if (m_owner == nullptr) return;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    if (status == nullptr) return;
    zk_int32& airborne = status->requestCounters[ChrStatusRecord::kCounterAirborne];

    const ChrManipulator* manipulator = GetCharacterManipulator(m_owner);
    // The reference is sampled only on updates with this bit set and is kept in between, so a
    // take-off can use a velocity from before the jump began.
    if (manipulator != nullptr && manipulator->TestBit1(kBitTakeReference))
        if (const ChrPhysicalProxy* proxy = m_owner->GetPhysicalProxy())
            m_referenceVelocity = proxy->GetDesiredVelocity();

    if (m_request != 0) {
        // A second request during the same jump must not raise the counter again: only one
        // lowering follows.
        if (m_jumping == 0) {
            ++airborne;
            m_jumping = 1;
        }
        m_request = 0;
    }

    // The jump node, or an airborne one, must already be active in the update that takes the
    // request. Otherwise the last branch drops the jump and lowers the counter within the same
    // call.
    if (m_jumping != 0) {
        const bool airborneNode = HasBits(motion, kNodeSlotJumpLoopFirstUpdate, kNodeStateActive) ||
                                  HasBits(motion, kNodeSlotJumpLoop, kEntered);
        if (airborneNode) {
            // Worked out again, not read back from jumpVector, so a facing or reference that
            // changed since the Prepare call counts. Any other jump kind gets no new velocity
            // here, but still lowers the counter and starts the fall tracking.
            Vector4 velocity;
            if (status->jumpKind == kKindJump) {
                GetKind4JumpVelocity(&velocity);
                TakeOff(velocity);
            } else if (status->jumpKind == kKindStandingJump) {
                GetKind5JumpVelocity(&velocity);
                TakeOff(velocity);
            }
            if (airborne > 0) --airborne;
            const CharacterActionCtrl* action = m_owner->GetActionCtrl();
            if (ChrFallCtrl* fall = action != nullptr ? action->GetFallCtrl() : nullptr)
                fall->startRequest = 1;
            m_jumping = 0;
        } else if (!HasBits(motion, kNodeSlotJump, kNodeStateActive)) {
            // The jump node ended before the airborne part was reached. The raise has to be taken
            // back here too, or the character would go on counting as airborne.
            if (airborne > 0) --airborne;
            m_jumping = 0;
        }
    }

    if (!HasBits(motion, kNodeSlotJumpLoop, kNodeStateActive))
        m_loopState = kLoopNone;
    else if (m_loopState == kLoopSet)
        m_loopState = kLoopSeen;

    // Clearing the cost is what makes the charge happen once although the node can stay entered
    // for many updates: a cost of 20 is consumed as 20 first and as 0 afterwards.
    if (HasBits(motion, kNodeSlotJump, kEntered)) {
        const CharacterActionCtrl* action = m_owner->GetActionCtrl();
        if (ChrStaminaCtrl* stamina = action != nullptr ? action->GetStaminaCtrl() : nullptr)
            stamina->Consume(m_staminaCost, kChargeJump);
        m_staminaCost = 0.0f;
    }
}
