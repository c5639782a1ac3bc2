/*
 * Turns a character's parameter rows, live records and effect modifiers into the numbers used for
 * movement, falling and damage. The base class gets its rows through the owner or the game, and
 * returns a fixed neutral value in many operations that have no rule here. Larger results are
 * built from smaller operations, such as fall damage from its base or an impulse from a load
 * reduction and a stat factor, so changing one of those changes its users.
 * AiPlayerGameParamCalculator replaces the dodge rates and needs Initialize to load them. The
 * ChrLackOfStats functions fill requests for the penalty operations.
 */
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"

#include <cmath>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/CharacterSmallOps.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"

// The tables refuse rows shorter than these reads, so every row found holds them.
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::ChrParam) >=
                  ChrGameParamCalculator::kCharacterRowBytesRead &&
              GetChrParamRequiredRowSize(ChrParamSlot::EnemyParam) >=
                  ChrGameParamCalculator::kCharacterRowBytesRead);
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::ChrCommonParam) >=
                  ChrGameParamCalculator::kCommonRowBytesRead &&
              GetChrParamRequiredRowSize(ChrParamSlot::EnemyCommonParam) >=
                  ChrGameParamCalculator::kCommonRowBytesRead);
// The furthest move field read below is the float at 0x200, so the checked size has to reach at
// least 0x204 bytes.
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::ChrMoveParam) >=
                  ChrGameParamCalculator::kMoveRowBytesRead &&
              GetChrParamRequiredRowSize(ChrParamSlot::EnemyMoveParam) >=
                  ChrGameParamCalculator::kMoveRowBytesRead);
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::FallingParam) >=
              ChrGameParamCalculator::kFallingRowBytesRead);
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::ChrEquipLoadParam) >=
              ChrGameParamCalculator::kEquipLoadRowBytesRead);
// Covers the float at 0x18 that AiPlayerGameParamCalculator::Initialize takes from this row.
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::NpcPlayerStatusParam) >=
              AiPlayerGameParamCalculator::kNpcPlayerStatusRowBytesRead);
// The furthest field read below is the float at 0x154, an offset that GetHitReactionParamsB passes
// on, so a new offset there has to stay within this size.
static_assert(DamageParamContainer::kDamageAdjustRowSize >=
              ChrGameParamCalculator::kDamageAdjustRowBytesRead);

