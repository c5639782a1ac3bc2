/*
 * Turns, picks and measures horizontal directions for moving script commands and checks whether a
 * step may be taken. A command typically picks a number out of a direction set, turns it into a
 * vector from a base direction, and passes the resulting step to the check. The functions keep no
 * state of their own: the random numbers, the move-check cooldown and the move-blocked byte belong
 * to the host passed in. The geometry helpers accept a null character and answer with fixed
 * defaults, so their callers need no test of their own.
 */
#include "Title/Source/Game/Character/Script/ChrOrvaneMoveHelpers.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKFloatMath.h"
#include "ClassLibrary/Core/Math/ZKSimdInline.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiStateTests.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Physics/CharacterMovementCtrl.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"

namespace ChrOrvaneMoveHelpersDetail {

// Angles of direction numbers 0-8, in radians.
constexpr zk_float32 kDirectionAngles[ChrOrvaneMoveHelpers::kDirectionCount] = {
    0.0f, 0.0f, 3.14159265f, -1.57079633f, 1.57079633f, -0.78539816f, 0.78539816f, -2.35619449f, 2.35619449f,
};
// Keeps the division in ApproachRadius away from a zero or tiny reach.
constexpr zk_float32 kNoReach = 0.01f;
constexpr zk_float32 kApproachShare = 0.5f;
constexpr zk_int32 kModeRandom = 4;
constexpr zk_int32 kModeNoApproach = 3;
// Indexed by behaviour mode 0 to 2, so a mode must be range-checked before it is used here.
constexpr zk_float32 kModeLimits[3] = {3.0f, 1.0f, 0.5f};

// CanMoveStraight every call; while the cooldown is not positive also CanReachPointAhead when meshDue,
// after which the cooldown restarts either way. A failure sets move-blocked.
bool CheckStep(ChrOrvaneCtrl& host, const Vector4& step, zk_float32 length, const Vector4& meshStep,
               bool meshDue) {
    ChrAi* ai = host.GetAi();
    // Without an AI the step fails but the move-blocked byte is left as it was.
    if (ai == nullptr) return false;
    bool passed = ai->GetNavimeshCtrl().CanMoveStraight(step, length);
    // A step that already failed the straight test does not use up the cooldown, so the mesh test
    // is still due on the next step that passes. The cooldown is the host's, so commands of one
    // host share the pace.
    if (passed && host.GetMoveCheckCooldown() <= 0.0f) {
        if (meshDue) passed = ai->GetNavimeshCtrl().CanReachPointAhead(meshStep, length);
        host.SetMoveCheckCooldown(ChrOrvaneMoveHelpers::kMoveCheckPace);
    }
    // The byte is only ever set here, not cleared; a passing step leaves an earlier block
    // standing.
    if (!passed) host.SetMoveBlocked(true);
    return passed;
}

}  // namespace ChrOrvaneMoveHelpersDetail

// The length of the horizontal part is kept, so a unit direction stays a unit direction. Turning
// (0, 0, 1) by +90 degrees gives x = sin = 1 and z = cos = 0, which is +x.
Vector4 ChrOrvaneMoveHelpers::TurnHorizontal(const Vector4& direction, zk_float32 angle) {
    const zk_float32 c = std::cos(angle);
    const zk_float32 s = std::sin(angle);
    return {direction.x * c + direction.z * s, 0.0f, direction.z * c - direction.x * s, 0.0f};
}

zk_float32 ChrOrvaneMoveHelpers::DirectionAngle(zk_int32 number) {
    if (number < 0 || number >= kDirectionCount) return 0.0f;
    return ChrOrvaneMoveHelpersDetail::kDirectionAngles[number];
}

