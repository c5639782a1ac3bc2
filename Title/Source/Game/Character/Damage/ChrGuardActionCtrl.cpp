/*
 * Judges whether a hit is covered by the guard and how strongly it moves the guarding character,
 * then plays the push-back out over the following updates. The guard kind, taken from the
 * character row or the held weapon, selects both a reaction level and a cut rate, and
 * ApplyGuardReaction uses them with the stored push-back base to set a velocity. Update slows that
 * velocity and turns it into forced position and orientation requests on the status record. The
 * hit record is read again there for its turn rate, so it must stay valid after the reaction has
 * been applied.
 */
#include "Title/Source/Game/Character/Damage/ChrGuardActionCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Action/ChrEquipBrokenActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrHitReactionRecord.h"
#include "Title/Source/Game/Character/Equip/EquipQueries.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"

namespace ChrGuardActionCtrlDetail {

// The WeaponParam row's guard category byte.
constexpr zk_uint32 kWeaponGuardCategoryAt = 80;

constexpr zk_float32 kPi = 3.14159265f;
// A node of the dodge or step counts when both its active bit and its second bit are set.
constexpr zk_uint8 kNodeBusyBits = kNodeStateActive | kNodeStateFlag;

Vector4 Forward(const CharacterCtrl* owner) {
    Vector4 f = {0.0f, 0.0f, 1.0f, 0.0f};
    owner->GetForward(&f);
    return f;
}

// An exact comparison is enough to tell that no push-back is running, because Update stores plain
// zeros when one ends. The w component is ignored.
bool IsZero(const Vector4& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

bool HasColumn3(const CharacterCtrl* character) {
    return ChrType::GetTraits(character->GetChrType()).column3 != 0;
}

}  // namespace ChrGuardActionCtrlDetail

// The character's tables refuse rows shorter than these reads.
static_assert(
    ChrCommonParamRow::kGuardTurnPercent.End() <= GetChrParamRequiredRowSize(ChrParamSlot::ChrCommonParam) &&
        ChrCommonParamRow::kGuardTurnPercent.End() <=
            GetChrParamRequiredRowSize(ChrParamSlot::EnemyCommonParam) &&
        ChrMoveParamRow::kGuardTurnAngle.End() <= GetChrParamRequiredRowSize(ChrParamSlot::ChrMoveParam) &&
        ChrMoveParamRow::kGuardTurnAngle.End() <= GetChrParamRequiredRowSize(ChrParamSlot::EnemyMoveParam) &&
        ChrParamRow::kGuardKind.offset < GetChrParamRequiredRowSize(ChrParamSlot::ChrParam) &&
        ChrParamRow::kGuardKind.offset < GetChrParamRequiredRowSize(ChrParamSlot::EnemyParam),
    "character rows must cover the guard's reads");

ChrGuardActionCtrl::~ChrGuardActionCtrl() {
    m_owner = nullptr;
    m_hitRecord = nullptr;
}

bool ChrGuardActionCtrl::Initialize(CharacterCtrl* owner) {
    m_owner = owner;
    return owner != nullptr;
}

zk_int32 ChrGuardActionCtrl::Finalize() {
    m_owner = nullptr;
    m_hitRecord = nullptr;
    return 0;
}

// Without an owner or a common row no direction counts as covered.
bool ChrGuardActionCtrl::IsInGuardRange(const Vector4& v) const {
    if (!m_owner || !m_owner->GetCommonRow()) return false;
    return IsWithinGuardLimits(m_owner->GetCommonRow(), ChrGuardActionCtrlDetail::Forward(m_owner), v);
}

bool ChrGuardActionCtrl::IsWithinGuardLimits(const void* common, const Vector4& f, const Vector4& v) {
    if (common == nullptr) return false;
    // The absolute cross product and the dot product give an unsigned horizontal angle from 0 to
    // pi, whatever the horizontal lengths. Forward (0,0,1) and direction (1,0,0) give cross 1, dot
    // 0 and an angle of about 1.571. Both limits are compared without conversion, so the row holds
    // them in radians.
    const zk_float32 cross = f.z * v.x - f.x * v.z;
    const zk_float32 dot = f.x * v.x + f.z * v.z;
    const zk_float32 h = std::fabs(std::atan2(std::fabs(cross), dot));
    // Written as "not within" so a non-number limit or direction refuses.
    if (!(h <= ReadRow(common, ChrCommonParamRow::kGuardAngleLimit))) return false;
    // The clamp only keeps rounding from making asin a non-number.
    const zk_float32 y = v.y > 1.0f ? 1.0f : (v.y < -1.0f ? -1.0f : v.y);
    // The y component is taken as the sine of the elevation, so the direction must have unit
    // length: 0.5 gives about 0.524. A non-number passes through the clamp and fails this
    // comparison.
    return std::fabs(std::asin(y)) <= ReadRow(common, ChrCommonParamRow::kGuardElevationLimit);
}

// Characters without the column 3 trait read the kind from their own row; the others derive it
// from the weapon in the guarding hand. The result is a raw byte and may lie outside the kinds
// that the level and cut-rate lookups accept, which then return 0 and 1.
zk_uint8 ChrGuardActionCtrl::GetGuardKind() const {
    if (!m_owner) return 0;
    if (!ChrGuardActionCtrlDetail::HasColumn3(m_owner)) {
        const void* row = m_owner->GetMainRow();
        return row ? ReadRow(row, ChrParamRow::kGuardKind) : 0;
    }
    const EquipData* equip = m_owner->GetEquipData();
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (!equip) return 0;
    // Without a status record the left hand is assumed.
    const zk_uint8 hand = status ? status->guardHandByte : 0;
    // Any other hand asks for equipment slot 6, which holds no weapon: category 0.
    const zk_int32 selector = hand == 0 ? EquipData::kSelectorLeft : hand == 1 ? EquipData::kSelectorRight : 6;
    const zk_uint8* weapon = equip->GetWeaponRow(selector);
    const zk_uint8 category = weapon ? weapon[ChrGuardActionCtrlDetail::kWeaponGuardCategoryAt] : 0;
    // For these hold styles categories 0 to 4 move up by one, so 2 becomes 3, while 5 and above
    // stay as they are.
    if (EquipQueries::IsKindTwoOrThree(equip->GetHoldStyle()) && category < 5) {
        return static_cast<zk_uint8>(category + 1);
    }
    return category;
}

// The level comes from a table row chosen by the hit and the situation, and from the column chosen
// by the guard kind. Missing inputs and an absent row give 0, which ApplyGuardReaction still
// handles as a valid level.
zk_int32 ChrGuardActionCtrl::GetGuardLevel(const ChrGuardHitRecord* hit, zk_int32 guardKind,
                                           bool attackerFlag) const {
    if (!hit || !m_owner || guardKind < 0 || guardKind >= kGuardKindCount) return 0;
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    if (!characters) return 0;
    zk_int32 id = hit->guardMotionId;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    // The offsets add up and select separate row ranges: motion id 20 becomes 10020 with the
    // stance byte set, and 10120 when the attacker flag also applies.
    if (status && status->guardStanceByte != 0) id += 10000;
    if (ChrGuardActionCtrlDetail::HasColumn3(m_owner) && attackerFlag) id += 100;
    const auto* row = static_cast<const zk_uint8*>(characters->GetGuardLevelMotionParam(id));
    // The row is read as one byte per kind; the range check at the top keeps this index within the
    // row's kinds.
    return row ? row[guardKind] : 0;
}

// A row percentage of 30 gives 0.7, the factor by which ApplyGuardReaction scales the push-back.
// Without a common row the factor is 1, so nothing is cut.
zk_float32 ChrGuardActionCtrl::GetGuardCutRate(zk_int32 guardKind) const {
    if (guardKind < 0 || guardKind >= kGuardKindCount || !m_owner || !m_owner->GetCommonRow()) return 1.0f;
    const ParamRowField<zk_float32> rate =
        ChrCommonParamRow::kGuardCutRates.At(static_cast<zk_uint32>(guardKind));
    return 1.0f - ReadRow(m_owner->GetCommonRow(), rate) * 0.01f;
}

void ChrGuardActionCtrl::ApplyGuardReaction(zk_int32 guardKind, bool attackerFlag) {
    if (!m_owner) return;
    const zk_int32 level = GetGuardLevel(m_hitRecord, guardKind, attackerFlag);
    // Levels 1, 2 and 3 give 20, 30 and 40; levels 0 and 4 share the weakest strength, 10.
    const zk_int32 strength = level == 1 ? 20 : level == 2 ? 30 : level == 3 ? 40 : 10;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status) {
        status->guardReactionStrength[0] = strength;
        status->guardReactionStrength[1] = strength;
        status->guardReactionLevel = level;
        status->guardReactionMotion = m_hitRecord ? m_hitRecord->reactionWord : 0;
        status->SetStatusFlag(ChrStatusFlag::WeaponStyleRequest, true);
    }
    // The hit's push scale applies only when a push-back is still running; from rest the base
    // counts in full. With cut 0.5 and base 4, a first hit gives 2. A second with scale 0.25 gives
    // 0.5 * (2 + 1) = 1.5, so the cut also reduces what was left of the first.
    const zk_float32 s = (ChrGuardActionCtrlDetail::IsZero(m_pushBackVelocity) || !m_hitRecord)
                             ? 1.0f
                             : m_hitRecord->pushScale;
    const zk_float32 cut = GetGuardCutRate(guardKind);
    m_pushBackVelocity.x = cut * (m_pushBackVelocity.x + s * m_pushBackBase.x);
    m_pushBackVelocity.y = cut * (m_pushBackVelocity.y + s * m_pushBackBase.y);
    m_pushBackVelocity.z = cut * (m_pushBackVelocity.z + s * m_pushBackBase.z);
    m_pushBackVelocity.w = 0.0f;
    if (level != 4 && status) status->SetStatusFlag(ChrStatusFlag::KeepControllerOrientation, true);
    // Restarting the time makes the deceleration wait for the full delay again after each blocked
    // hit.
    m_pushBackTime = 0.0f;
    m_lastGuardKind = static_cast<zk_int16>(guardKind);
}