namespace ChrGameParamCalculatorDetail {

// The effect block sums the modifiers of the character's own side.
constexpr zk_uint32 kDefenceGates = 1u;

using DamageRowFields::F32;
using DamageRowFields::I32;

// The least component size that still counts as a direction.
constexpr zk_float32 kDirectionEpsilon = 1.1920929e-7f;
// The floor of a scaled impulse's length.
constexpr zk_float32 kImpulseFloor = 0.1f;
constexpr zk_float32 kPi = 3.1415927f;
// Weight of an overloaded character's jump.
constexpr zk_float32 kOverloadedJumpScale = 0.8f;

using ZKVectorHelpers::Dot3;

// The operand order matters: GetSignedYawTo takes its sign from the y component, and swapping a
// and b would flip it.
Vector4 Cross3(const Vector4& a, const Vector4& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// The fourth component of the result is 0 whatever v.w holds, so scaled directions and velocities
// stay plain three-component vectors.
Vector4 Scale3(const Vector4& v, zk_float32 s) {
    return {v.x * s, v.y * s, v.z * s, 0.0f};
}

// Every component, the fourth included, within the epsilon of 0.
bool IsNearZero(const Vector4& v) {
    return std::fabs(v.x) <= kDirectionEpsilon && std::fabs(v.y) <= kDirectionEpsilon &&
           std::fabs(v.z) <= kDirectionEpsilon && std::fabs(v.w) <= kDirectionEpsilon;
}

// The larger of two row values (the first when they compare equal or unordered).
zk_float32 Larger(zk_float32 a, zk_float32 b) {
    return b > a ? b : a;
}

// A double as a signed 32-bit integer: truncated, NaN as 0, values outside the range at its
// nearest end (row percentages are outside data, so the conversion must never be undefined).
zk_int32 TruncateToInt32(double value) {
    // NaN is the one value that differs from itself, and it must be caught first because both
    // range tests below are false for it.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the negated
    // literal would have a wider type.
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<zk_int32>(value);
}

}  // namespace ChrGameParamCalculatorDetail

ChrGameParamCalculator::~ChrGameParamCalculator() = default;

bool ChrGameParamCalculator::Initialize() {
    return true;
}

void ChrGameParamCalculator::Finalize() {}

// ---- Rows and owner state

const void* ChrGameParamCalculator::GetCharacterRow() const {
    // A missing owner gives a null row, here and in the next two getters. Callers lean on that:
    // once one of these rows is non-null, m_owner is known to be set and is used without another
    // test.
    return m_owner ? m_owner->GetMainRow() : nullptr;
}

const void* ChrGameParamCalculator::GetCommonRow() const {
    return m_owner ? m_owner->GetCommonRow() : nullptr;
}

const void* ChrGameParamCalculator::GetMoveRow() const {
    return m_owner ? m_owner->GetMoveRow() : nullptr;
}

// Comes from the game and not from the owner, so every character reads the same first row. Null
// while the world or its hit manager does not exist, which callers answer with a neutral rate.
const void* ChrGameParamCalculator::GetDamageAdjustRow() {
    GameWorld* game = GetGameWorld();
    AttackHitManager* hits = game ? game->GetAttackHitManager() : nullptr;
    return hits ? hits->GetDamageParams().GetFirstRow(DamageParamContainer::kDamageAdjustParam) : nullptr;
}

const void* ChrGameParamCalculator::GetFallingRow() {
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    return characters ? characters->GetFallingParam() : nullptr;
}

// The third row of the world matrix is the forward axis; without an owner the world's z axis
// stands in. The fourth component is cleared.
Vector4 ChrGameParamCalculator::GetForward() const {
    if (!m_owner) return {0.0f, 0.0f, 1.0f, 0.0f};
    const Vector4& forward = m_owner->GetWorldMatrix().row[2];
    return {forward.x, forward.y, forward.z, 0.0f};
}

Vector4 ChrGameParamCalculator::GetPhysicsVelocity() const {
    const ChrPhysicalProxy* proxy = m_owner ? m_owner->GetPhysicalProxy() : nullptr;
    // Without a proxy the character counts as standing still, so GetJumpVelocity starts from speed
    // 0 and its lower bound decides.
    if (!proxy) return {0.0f, 0.0f, 0.0f, 0.0f};
    const Vector4& v = proxy->GetMeasuredVelocity();
    return {v.x, v.y, v.z, 0.0f};
}

zk_uint8 ChrGameParamCalculator::GetAdjustmentLevel() const {
    return m_owner ? m_owner->GetVitalsLevel() : 0;
}

// ---- Virtual operations

Vector4 ChrGameParamCalculator::GetSignedYawTo(const Vector4& direction) const {
    namespace D = ChrGameParamCalculatorDetail;
    // The angle comes from the length of the cross product and the dot product, so neither vector
    // has to be of unit length. With forward (0, 0, 1), direction (1, 0, 0) gives a cross product
    // of y = 1 and a yaw of plus half pi; (-1, 0, 0) gives minus half pi. Straight behind, the
    // cross product is 0 and the result is plus pi. A zero direction gives 0.
    const Vector4 f = GetForward();
    const Vector4 v = {direction.x, direction.y, direction.z, 0.0f};
    const zk_float32 d = D::Dot3(f, v);
    const Vector4 c = D::Cross3(f, v);
    zk_float32 angle = std::atan2(std::sqrt(D::Dot3(c, c)), d);
    if (angle < 0.0f) angle += D::kPi;
    const zk_float32 yaw = c.y < 0.0f ? -angle : angle;
    // The same yaw fills all four components, so a caller may read whichever it likes.
    return {yaw, yaw, yaw, yaw};
}

// Gives 1 at low hit points, falling to 0 at high ones, and limits it by a cap. With bounds of 20
// and 60 percent and 40 of 100 hit points, r is 0.4, t is 0.5 and the rest 0.5. An idle character
// gets 0.5; outside idle a row cap of 30 percent lowers it to 0.3.
zk_float32 ChrGameParamCalculator::GetHpRatioRate() const {
    namespace D = ChrGameParamCalculatorDetail;
    const void* common = GetCommonRow();
    if (!common) return 0.0f;
    const ChrGaugeRecord* gauge = m_owner->GetGaugeRecord();
    zk_float32 r;
    // The order keeps the division sound: it is reached only with hit points above 0 and below the
    // base maximum, which is then above 0 itself.
    if (gauge->hitPoints <= 0) {
        r = 0.0f;
    } else if (gauge->hitPoints >= gauge->baseMaxHitPoints) {
        r = 1.0f;
    } else {
        r = static_cast<zk_float32>(gauge->hitPoints) / static_cast<zk_float32>(gauge->baseMaxHitPoints);
    }
    const zk_float32 lo = D::F32(common, 0x78) * 0.01f;
    const zk_float32 hi = D::F32(common, 0x7C) * 0.01f;
    zk_float32 t;
    // Both outer cases are settled first, so the division runs only with r strictly between the
    // bounds, where hi - lo is above 0. Equal bounds act as a step.
    if (lo >= r) {
        t = 0.0f;
    } else if (r >= hi) {
        t = 1.0f;
    } else {
        t = (r - lo) / (hi - lo);
    }
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    // A missing motion record counts as not idle, so the row's cap applies.
    const bool idle = motion && ChrMotionStateRecord::IsActive(motion->GetNodeState(kNodeSlotIdle));
    const zk_float32 cap = idle ? 1.0f : D::F32(common, 0x80) * 0.01f;
    const zk_float32 rest = 1.0f - t;
    return cap > rest ? rest : cap;
}

// Never true here, so the jump speeds below keep their full value; a class that answers true gets
// them scaled by 0.8.
bool ChrGameParamCalculator::IsOverloaded() const {
    return false;
}

zk_float32 ChrGameParamCalculator::GetLoadReduction(zk_int32 id) const {
    (void)id;
    return 0.0f;
}

zk_float32 ChrGameParamCalculator::GetLoadValue(zk_int32 id) const {
    (void)id;
    return 1.0f;
}

zk_int32 ChrGameParamCalculator::GetLoadClass() const {
    const void* common = GetCommonRow();
    return common ? ChrGameParamCalculatorDetail::I32(common, 4) : 0;
}

zk_float32 ChrGameParamCalculator::GetLackOfStatsPenalty(const ChrLackOfStatsRequest& request) const {
    (void)request;
    return 0.0f;
}

zk_float32 ChrGameParamCalculator::GetLackOfStatsRate(zk_int32 id, zk_float32 x) const {
    (void)id;
    (void)x;
    return 0.0f;
}

zk_float32 ChrGameParamCalculator::GetLackOfStatsFactorUp(const ChrLackOfStatsRequest& request) const {
    // The sum is formed in double and rounded once to float. With the penalty of 0 given here the
    // factor is exactly 1, and a penalty of 0.25 would give 1.25.
    return static_cast<zk_float32>(1.0 + static_cast<double>(GetLackOfStatsPenalty(request)));
}

// Sets just id and a; the other fields of the request keep their defaults, so a stamina shortfall
// has to come through the overload that takes a request.
zk_float32 ChrGameParamCalculator::GetLackOfStatsFactorUpById(zk_int32 id, zk_float32 equipmentValue) const {
    ChrLackOfStatsRequest request;
    request.id = id;
    request.a = equipmentValue;
    return GetLackOfStatsFactorUp(request);
}

zk_float32 ChrGameParamCalculator::GetLackOfStatsFactorDown(const ChrLackOfStatsRequest& request) const {
    // Mirror of the upward factor: a penalty of 0.25 gives 0.75. Nothing clamps it here, so a
    // penalty above 1 would turn the factor negative.
    return 1.0f - GetLackOfStatsPenalty(request);
}

zk_float32 ChrGameParamCalculator::GetLackOfStatsFactorDownById(zk_int32 id,
                                                                zk_float32 equipmentValue) const {
    ChrLackOfStatsRequest request;
    request.id = id;
    request.a = equipmentValue;
    return GetLackOfStatsFactorDown(request);
}

zk_float32 ChrGameParamCalculator::GetFallValue() const {
    const void* move = GetMoveRow();
    return move ? ChrGameParamCalculatorDetail::F32(move, 0x1F0) : 0.0f;
}

// Compares the raw height with the field at 0x1FC, which is the third threshold of GetFallDamage,
// but without the status record's height offset. Without a move row no fall is heavy.
bool ChrGameParamCalculator::IsHeavyFall(zk_float32 height) const {
    const void* move = GetMoveRow();
    return move && height >= ChrGameParamCalculatorDetail::F32(move, 0x1FC);
}

// Looks up a percentage by fall height and takes that part of GetFallDamageBase. Four heights from
// the move row pair with four percentages from the falling row, with straight lines between them
// and no damage below the first height. With 10 and 20 as the middle heights, 20 and 60 as their
// percentages, a fall of 17, an offset of 2 and a base of 1000, d is 15, c is 40 and the damage
// 400.
zk_int32 ChrGameParamCalculator::GetFallDamage(zk_float32 height) const {
    namespace D = ChrGameParamCalculatorDetail;
    const void* move = GetMoveRow();
    const void* falling = GetFallingRow();
    if (!move || !falling) return 0;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    zk_float32 d = height - static_cast<zk_float32>(status ? status->fallHeightOffset : 0);
    // An offset larger than the fall counts as no fall at all instead of a negative height.
    if (d < 0.0f) d = 0.0f;
    const zk_float32 t0 = D::F32(move, 0x1F4);
    const zk_float32 t1 = D::F32(move, 0x1F8);
    const zk_float32 t2 = D::F32(move, 0x1FC);
    const zk_float32 t3 = D::F32(move, 0x200);
    const zk_float32 r0 = D::F32(falling, 0);
    const zk_float32 r1 = D::F32(falling, 4);
    const zk_float32 r2 = D::F32(falling, 8);
    const zk_float32 r3 = D::F32(falling, 12);
    const double base = static_cast<double>(GetFallDamageBase());
    zk_float32 c;
    // The last height is compared with the raw fall, so the offset cannot soften a fall that
    // reaches it. The steps below use the reduced height and run from the highest threshold down,
    // so the first match is the right section.
    if (height >= t3) {
        c = r3;
    } else if (d >= t2) {
        c = Lerp(d, t2, t3, r2, r3);
    } else if (d >= t1) {
        c = Lerp(d, t1, t2, r1, r2);
    } else if (d >= t0) {
        c = Lerp(d, t0, t1, r0, r1);
    } else {
        c = 0.0f;
    }
    // Adding 0.5 before truncating rounds to the nearest whole number. The conversion goes through
    // TruncateToInt32 because row values could push the product beyond the integer range.
    return D::TruncateToInt32(base * static_cast<double>(c) * 0.01 + 0.5);
}

zk_float32 ChrGameParamCalculator::GetFallHeightBonus() const {
    return 0.0f;
}

zk_float32 ChrGameParamCalculator::GetLoadScaledRateA(zk_float32 x, zk_float32 y) const {
    (void)x;
    (void)y;
    return 0.0f;
}

zk_float32 ChrGameParamCalculator::GetGravityRate() const {
    namespace D = ChrGameParamCalculatorDetail;
    const void* common = GetCommonRow();
    if (!common) return 1.0f;
    // A value of 1 at 0x84 switches gravity off whatever the two rates say. A missing row, by
    // contrast, leaves normal gravity at 1.
    if (D::I32(common, 0x84) == 1) return 0.0f;
    return D::Larger(D::F32(common, 0xAC), D::F32(common, 0xB0));
}

zk_float32 ChrGameParamCalculator::GetLoadScaledRateB(zk_float32 x, zk_float32 y) const {
    (void)x;
    (void)y;
    return 0.0f;
}

zk_float32 ChrGameParamCalculator::GetLoadScaledRateC(zk_float32 x, zk_float32 y) const {
    (void)x;
    (void)y;
    return 0.0f;
}

zk_float32 ChrGameParamCalculator::GetLoadScaledRateD(zk_float32 x, zk_float32 y) const {
    (void)x;
    (void)y;
    return 0.0f;
}

zk_float32 ChrGameParamCalculator::GetLoadScaledRateE(zk_float32 x, zk_float32 y) const {
    (void)x;
    (void)y;
    return 0.0f;
}

// GetFallDamage takes its percentages of this value, so a fall is measured against the maximum and
// not against the hit points left.
zk_uint32 ChrGameParamCalculator::GetFallDamageBase() const {
    return m_owner ? static_cast<zk_uint32>(m_owner->GetGaugeRecord()->maxHitPoints) : 0u;
}

zk_float32 ChrGameParamCalculator::GetDodgeRateA(zk_float32 x) const {
    (void)x;
    return 1.0f;
}

zk_float32 ChrGameParamCalculator::GetDodgeRateB(zk_float32 x) const {
    (void)x;
    return 1.0f;
}

Vector4 ChrGameParamCalculator::GetImpulseForwardA(const Vector4& direction, zk_float32 value) const {
    namespace D = ChrGameParamCalculatorDetail;
    const void* move = GetMoveRow();
    if (!move) return {0.0f, 0.0f, 0.0f, 0.0f};
    // A direction too small to mean anything is replaced by the character's forward axis, so a
    // push without input still goes somewhere.
    const Vector4 along = D::IsNearZero(direction) ? GetForward() : direction;
    // The two ids go to GetLoadReduction and GetStatFactor; the four impulse operations differ in
    // these ids, the row field and the direction.
    return GetScaledImpulse(along, D::F32(move, 0x110), 25, 20, value);
}

Vector4 ChrGameParamCalculator::GetImpulseForwardB(const Vector4& direction, zk_float32 value) const {
    namespace D = ChrGameParamCalculatorDetail;
    const void* move = GetMoveRow();
    if (!move) return {0.0f, 0.0f, 0.0f, 0.0f};
    const Vector4 along = D::IsNearZero(direction) ? GetForward() : direction;
    return GetScaledImpulse(along, D::F32(move, 0x114), 27, 21, value);
}

Vector4 ChrGameParamCalculator::GetImpulseBackA(const Vector4& ignored, zk_float32 value) const {
    namespace D = ChrGameParamCalculatorDetail;
    (void)ignored;
    const void* move = GetMoveRow();
    if (!move) return {0.0f, 0.0f, 0.0f, 0.0f};
    // Always pushes straight backwards, whatever direction the caller passes; only the strength
    // varies, through the load reduction, the status rates and the stat factor.
    return GetScaledImpulse(D::Scale3(GetForward(), -1.0f), D::F32(move, 0x104), 23, 22, value);
}

Vector4 ChrGameParamCalculator::GetImpulseBackB(const Vector4& ignored, zk_float32 value) const {
    namespace D = ChrGameParamCalculatorDetail;
    (void)ignored;
    const void* move = GetMoveRow();
    if (!move) return {0.0f, 0.0f, 0.0f, 0.0f};
    return GetScaledImpulse(D::Scale3(GetForward(), -1.0f), D::F32(move, 0x108), 38, 23, value);
}

// The five jump overrides of the status record are used together: slot 0 here, 1 and 2 as speed
// bounds in GetJumpVelocityNormal, 3 and 4 in GetJumpGravityRate. The move row is still required:
// without it the result is 0 even with an override set. For an overloaded character a speed of 10
// becomes 8.
zk_float32 ChrGameParamCalculator::GetJumpVerticalSpeed() const {
    namespace D = ChrGameParamCalculatorDetail;
    const void* move = GetMoveRow();
    if (!move) return 0.0f;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const zk_float32 j =
        status && status->IsJumpOverrideSet() ? status->jumpOverrides[0] : D::F32(move, 0x120);
    return j * (IsOverloaded() ? D::kOverloadedJumpScale : 1.0f);
}

// The speed for GetJumpVelocitySecond. Unlike the first jump it ignores the status overrides and
// reads only the row.
zk_float32 ChrGameParamCalculator::GetJumpVerticalSpeedB() const {
    namespace D = ChrGameParamCalculatorDetail;
    const void* move = GetMoveRow();
    if (!move) return 0.0f;
    return D::F32(move, 0x124) * (IsOverloaded() ? D::kOverloadedJumpScale : 1.0f);
}

zk_float32 ChrGameParamCalculator::GetJumpValueC() const {
    const void* move = GetMoveRow();
    return move ? ChrGameParamCalculatorDetail::F32(move, 0x128) : 0.0f;
}

zk_float32 ChrGameParamCalculator::GetJumpControlValue() const {
    return 0.0f;
}

// Larger of two rates, from the status overrides when they are set and otherwise from the move
// row. No move row gives plain gravity, before the overrides are looked at.
zk_float32 ChrGameParamCalculator::GetJumpGravityRate() const {
    namespace D = ChrGameParamCalculatorDetail;
    const void* move = GetMoveRow();
    if (!move) return 1.0f;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status && status->IsJumpOverrideSet())
        return D::Larger(status->jumpOverrides[3], status->jumpOverrides[4]);
    return D::Larger(D::F32(move, 0x13C), D::F32(move, 0x140));
}