// The base is not normalized: the result is as long as the base's horizontal part, and a vertical
// base gives the zero vector for every number.
Vector4 ChrOrvaneMoveHelpers::DirectionFrom(const Vector4& base, zk_int32 number) {
    // Ahead and behind are exact; the others go through the turn.
    switch (number) {
        case 1:
            return {base.x, 0.0f, base.z, 0.0f};
        case 2:
            return {-base.x, 0.0f, -base.z, 0.0f};
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            return TurnHorizontal(base, DirectionAngle(number));
        default:
            return {0.0f, 0.0f, 0.0f, 0.0f};
    }
}

zk_int32 ChrOrvaneMoveHelpers::CountDirections(zk_uint32 set) {
    zk_int32 count = 0;
    // Each pass clears the lowest set bit, so the loop runs once per direction in the set: 1011
    // goes to 1010, 1000, 0 and counts 3.
    for (zk_uint32 bits = set; bits != 0; bits &= bits - 1) ++count;
    return count;
}

zk_int32 ChrOrvaneMoveHelpers::PickFromSet(zk_uint32 set, zk_uint32 word) {
    const zk_int32 count = CountDirections(set);
    if (count == 0) return -1;
    zk_uint32 left = set;
    // The remainder is below the count, so at least one bit is left and the search below must end.
    // With bits 1, 2 and 4 set and word 5, 5 mod 3 = 2 drops bits 1 and 2 and the answer is 4.
    for (zk_uint32 drop = word % static_cast<zk_uint32>(count); drop != 0; --drop) left &= left - 1;
    zk_int32 number = 0;
    while ((left & (1u << number)) == 0) ++number;
    return number;
}

zk_int32 ChrOrvaneMoveHelpers::PickDirection(ChrOrvaneCtrl& host, zk_uint32 set) {
    const zk_int32 count = CountDirections(set);
    if (count == 0) return -1;
    // The draw already lies in 0 to count - 1, so the remainder taken in PickFromSet leaves it
    // unchanged and each direction in the set has one matching draw.
    return PickFromSet(set, static_cast<zk_uint32>(host.NextRandom(0, count - 1)));
}

zk_float32 ChrOrvaneMoveHelpers::RandomJitter(ChrOrvaneCtrl& host) {
    return host.RandomRange(-kJitterHalfWidth, kJitterHalfWidth);
}

zk_float32 ChrOrvaneMoveHelpers::ApproachRadius(const ChrOrvaneCtrl& host) {
    namespace Detail = ChrOrvaneMoveHelpersDetail;
    const ChrAi* ai = host.GetAi();
    if (ai == nullptr || ai->GetSearchTarget() == nullptr) return 0.0f;
    zk_int32 mode = ai->GetBehaviourMode();
    // Mode 4 is replaced by the host's random mode before the range test, so that value is held to
    // 0 to 2 as well.
    if (mode == Detail::kModeRandom) mode = host.GetMode4Random();
    if (mode == Detail::kModeNoApproach || mode < 0 || mode > 2) return 0.0f;
    const Vector4 own = PositionOf(ai->GetCharacter());
    const Vector4 target = ai->GetSearchTargetPosition();
    const Vector4 facing = ai->GetSearchTargetFacing();
    // The dot product of the target's facing with the offset from target to character is positive
    // in the half-plane ahead of the target; exactly beside it counts as not in front.
    const bool inFront = facing.x * (own.x - target.x) + facing.z * (own.z - target.z) > 0.0f;
    zk_float32 reach = MoveSpeedOf(ai->GetCharacter());
    if (inFront) {
        const Vector4 point = ai->GetSearchPointAtRadius(1.0f);
        reach = Distance(point, target);
    }
    if (reach <= Detail::kNoReach) return 0.0f;
    // With the target 4 away and a reach of 1, the radius is 0.5 x 4 / 1 = 2; mode 0 keeps 2, mode
    // 1 cuts it to 1 and mode 2 to 0.5.
    const zk_float32 radius = Detail::kApproachShare * Distance(target, own) / reach;
    // Written as a negated comparison so that a NaN also ends as 0.
    if (!(radius > 0.0f)) return 0.0f;
    return std::fmin(radius, Detail::kModeLimits[mode]);
}