// Runs on the guarding character and writes to the attacker. The level is looked up with the
// owner's stance but the attacker's trait, and only level 3 repels.
void ChrGuardActionCtrl::RepelAttacker(CharacterCtrl* attacker, const ChrGuardHitRecord* hit,
                                       zk_int32 guardKind) {
    if (!attacker || !hit || !m_owner) return;
    // A repel waits while the owner's equipment-broken controller still holds a request.
    const CharacterActionCtrl* ownAction = m_owner->GetActionCtrl();
    const ChrEquipBrokenActionCtrl* broken = ownAction ? ownAction->GetEquipBrokenActionCtrl() : nullptr;
    if (broken && broken->GetRequest() != 0) return;
    if (GetGuardLevel(hit, guardKind, ChrGuardActionCtrlDetail::HasColumn3(attacker)) != 3) return;
    if (ChrStatusRecord* status = attacker->GetStatusRecord()) status->repelFactor = 1.0f;
    CharacterActionCtrl* action = attacker->GetActionCtrl();
    if (ChrHitReactionRecord* record = action != nullptr ? action->GetHitReactionRecord() : nullptr)
        record->SetHitBack(1, hit->reactionWord);
}

zk_float32 ChrGuardActionCtrl::GetTurnFactor(const Vector4& d) const {
    using ChrGuardActionCtrlDetail::kPi;
    if (!m_owner) return 0.0f;
    const Vector4 f = ChrGuardActionCtrlDetail::Forward(m_owner);
    // Two headings can differ by more than half a turn, so the shorter way round is taken: 170 and
    // -170 degrees differ by 340, which becomes 20. With a limit of 40 degrees the factor is then
    // 0.5.
    zk_float32 e = std::fabs(std::atan2(d.x, d.z) - std::atan2(f.x, f.z));
    if (e > kPi) e = 2.0f * kPi - e;
    const void* move = m_owner->GetMoveRow();
    const zk_float32 limit =
        (move ? ReadRow(move, ChrMoveParamRow::kGuardTurnAngle) : 0.0f) * kRadiansPerDegree;
    // Testing for zero first and the limit second keeps the division away from a limit of 0: such
    // a row gives 0 when aligned and 1 otherwise.
    if (e <= 0.0f) return 0.0f;
    if (e >= limit) return 1.0f;
    return e / limit;
}