zk_float32 ChrGameParamCalculator::GetJumpGravityRateB() const {
    namespace D = ChrGameParamCalculatorDetail;
    const void* move = GetMoveRow();
    if (!move) return 1.0f;
    return D::Larger(D::F32(move, 0x144), D::F32(move, 0x148));
}

zk_float32 ChrGameParamCalculator::GetJumpRate() const {
    return 1.0f;
}

// Takes off a percentage of x: 50 with a row value of 20 gives 40. Without a row x comes back
// unchanged.
zk_float32 ChrGameParamCalculator::ApplyCommonReduction(zk_float32 x) const {
    const void* common = GetCommonRow();
    if (!common) return x;
    return x - x * (ChrGameParamCalculatorDetail::F32(common, 0x16C) * 0.01f);
}

zk_float32 ChrGameParamCalculator::PassThrough(zk_float32 x) const {
    return x;
}

zk_float32 ChrGameParamCalculator::GetRandomAdjust() const {
    namespace D = ChrGameParamCalculatorDetail;
    const void* adjust = GetDamageAdjustRow();
    GameWorld* game = GetGameWorld();
    if (!adjust || !game) return 1.0f;
    // Every call draws a new number from the game's shared generator, so a caller that needs one
    // value for a whole hit has to keep it.
    return game->GetRandom().GetFloatRange(D::F32(adjust, 0xAC), D::F32(adjust, 0xB0));
}

