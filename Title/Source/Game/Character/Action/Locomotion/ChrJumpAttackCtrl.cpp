/*
 * Launches a jump attack and follows it until it ends. A set requestByte makes Update compute a
 * push from the locked target, the weapon and the move row, after which the phases hand the
 * character over to the fall control and wait for a landing, a long drop or the end of the hit
 * slots. The airborne counter is raised at launch and lowered one update later, when the fall is
 * requested. ComputeJumpVector only reads state; Update makes the changes.
 */
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpAttackCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Action/ChrActionUtilityServices.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

// Rows are read at fixed offsets the character's tables guarantee (checked below); weapon records
// hold the factors up to byte 160.
namespace ChrJumpAttackCtrlDetail {
using ChrMotionReads::RowF32;
using ChrMotionReads::RowI32;
// Weapon record: the same five factors, low class at 116, high class at 140.
constexpr zk_uint32 kWeaponLow = 116;
constexpr zk_uint32 kWeaponHigh = 140;
// Calculator values: low class 33 and 34 (percent), high class 35 and 36.
constexpr zk_int32 kLowRateA = 33;
// Names the first of two neighbouring ids; the second value is read at this id plus one.
constexpr zk_int32 kHighRateA = 35;
}  // namespace ChrJumpAttackCtrlDetail

// The character's tables refuse rows shorter than these reads.
static_assert(ChrCommonParamRow::kTargetDummyPoly.End() <=
                      GetChrParamRequiredRowSize(ChrParamSlot::ChrCommonParam) &&
                  ChrCommonParamRow::kTargetDummyPoly.End() <=
                      GetChrParamRequiredRowSize(ChrParamSlot::EnemyCommonParam) &&
                  ChrMoveParamRow::kJumpAttackHigh.At(ChrMoveParamRow::kJumpAttackCurveCount).offset <=
                      GetChrParamRequiredRowSize(ChrParamSlot::ChrMoveParam) &&
                  ChrMoveParamRow::kJumpAttackHigh.At(ChrMoveParamRow::kJumpAttackCurveCount).offset <=
                      GetChrParamRequiredRowSize(ChrParamSlot::EnemyMoveParam),
              "character rows must cover the jump attack's reads");

ChrJumpAttackCtrl::~ChrJumpAttackCtrl() {
    m_character = nullptr;
}

bool ChrJumpAttackCtrl::Initialise(CharacterCtrl* character) {
    m_character = character;
    return character != nullptr;
}

void ChrJumpAttackCtrl::Finalise() {
    m_character = nullptr;
}

// Relies on the caller having tested m_character, as Update does. One active slot in the range,
// both ends included, is enough.
bool ChrJumpAttackCtrl::AnyHitSlotActive() const {
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    if (!motion) return false;
    for (zk_int32 slot = kFirstHitSlot; slot <= kLastHitSlot; ++slot)
        if (ChrMotionStateRecord::IsActive(motion->GetNodeState(slot))) return true;
    return false;
}

void ChrJumpAttackCtrl::Update(zk_float32 dt) {
    (void)dt;
    if (!m_character) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    // Cleared at the start of each update, so the flag reads true only after the update that
    // detected the drop.
    if (status) status->SetStatusFlag(ChrStatusFlag::JumpAttackFell, false);
    CharacterActionCtrl* action = m_character->GetActionCtrl();
    if (requestByte) {
        // A request during a running jump attack still moves this reference for the drop test, but
        // starts no second push and does not raise the counter again.
        m_startPosition = m_character->GetWorldMatrix().row[3];
        if (m_phase == kIdle) {
            RaiseStatusCounter(status, kCounterAirborne);
            if (ChrActionUtilityServices* services = GetChrActionUtilityServices())
                services->StartPush(m_character, ComputeJumpVector());
            m_phase = kLaunched;
        }
        requestByte = 0;
    }
    // A launch made just above passes through the first case in the same update, so the release
    // below runs on the next one.
    switch (m_phase) {
        case kLaunched:
            m_phase = kReleased;
            break;
        case kReleased:
            LowerStatusCounter(status, kCounterAirborne);
            // The fall control raises the airborne counter itself when it starts a fall, so this
            // control gives its own count back first.
            if (ChrFallCtrl* fall = action ? action->GetFallCtrl() : nullptr) fall->startRequest = 1;
            m_phase = kAirborne;
            break;
        case kAirborne: {
            // The attack's motion has ended, so tracking stops even if the character is still in
            // the air.
            if (!AnyHitSlotActive()) {
                m_phase = kIdle;
                break;
            }
            // Measured from the height at the request: with a start at 10, the attack is cut off
            // once the character is below 10 minus kFallLimit. This is tested before the ground,
            // so a long drop that ends on the floor in this update still sets both flags.
            if (m_character->GetWorldMatrix().row[3].y < m_startPosition.y - kFallLimit) {
                if (status) {
                    status->SetStatusFlag(ChrStatusFlag::FellShort, true);
                    status->SetStatusFlag(ChrStatusFlag::JumpAttackFell, true);
                }
                m_phase = kIdle;
                break;
            }
            const ChrPhysicalProxy* proxy = m_character->GetPhysicalProxy();
            if (proxy && proxy->IsGroundedOrHeld()) m_phase = kIdle;
            break;
        }
        default:
            break;
    }
}