void ChrGuardActionCtrl::Update(zk_float32 frameTime) {
    if (!m_owner) return;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    // The guard edge is recorded before the early returns below, so it stays correct during a
    // dodge or step and when no push-back is running.
    m_guardActivePrevious = m_guardActive;
    m_guardActive = (status && status->requestCounters[kCounterGuard] != 0) ? 1 : 0;
    if (m_guardActive && !m_guardActivePrevious) m_pushBackTime = 0.0f;

    if (const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord()) {
        const zk_uint8 busy = ChrGuardActionCtrlDetail::kNodeBusyBits;
        // A dodge or step cancels the push-back for good: the velocity is cleared, not paused.
        if ((motion->GetNodeState(kNodeSlotDodge) & busy) == busy ||
            (motion->GetNodeState(kNodeSlotStep) & busy) == busy) {
            m_pushBackVelocity = {};
            return;
        }
    }

    if (ChrGuardActionCtrlDetail::IsZero(m_pushBackVelocity)) return;
    m_pushBackTime += frameTime;
    // Until the delay has passed the character moves at full push-back speed; only then does the
    // deceleration start.
    if (m_pushBackTime >= m_pushBackDelay) {
        Vector4& v = m_pushBackVelocity;
        const zk_float32 speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        const zk_float32 loss = m_pushBackDeceleration * frameTime;
        // Stopping at zero keeps the deceleration from reversing the push. Otherwise only the
        // length shrinks: speed 3, deceleration 10 and a 0.1 s frame give a loss of 1 and a factor
        // of 2/3.
        if (loss >= speed) {
            v = {};
        } else if (loss > 0.0f) {
            const zk_float32 keep = (speed - loss) / speed;
            v.x *= keep;
            v.y *= keep;
            v.z *= keep;
        }
    }
    // The velocity has already been slowed here, so the push-back runs out even without a status
    // record to receive the requests.
    if (!status) return;

    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    m_owner->GetPosition(&position);
    const Vector4 target = {position.x + m_pushBackVelocity.x * frameTime,
                            position.y + m_pushBackVelocity.y * frameTime,
                            position.z + m_pushBackVelocity.z * frameTime, 1.0f};
    status->RequestForcedPosition(target, 0);

    const Vector4 f = ChrGuardActionCtrlDetail::Forward(m_owner);
    const zk_float32 turnRate = m_hitRecord ? m_hitRecord->turnRate : 0.0f;
    // The turn slows as the facing nears the target: 180 degrees per second over 0.1 s with a
    // factor of 0.5 gives 9 degrees, before the common row's percentage is applied.
    const zk_float32 rate = turnRate * kRadiansPerDegree * frameTime * GetTurnFactor(m_faceDirection);
    const zk_float32 crossY = f.z * m_faceDirection.x - f.x * m_faceDirection.z;
    const zk_float32 sign = crossY > 0.0f ? 1.0f : (crossY < 0.0f ? -1.0f : 0.0f);
    const void* common = m_owner->GetCommonRow();
    const zk_float32 percent = common ? ReadRow(common, ChrCommonParamRow::kGuardTurnPercent) * 0.01f : 0.0f;
    const zk_float32 step = sign * rate * percent;
    // A positive step turns +z towards +x, matching the sign of crossY: facing (0,0,1) becomes
    // (s,0,c). The vertical part of the facing is kept.
    const zk_float32 c = std::cos(step);
    const zk_float32 s = std::sin(step);
    // The status record takes the turned facing as a turn about the vertical axis.
    status->RequestForcedOrientation(FacingToQuaternion(Vector4{f.x * c + f.z * s, f.y, f.z * c - f.x * s, 0.0f}), 0);
}