zk_float32 ChrGameParamCalculator::GetPlayerRateA() const {
    return 1.0f;
}

zk_float32 ChrGameParamCalculator::GetPlayerRateB() const {
    return 1.0f;
}

// Returns a rate from the row only if all conditions hold: the target is a player-body character,
// the multiplay count is not 0, and the target is the host or an active member. Each condition
// that fails gives the neutral 1. A count of 1 reads 0xCC and larger counts share 0xD0.
zk_float32 ChrGameParamCalculator::GetMultiplayAdjust(GameEntity* target) const {
    namespace D = ChrGameParamCalculatorDetail;
    CharacterCtrl* other = CharacterCtrl::CastFrom(target);
    if (!other || ChrType::GetClass(other->GetChrType()) != kChrTypeClassPlayerBody) return 1.0f;
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    const void* adjust = GetDamageAdjustRow();
    if (!characters || !adjust) return 1.0f;
    const zk_uint8 mode = characters->GetMultiplayCount();
    if (mode == 0) return 1.0f;
    // Only against the session's host or a flagged session member.
    const NetPlayerManager* players = NetGetPlayerManager();
    if (players == nullptr ||
        (other != players->FindCharacterById(NetPlayerManager::kHostNetworkId) && !players->IsActiveMemberCharacter(other)))
        return 1.0f;
    return D::F32(adjust, mode == 1 ? 0xCC : 0xD0);
}