bool ChrJumpAttackCtrl::GetTargetPoint(Vector4* point) const {
    const CharacterLockTargetCtrl* lock = m_character->GetLockTargetCtrl();
    const TargetCtrl* target = lock ? lock->GetLockedTarget() : nullptr;
    // The kind test is what makes the cast below valid; other kinds of target count as no target.
    if (!target || target->GetKind() != kTargetKindCharacter) return false;
    CharacterCtrl* other = static_cast<CharacterCtrl*>(target->GetEntity());
    if (!other) return false;
    *point = other->GetWorldMatrix().row[3];
    const void* common = other->GetCommonRow();
    // -1 means no aim point in the row. The target's own position, already stored, then stands, as
    // it does when the query finds nothing.
    const zk_int32 dummy = common ? ReadRow(common, ChrCommonParamRow::kTargetDummyPoly) : -1;
    if (dummy >= 0) {
        DummyPolyMatrixQuery query;
        other->FindDummyPoly(&query, dummy);
        if (!query.IsEmpty()) *point = query.GetPosition();
    }
    return true;
}

Vector4 ChrJumpAttackCtrl::ComputeJumpVector() const {
    namespace D = ChrJumpAttackCtrlDetail;
    if (!m_character) return {0.0f, 0.0f, 0.0f, 0.0f};
    const Vector4 own = m_character->GetWorldMatrix().row[3];
    // Without a target the jump aims at the character's own spot: no height, no distance.
    Vector4 point = own;
    const bool hasTarget = GetTargetPoint(&point);
    const void* common = m_character->GetCommonRow();
    const zk_float32 limit = common ? ReadRow(common, ChrCommonParamRow::kJumpAttackHeightLimit) : 0.0f;
    // The class depends on the height difference alone, up or down. Without a common row the limit
    // is 0, and since the comparison is strict even a level target falls in the high class.
    const bool low = std::fabs(point.y - own.y) < limit;

    ChrActionUtilityServices* services = GetChrActionUtilityServices();
    const zk_int32 rateId = low ? D::kLowRateA : D::kHighRateA;
    // Low-class values are percentages and high-class ones are used as they are: a low value of 25
    // becomes 0.25, so 1 - 0.25 leaves three quarters of the row's figure.
    const zk_float32 scale = low ? 0.01f : 1.0f;
    const zk_float32 r1 = services ? services->GetCalculatorValue(m_character, rateId) * scale : 0.0f;
    const zk_float32 r2 = services ? services->GetCalculatorValue(m_character, rateId + 1) * scale : 0.0f;

    // Factors of 1 leave the move row's values unchanged when there is no weapon row.
    zk_float32 factors[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const zk_int32 hand = status && status->handByte != 0 ? -1 : -2;
    const EquipData* equip = m_character->GetEquipData();
    if (const zk_uint8* weapon = equip != nullptr ? equip->GetWeaponRow(hand) : nullptr) {
        const zk_uint32 base = low ? D::kWeaponLow : D::kWeaponHigh;
        // The five floats lie 4 bytes apart: the low class reads offsets 116 to 132, the high
        // class 140 to 156, so the last read ends at byte 160.
        for (zk_uint32 i = 0; i < 5; ++i) factors[i] = D::RowF32(weapon, base + 4 * i);
    }
    const void* move = m_character->GetMoveRow();
    // Zeros without a move row give a zero vector, which means neither height nor speed.
    zk_float32 rows[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    if (move)
        for (zk_uint32 i = 0; i < ChrMoveParamRow::kJumpAttackCurveCount; ++i)
            rows[i] = ReadRow(
                move, (low ? ChrMoveParamRow::kJumpAttackLow : ChrMoveParamRow::kJumpAttackHigh).At(i));

    const zk_float32 height = (1.0f - r1) * rows[0] * factors[0];
    const zk_float32 k = 1.0f - r2;
    const zk_float32 nearDistance = rows[1] * factors[1] * k;
    const zk_float32 farDistance = rows[2] * factors[2] * k;
    const zk_float32 slow = rows[3] * factors[3] * k;
    const zk_float32 fast = rows[4] * factors[4] * k;
    const zk_float32 dx = point.x - own.x;
    const zk_float32 dz = point.z - own.z;
    // Only the horizontal distance counts here; the height difference has already chosen the
    // class.
    const zk_float32 d = hasTarget ? std::sqrt(dx * dx + dz * dz) : 0.0f;
    const zk_float32 t = InverseLerpClamped(nearDistance, farDistance, d);
    // Blends between the two speeds: slow 3, fast 9 and t = 0.5 give 6.
    const zk_float32 speed = slow + (fast - slow) * t;
    // The push follows the character's own facing, not the line to the target, so the target
    // affects how fast the jump goes but not where. The height stays outside the speed factor.
    const Vector4& facing = m_character->GetWorldMatrix().row[2];
    return {speed * facing.x, height, speed * facing.z, speed * facing.w};
}