bool ChrOrvaneMoveHelpers::CheckStep(ChrOrvaneCtrl& host, const Vector4& step, zk_float32 length) {
    return ChrOrvaneMoveHelpersDetail::CheckStep(host, step, length, step, true);
}

bool ChrOrvaneMoveHelpers::CheckStep(ChrOrvaneCtrl& host, const Vector4& step, zk_float32 length,
                                     const Vector4& meshStep, zk_float32 minMeshLength) {
    // A length equal to the minimum skips the mesh test too.
    return ChrOrvaneMoveHelpersDetail::CheckStep(host, step, length, meshStep, length > minMeshLength);
}

Vector4 ChrOrvaneMoveHelpers::PositionOf(const CharacterCtrl* character) {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    if (character != nullptr) character->GetPosition(&position);
    return position;
}

Vector4 ChrOrvaneMoveHelpers::FacingOf(const CharacterCtrl* character) {
    Vector4 forward = {0.0f, 0.0f, 1.0f, 0.0f};
    if (character != nullptr) character->GetForward(&forward);
    return forward;
}

Vector4 ChrOrvaneMoveHelpers::HorizontalFacingOf(const CharacterCtrl* character) {
    const Vector4 facing = FacingOf(character);
    return {facing.x, 0.0f, facing.z, 0.0f};
}

Vector4 ChrOrvaneMoveHelpers::MoveVectorOf(const CharacterCtrl* character) {
    const CharacterMovementCtrl* movement = ChrAiStateTests::GetMovementCtrl(character);
    if (movement == nullptr) return {0.0f, 0.0f, 0.0f, 0.0f};
    return movement->GetMoveVector();
}

zk_float32 ChrOrvaneMoveHelpers::Length3(const Vector4& v) {
    return std::sqrt(ZKMathInternal::Dot3f(v, v));
}

zk_float32 ChrOrvaneMoveHelpers::Distance(const Vector4& a, const Vector4& b) {
    return Length3({a.x - b.x, a.y - b.y, a.z - b.z, 0.0f});
}

Vector4 ChrOrvaneMoveHelpers::HorizontalDirection(const Vector4& from, const Vector4& to) {
    const zk_float32 x = to.x - from.x;
    const zk_float32 z = to.z - from.z;
    const zk_float32 length = std::sqrt(x * x + z * z);
    // Stops the division by zero for points on one vertical line; a NaN length also takes this way
    // out.
    if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {x / length, 0.0f, z / length, 0.0f};
}

zk_float32 ChrOrvaneMoveHelpers::SignedAngle(const Vector4& from, const Vector4& to) {
    // A zero vector has no heading; without this test its arctangent would pass for a real one.
    if ((from.x == 0.0f && from.z == 0.0f) || (to.x == 0.0f && to.z == 0.0f)) return 0.0f;
    // Headings are measured from +z toward +x, hence x before z. The difference of two headings is
    // at most one turn out of range, so one correction is enough: from 170 to -170 degrees gives
    // -340, corrected to +20.
    zk_float32 angle = ZKKR::FloatAtan2(to.x, to.z) - ZKKR::FloatAtan2(from.x, from.z);
    if (angle > kPi) angle -= 2.0f * kPi;
    if (angle < -kPi) angle += 2.0f * kPi;
    return angle;
}

zk_float32 ChrOrvaneMoveHelpers::WrapAngle(zk_float32 angle) {
    const zk_float32 sign = angle > 0.0f ? 1.0f : angle < 0.0f ? -1.0f : 0.0f;
    // Adding half a turn in the angle's own direction makes the truncation count whole turns to
    // the nearest, so angles many turns out are handled too. For 270 degrees, (270 + 180) / 360
    // truncates to 1 and the result is -90; for 90 degrees it truncates to 0 and the angle stays.
    const zk_float32 turns = std::trunc((angle + kPi * sign) / (2.0f * kPi));
    return angle - 2.0f * kPi * turns;
}