zk_float32 ChrGameParamCalculator::GetLevelAdjust(GameEntity* target) const {
    (void)target;
    const zk_uint8 level = GetAdjustmentLevel();
    if (level == 0) return 1.0f;
    const void* adjust = GetDamageAdjustRow();
    if (!adjust) return 1.0f;
    // Eight floats start at 0xF0, one per level: level 3 reads 0xF8, and level 8 and above read
    // 0x10C. Without the clamp level 10 would read 0x114, which GetHitReactionParamsA uses for
    // something else. Level 0 has returned above, so the subtraction cannot wrap.
    const zk_uint32 clamped = level > 8 ? 8u : level;
    return ChrGameParamCalculatorDetail::F32(adjust, 0xF0 + 4 * (clamped - 1));
}

zk_float32 ChrGameParamCalculator::GetPlayerRateC(GameEntity* target) const {
    (void)target;
    return 1.0f;
}

// The kind is the other character's, the rates are from the owner's row. Kinds 0 and 3 and unknown
// ones give 1, as does a character without a status record.
zk_float32 ChrGameParamCalculator::GetKindAdjust(GameEntity* other) const {
    namespace D = ChrGameParamCalculatorDetail;
    const CharacterCtrl* character = CharacterCtrl::CastFrom(other);
    const void* row = GetCharacterRow();
    if (!character || !row) return 1.0f;
    const ChrStatusRecord* status = character->GetStatusRecord();
    switch (status ? status->kind : 0) {
        case 1:
            return D::F32(row, 0xDC);
        case 2:
            return D::F32(row, 0xE0);
        case 4:
            return D::F32(row, 0xE4);
        default:
            return 1.0f;
    }
}

zk_float32 ChrGameParamCalculator::GetPlayerStateAdjust(GameEntity* other) const {
    const PlayerCtrl* player = CastGameEntity<PlayerCtrl>(other);
    const PlayerGameData* data = player ? player->GetGameData() : nullptr;
    // Applies just to a player whose game data shows this one affiliation; other entities fail the
    // cast and keep the neutral rate.
    if (!data || data->GetAffiliation() != PlayerCtrl::kPlayerStateAdjusted) return 1.0f;
    const void* adjust = GetDamageAdjustRow();
    return adjust ? ChrGameParamCalculatorDetail::F32(adjust, 0x148) : 1.0f;
}

zk_float32 ChrGameParamCalculator::GetDamageStepValue(zk_float32 x) const {
    (void)x;
    return 0.0f;
}

zk_float32 ChrGameParamCalculator::GetEquipTypeRate(GameEntity* other, zk_int32 hand) const {
    (void)other;
    (void)hand;
    return 1.0f;
}

zk_float32 ChrGameParamCalculator::GetAdjustByIndex(zk_int32 i) const {
    const void* adjust = GetDamageAdjustRow();
    // Callers keep i in 0..6; outside it nothing of the row is read.
    if (!adjust || i < 0 || i > 6) return 1.0f;
    // Seven floats in a row: index 0 reads 0x128 and index 6 reads 0x140.
    return ChrGameParamCalculatorDetail::F32(adjust, 0x128 + 4 * static_cast<zk_uint32>(i));
}

// Only the first damage type gets a defence value, the row's whole number plus the flat effect
// modifier; the others stay 0. The row value is used as it is, not as a percentage.
void ChrGameParamCalculator::GetDefenceBlock(zk_float32 (&out)[kChrDamageTypeCount], zk_int32 ignored) const {
    (void)ignored;
    for (zk_float32& entry : out) entry = 0.0f;
    const void* row = GetCharacterRow();
    const zk_int32 base = row ? ChrGameParamCalculatorDetail::I32(row, 0x9C) : 0;
    out[0] = static_cast<zk_float32>(base) + GetEffectBase();
}

void ChrGameParamCalculator::GetGuardCutRateBlock(zk_float32 (&out)[kChrDamageTypeCount], zk_int32 hand) const {
    (void)hand;
    for (zk_float32& entry : out) entry = 0.0f;
}

// Adds the row's percentages and the effect block for each damage type, as fractions: a row value
// of 30 and an effect of 0.2 give 0.5. The effect block has its own order, so the indices on the
// two sides differ from type 6 on and must not be turned into a plain loop.
void ChrGameParamCalculator::GetCutRateBlock(zk_float32 (&out)[kChrDamageTypeCount]) const {
    namespace D = ChrGameParamCalculatorDetail;
    zk_float32 b[kChrEffectBlockCount] = {};
    AddEffectBlock(b);
    const void* row = GetCharacterRow();
    const auto p = [row](zk_uint32 offset) {
        // Without a row the rates come from the effects alone.
        return row ? static_cast<zk_float32>(D::I32(row, offset)) * 0.01f : 0.0f;
    };
    out[0] = 0.0f;
    out[1] = p(0xA0) + b[1];
    out[2] = p(0xA4) + b[2];
    out[3] = p(0xA8) + b[3];
    out[4] = p(0xAC) + b[4];
    out[5] = 0.0f;
    out[6] = p(0xB0) + b[5];
    out[7] = p(0xB4) + b[6];
    out[8] = p(0xB8) + b[7];
    out[9] = p(0xBC) + b[9];
    // Types 10 and 11 have no fields of their own and repeat types 3 and 6, as GetAttackBlock does
    // too.
    out[10] = p(0xA8) + b[3];
    out[11] = p(0xB0) + b[5];
    out[12] = b[8];
    // Clamped after adding, so a negative effect can cancel part of a row value, and 0.9 plus 0.3
    // ends at 1, where everything is cut.
    for (zk_float32& entry : out) entry = entry < 0.0f ? 0.0f : (entry > 1.0f ? 1.0f : entry);
}

void ChrGameParamCalculator::GetAttackBlock(zk_float32 (&out)[kChrDamageTypeCount], zk_int32 ignored) const {
    namespace D = ChrGameParamCalculatorDetail;
    (void)ignored;
    // The damage types in the order of the row's values and the status record's multipliers.
    static constexpr zk_int32 kTypes[ChrStatusRecord::kAttackMultiplierCount] = {0, 1, 2, 3, 4, 6, 7, 8, 9};
    for (zk_float32& entry : out) entry = 0.0f;
    const void* row = GetCharacterRow();
    const ChrStatusRecord* status = m_owner ? m_owner->GetStatusRecord() : nullptr;
    for (zk_int32 i = 0; i < ChrStatusRecord::kAttackMultiplierCount; ++i) {
        // The nine integers lie one after another from 0x78 to 0x98, while kTypes skips type 5.
        // Index 5 therefore reads 0x8C and writes type 6. A row value of 150 with a multiplier of
        // 1.2 gives 1.8.
        const zk_float32 value =
            row ? static_cast<zk_float32>(D::I32(row, 0x78 + 4 * static_cast<zk_uint32>(i))) : 0.0f;
        const zk_float32 multiplier = status ? status->attackMultipliers[i] : 1.0f;
        out[kTypes[i]] = value * 0.01f * multiplier;
    }
    out[10] = out[3];
    out[11] = out[6];
}

zk_float32 ChrGameParamCalculator::GetPlayerCommonRate() const {
    return 1.0f;
}

// A whole-number percentage: 120 in the row gives 1.2. A missing row gives 0 and not 1, so
// whatever is multiplied by it vanishes.
zk_float32 ChrGameParamCalculator::GetCharacterRate(zk_int32 ignored) const {
    (void)ignored;
    const void* row = GetCharacterRow();
    return row ? static_cast<zk_float32>(ChrGameParamCalculatorDetail::I32(row, 0x74)) * 0.01f : 0.0f;
}

zk_float32 ChrGameParamCalculator::GetEquipmentPoise() const {
    return 0.0f;
}

zk_float32 ChrGameParamCalculator::GetSpeedScaledRate() const {
    return 1.0f;
}

zk_float32 ChrGameParamCalculator::GetEquipFactor() const {
    return 1.0f;
}

zk_float32 ChrGameParamCalculator::GetAttackRate() const {
    return 1.0f;
}

// Like GetCharacterRate, but from a float percentage of the common row; here too a missing row
// gives 0.
zk_float32 ChrGameParamCalculator::GetCommonRate() const {
    const void* common = GetCommonRow();
    return common ? ChrGameParamCalculatorDetail::F32(common, 0x19C) * 0.01f : 0.0f;
}

zk_float32 ChrGameParamCalculator::GetPlayerCommonRateA() const {
    return 1.0f;
}

zk_float32 ChrGameParamCalculator::GetPlayerCommonRateB() const {
    return 1.0f;
}

zk_float32 ChrGameParamCalculator::GetPlayerCommonRateC() const {
    return 1.0f;
}

zk_float32 ChrGameParamCalculator::GetPlayerCommonRateD() const {
    return 1.0f;
}

zk_float32 ChrGameParamCalculator::GetPlayerCommonRateE() const {
    return 1.0f;
}

zk_float32 ChrGameParamCalculator::GetEffectBase() const {
    zk_float32 block[kChrEffectBlockCount] = {};
    AddEffectBlock(block);
    return block[0];
}

// Adds to what inOut already holds, so callers start from a zeroed block. Entry 0 is a flat amount
// and the others are percentages: modifiers of 15 and 20 in the first two entries add 15 and 0.2.
// Without an owner or effects nothing changes.
void ChrGameParamCalculator::AddEffectBlock(zk_float32 (&inOut)[kChrEffectBlockCount]) const {
    zk_float32 values[kChrEffectBlockCount] = {};
    if (const ChrSpEffectCtrl* effects = m_owner ? m_owner->GetSpEffectCtrl() : nullptr)
        effects->CollectModifiers(values, ChrGameParamCalculatorDetail::kDefenceGates);
    // Entry 0 is set aside so that the scaling by 0.01 does not touch it, and it is added unscaled
    // at the end.
    const zk_float32 first = values[0];
    values[0] = 0.0f;
    for (zk_float32& value : values) value = value * 0.01f;
    AddTenValues(inOut, values);
    inOut[0] = inOut[0] + first;
}

// Gives the direction a new length: the magnitude less the load reduction, times the status rates
// and the stat factor. A magnitude of 5 with a reduction of 0.2 and both rates at 1 gives 4, so
// direction (0, 0, 2) becomes (0, 0, 4).
Vector4 ChrGameParamCalculator::GetScaledImpulse(const Vector4& direction, zk_float32 magnitude,
                                                 zk_int32 reductionId, zk_int32 factorId,
                                                 zk_float32 factorArg) const {
    namespace D = ChrGameParamCalculatorDetail;
    const zk_float32 r = GetLoadReduction(reductionId);
    const ChrStatusRecord* status = m_owner ? m_owner->GetStatusRecord() : nullptr;
    const zk_float32 s = status ? status->GetMotionRateProduct() : 1.0f;
    const zk_float32 m = GetStatFactor(factorId, factorArg);
    zk_float32 e = m * ((1.0f - r) * magnitude * s);
    // A full load reduction or a negative product still leaves a push of 0.1, provided that there
    // is a direction.
    if (e < D::kImpulseFloor) e = D::kImpulseFloor;
    const Vector4 v = {direction.x, direction.y, direction.z, 0.0f};
    const zk_float32 lengthSquared = D::Dot3(v, v);
    // A zero direction has no length to divide by, so the result is zero in spite of the floor.
    // Here the fourth component is already gone.
    if (lengthSquared == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    // An overflowed square gives NaN in all four components, so callers must pass directions of
    // ordinary size.
    if (std::isinf(lengthSquared)) {
        const zk_float32 nan = std::nanf("");
        return {nan, nan, nan, nan};
    }
    return D::Scale3(v, e / std::sqrt(lengthSquared));
}

// Keeps the speed along the forward axis, within the bounds, and sets the height speed separately.
// With forward (0, 0, 1), velocity (3, 0, 4), bounds 5 and 8 and a vertical speed of 6, the
// projected speed 4 is raised to 5 and the result is (0, 6, 5). If the bounds cross, the upper one
// wins because it is applied last.
Vector4 ChrGameParamCalculator::GetJumpVelocity(zk_float32 minSpeed, zk_float32 maxSpeed,
                                                zk_float32 verticalSpeed) const {
    namespace D = ChrGameParamCalculatorDetail;
    const Vector4 f = GetForward();
    const Vector4 p = GetProjectedVelocity();
    zk_float32 speed = std::sqrt(D::Dot3(p, p));
    if (speed < minSpeed) speed = minSpeed;
    if (speed > maxSpeed) speed = maxSpeed;
    Vector4 out = D::Scale3(f, speed);
    // Overwrites whatever height a tilted forward axis brought in, so the jump height depends on
    // the given speed alone.
    out.y = verticalSpeed;
    return out;
}

zk_float32 ChrGameParamCalculator::GetStatFactor(zk_int32 id, zk_float32 x) const {
    (void)id;
    (void)x;
    return 1.0f;
}

// ---- Non-virtual operations

Vector4 ChrGameParamCalculator::GetJumpVelocityNormal() const {
    namespace D = ChrGameParamCalculatorDetail;
    const void* move = GetMoveRow();
    const ChrStatusRecord* status = m_owner ? m_owner->GetStatusRecord() : nullptr;
    zk_float32 lo = 0.0f;
    zk_float32 hi = 0.0f;
    // The overrides replace both bounds at once and need no move row. With neither source both
    // bounds are 0 and the jump has no forward speed.
    if (status && status->IsJumpOverrideSet()) {
        lo = status->jumpOverrides[1];
        hi = status->jumpOverrides[2];
    } else if (move) {
        lo = D::F32(move, 0x12C);
        hi = D::F32(move, 0x130);
    }
    return GetJumpVelocity(lo, hi, GetJumpVerticalSpeed());
}

Vector4 ChrGameParamCalculator::GetJumpVelocitySecond() const {
    namespace D = ChrGameParamCalculatorDetail;
    const void* move = GetMoveRow();
    const zk_float32 lo = move ? D::F32(move, 0x134) : 0.0f;
    const zk_float32 hi = move ? D::F32(move, 0x138) : 0.0f;
    return GetJumpVelocity(lo, hi, GetJumpVerticalSpeedB());
}

// The arguments plain and raised are byte offsets into the damage-adjust row, and they affect only
// the first value. The last value is the constant 1, and without a row all six are 1.
void ChrGameParamCalculator::GetHitReactionParams(zk_float32 (&out)[6], const CharacterCtrl* character,
                                                  zk_uint32 plain, zk_uint32 raised) const {
    namespace D = ChrGameParamCalculatorDetail;
    const void* adjust = GetDamageAdjustRow();
    if (!adjust) {
        for (zk_float32& value : out) value = 1.0f;
        return;
    }
    // The raised offset needs a character whose type has 0 in trait column3 and whose vitals level
    // is 2 or more; a null character takes the plain one.
    const bool raise = character && ChrType::GetTraits(character->GetChrType()).column3 == 0 &&
                       character->GetVitalsLevel() > 1;
    out[0] = D::F32(adjust, raise ? raised : plain);
    out[1] = D::F32(adjust, 0x118);
    out[2] = D::F32(adjust, 0x11C);
    out[3] = D::F32(adjust, 0x120);
    out[4] = D::F32(adjust, 0x124);
    out[5] = 1.0f;
}

void ChrGameParamCalculator::GetHitReactionParamsA(zk_float32 (&out)[6],
                                                   const CharacterCtrl* character) const {
    GetHitReactionParams(out, character, 0x114, 0x150);
}

void ChrGameParamCalculator::GetHitReactionParamsB(zk_float32 (&out)[6],
                                                   const CharacterCtrl* character) const {
    GetHitReactionParams(out, character, 0x14C, 0x154);
}

Vector4 ChrGameParamCalculator::GetProjectedVelocity() const {
    namespace D = ChrGameParamCalculatorDetail;
    const Vector4 f = GetForward();
    const Vector4 u = GetPhysicsVelocity();
    // Dividing by the squared length of the forward axis makes the projection right for a scaled
    // matrix too, whose forward axis is not of unit length.
    return D::Scale3(f, D::Dot3(f, u) / D::Dot3(f, f));
}

// Reads a curve of five points, thresholds in percent. A ratio of 0.6 is 60; between thresholds 50
// and 70 with values 10 and 20 it gives 15. Beyond the last threshold the last value holds.
zk_float32 ChrGameParamCalculator::EvaluateLoadCurve(zk_float32 ratio, const void* thresholdsRow,
                                                     const void* valuesRow, zk_float32 below) {
    namespace D = ChrGameParamCalculatorDetail;
    if (!thresholdsRow || !valuesRow) return below;
    const zk_float32 p = ratio * 100.0f;
    zk_float32 t[5];
    zk_float32 v[5];
    for (zk_uint32 i = 0; i < 5; ++i) {
        t[i] = D::F32(thresholdsRow, 4 * i);
        v[i] = D::F32(valuesRow, 4 * i);
    }
    // At or under the first threshold the caller's value is returned, not v[0], so the curve may
    // jump there: v[0] is only the start of the first section.
    if (p <= t[0]) return below;
    for (zk_int32 i = 1; i < 5; ++i) {
        // The first threshold not below p closes the section. Equal neighbours cause no trouble,
        // since p would have matched the earlier one.
        if (p <= t[i]) return Lerp(p, t[i - 1], t[i], v[i - 1], v[i]);
    }
    return v[4];
}

zk_float32 ChrGameParamCalculator::Lerp(zk_float32 x, zk_float32 lo, zk_float32 hi, zk_float32 from,
                                        zk_float32 to) {
    // Both ends are returned before the division, which therefore runs only with lo below x and x
    // below hi. Callers can rely on a result within the two end values.
    if (x <= lo) return from;
    if (x >= hi) return to;
    return from + (to - from) * ((x - lo) / (hi - lo));
}

// ---- The AI-driven player-like characters

AiPlayerGameParamCalculator::~AiPlayerGameParamCalculator() = default;

// Reads the rate once, from the status row that the character row names at 0x10; 80 becomes 0.8.
// An id of 0 or less, or an id without a row, leaves m_npcPlayerRate as it was and is no failure.
// A later change of the row is not seen until this runs again.
bool AiPlayerGameParamCalculator::Initialize() {
    if (!ChrGameParamCalculator::Initialize()) return false;
    const void* row = GetCharacterRow();
    const zk_int32 id = row ? ChrGameParamCalculatorDetail::I32(row, 0x10) : 0;
    if (id <= 0) return true;
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    const void* status = characters ? characters->GetNpcPlayerStatusParam(id) : nullptr;
    if (status) m_npcPlayerRate = ChrGameParamCalculatorDetail::F32(status, 0x18) * 0.01f;
    return true;
}

zk_float32 AiPlayerGameParamCalculator::GetDodgeRateA(zk_float32 x) const {
    (void)x;
    return m_npcPlayerRate;
}

zk_float32 AiPlayerGameParamCalculator::GetDodgeRateB(zk_float32 x) const {
    (void)x;
    return m_npcPlayerRate;
}

// ---- Lack-of-stats fillers

void ChrLackOfStats::FillFromEquipment(ChrLackOfStatsRequest& request, const CharacterCtrl* character,
                                       zk_int32 selector, zk_int32 kind, zk_float32 staminaShortfall) {
    if (const EquipData* equipment = character ? character->GetEquipData() : nullptr) {
        const zk_int32 held = selector == kFillerLeft    ? EquipData::kSelectorLeft
                              : selector == kFillerRight ? EquipData::kSelectorRight
                                                         : 0;
        // A selector that is neither left nor right sets a to 0. A kind outside 0 to 2, or a
        // character without equipment, leaves a as the caller had it, while b is written in every
        // case.
        if (kind >= 0 && kind <= 2) request.a = held != 0 ? equipment->GetWeaponShortfallOfKind(held, kind) : 0.0f;
    }
    request.b = staminaShortfall;
}

void ChrLackOfStats::FillFromEquipmentByHand(ChrLackOfStatsRequest& request, const CharacterCtrl* character,
                                             zk_int32 leftHand, zk_int32 kind, zk_float32 staminaShortfall) {
    // Any nonzero leftHand means the left hand; there is no way to pass neither hand here.
    FillFromEquipment(request, character,
                      leftHand != 0 ? kFillerLeft : kFillerRight, kind,
                      staminaShortfall);
}

void ChrLackOfStats::FillFromWeapon(ChrLackOfStatsRequest& request, const CharacterCtrl* character,
                                    zk_int32 kind, zk_float32 staminaShortfall) {
    // Takes a from the armour shortfalls: kind 2 uses the full total and kind 0 the other total.
    // Other kinds, or no equipment, leave a untouched.
    if (const EquipData* equipment = character ? character->GetEquipData() : nullptr) {
        if (kind == 2) request.a = equipment->GetArmourShortfallTotal();
        if (kind == 0) request.a = equipment->GetArmourShortfallTotal45();
    }
    request.b = staminaShortfall;
}

// Writes the missing part of the cost as a fraction from 0 to 1: a cost of 40 with 10 stamina left
// gives 0.75.
void ChrLackOfStats::SetStaminaShortfall(ChrLackOfStatsRequest& request, const CharacterCtrl* character,
                                         zk_float32 cost) {
    if (!character) {
        request.b = 0.0f;
        return;
    }
    const zk_float32 s = character->GetGaugeRecord()->stamina.value;
    // A cost of 0 or less must be caught here, since the cost is the divisor below.
    if (cost <= 0.0f || s >= cost) {
        request.b = 0.0f;
    } else if (s <= 0.0f) {
        // Stamina at or below 0 counts as wholly missing; a negative value would otherwise push
        // the fraction above 1.
        request.b = 1.0f;
    } else {
        request.b = (cost - s) / cost;
    }
}

zk_float32 ChrGameParamCalculator::EvaluateFirst(const ChrParamQuery& query) const {
    (void)query;
    return 1.0f;
}

zk_float32 ChrGameParamCalculator::EvaluateSecond(const ChrParamQuery& query) const {
    (void)query;
    return 1.0f;
}

zk_float32 ChrGameParamCalculator::EvaluateThird(const ChrParamQuery& query) const {
    (void)query;
    return 1.0f;
}
