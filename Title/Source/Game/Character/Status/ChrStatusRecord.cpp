/*
 * Keeps the state a character's components exchange in bit sets, factor tables and latched
 * requests, with range checks on numbered access. Requests raise a status flag beside a stored
 * value, and the flag tells a reader that the value counts. The clears each end a different
 * lifetime: ClearFrameRequests drops requests and their priorities, EndFrame rolls this frame's
 * marks into last frame's, and ResetEffectValues returns the effect-driven values to neutral
 * before effects multiply them again.
 */
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace ChrStatusRecordDetail {

using F = ChrStatusFlag;
// Flags that live until the next ClearFrameRequests. A flag added here must be raised again after
// each clear to stay visible; flags with another lifetime, such as BulletStarted in EndFrame, are
// cleared elsewhere.
constexpr ChrStatusFlag kFrameRequestFlags[] = {F::FirstAttackRequest,
                                                F::SecondAttackRequest,
                                                F::AttackCancel,
                                                F::GuardCancel,
                                                F::FallStart,
                                                F::FellShort,
                                                F::StanceChangeLeft,
                                                F::StanceChangeRight,
                                                F::DamageStart,
                                                F::Bonfire,
                                                F::ForcedHeight,
                                                F::ForcedHorizontalPosition,
                                                F::ForcedPosition,
                                                F::ForcedOrientation,
                                                F::LadderStart,
                                                F::LadderEnd,
                                                F::SetControllerPosition,
                                                F::SetControllerOrientation,
                                                F::KeepControllerPosition,
                                                F::KeepControllerOrientation,
                                                F::ItemHold,
                                                F::EventEndRequest,
                                                F::JustDead};

}  // namespace ChrStatusRecordDetail

// These two arrays have no initializer in the class, so they are filled here. 1.0 is the neutral
// start for values that get multiplied.
ChrStatusRecord::ChrStatusRecord() {
    for (zk_float32& multiplier : effectMultipliers) multiplier = 1.0f;
    for (auto& group : bulletFactors)
        for (zk_float32& factor : group) factor = 1.0f;
}

// The upper five bits of the number pick the word and the lower five the bit: flag 70 is bit 6 of
// word 2. The four words have room for 128 flags, but 117 to 127 are refused too.
bool ChrStatusRecord::GetStatusFlag(ChrStatusFlag flag) const {
    const zk_int32 n = static_cast<zk_int32>(flag);
    if (n < 0 || n >= kStatusFlagCount) return false;
    return ((statusFlags[n >> 5] >> (n & 31)) & 1u) != 0;
}

void ChrStatusRecord::SetStatusFlag(ChrStatusFlag flag, bool on) {
    const zk_int32 n = static_cast<zk_int32>(flag);
    if (n < 0 || n >= kStatusFlagCount) return;
    // The 1 is unsigned so that bit 31 of a word can be formed without touching a sign bit.
    const zk_uint32 bit = 1u << (n & 31);
    statusFlags[n >> 5] = on ? statusFlags[n >> 5] | bit : statusFlags[n >> 5] & ~bit;
}

bool ChrStatusRecord::HasCondition(zk_int32 n) const {
    return n >= 0 && n < kConditionCount && ((conditionSet >> n) & 1u) != 0;
}

void ChrStatusRecord::SetCondition(zk_int32 n, bool on) {
    if (n < 0 || n >= kConditionCount) return;
    conditionSet = on ? conditionSet | (1u << n) : conditionSet & ~(1u << n);
}

void ChrStatusRecord::SetSpeedFactor(zk_int32 index, zk_float32 value) {
    if (index >= 0 && index < kSpeedFactorCount) speedFactors[index] = value;
}

// An unknown index gives 1.0, which leaves a product unchanged.
zk_float32 ChrStatusRecord::GetSpeedFactor(zk_int32 index) const {
    return index >= 0 && index < kSpeedFactorCount ? speedFactors[index] : 1.0f;
}

void ChrStatusRecord::SetTurnFactor(zk_int32 index, zk_float32 value) {
    if (index >= 0 && index < kTurnFactorCount) turnFactors[index] = value;
}

zk_float32 ChrStatusRecord::GetTurnFactor(zk_int32 index) const {
    return index >= 0 && index < kTurnFactorCount ? turnFactors[index] : 1.0f;
}

// The multiplication order is fixed because float rounding depends on it; regrouping could change
// the last bits of the result.
zk_float32 ChrStatusRecord::GetSpeedFactorProduct() const {
    zk_float32 product = speedFactors[0];
    for (zk_int32 i = 1; i < kSpeedFactorCount; ++i) product = product * speedFactors[i];
    return product;
}

zk_float32 ChrStatusRecord::GetTurnFactorProduct() const {
    zk_float32 product = turnFactors[0];
    for (zk_int32 i = 1; i < kTurnFactorCount; ++i) product = product * turnFactors[i];
    return product;
}

// Entries 0, 4, 5 and 6 stay out, so the special-effect factor in entry 6 does not reach this
// rate.
zk_float32 ChrStatusRecord::GetMotionRateProduct() const {
    const zk_float32 first = speedFactors[1] * speedFactors[2];
    return first * speedFactors[3];
}

// After a clear the stored priority is 0, so a negative priority is refused. With requests of
// priority 2, 1 and 2 in that order, the second is dropped and the third replaces the first.
void ChrStatusRecord::RequestForcedHeight(zk_float32 height, zk_int32 priority) {
    if (priority < heightPriority) return;
    heightPriority = priority;
    forcedHeight = height;
    SetStatusFlag(ChrStatusFlag::ForcedHeight, true);
}

void ChrStatusRecord::RequestForcedHorizontalPosition(const Vector4& position, zk_int32 priority) {
    if (priority < positionPriority) return;
    positionPriority = priority;
    forcedPosition = position;
    SetStatusFlag(ChrStatusFlag::ForcedHorizontalPosition, true);
    // Both position kinds write forcedPosition, so the other kind's flag must drop, or a reader
    // would take this value for a full position.
    SetStatusFlag(ChrStatusFlag::ForcedPosition, false);
}

// Competes with the horizontal request under the same priority: a horizontal request of 3 makes a
// full request of 2 return false and change nothing.
bool ChrStatusRecord::RequestForcedPosition(const Vector4& position, zk_int32 priority) {
    if (priority < positionPriority) return false;
    positionPriority = priority;
    forcedPosition = position;
    SetStatusFlag(ChrStatusFlag::ForcedPosition, true);
    SetStatusFlag(ChrStatusFlag::ForcedHorizontalPosition, false);
    return true;
}

void ChrStatusRecord::RequestForcedOrientation(const Vector4& orientation, zk_int32 priority) {
    if (priority < orientationPriority) return;
    orientationPriority = priority;
    forcedOrientation = orientation;
    SetStatusFlag(ChrStatusFlag::ForcedOrientation, true);
}

// Exactly one of the two flags is set afterwards, so a zero value can be told from no request.
void ChrStatusRecord::SetWeaponSwitchFlags(zk_uint8 value) {
    SetStatusFlag(ChrStatusFlag::WeaponSwitchZero, value == 0);
    SetStatusFlag(ChrStatusFlag::WeaponSwitchOther, value != 0);
}

bool ChrStatusRecord::IsScriptIdEnabled(zk_int32 id) const {
    // The id's bit taken as unsigned, so that a negative id also names a bit of mask A.
    if (id < 50) return ((enableMaskA >> (static_cast<zk_uint32>(id) & 31u)) & 1u) != 0;
    // Id 50 is bit 0 of mask B. Ids 32 apart within a mask share a bit, as 50 and 82 do.
    return ((enableMaskB >> (static_cast<zk_uint32>(id - 50) & 31u)) & 1u) != 0;
}

// There is no priority here: a later request overwrites a pending one. A kind word of 0x0402 gives
// kind 2 and source 4, and bits 16 and up are dropped.
void ChrStatusRecord::SetDeathRequest(const GameEntityHandle& killer, zk_uint32 flags, zk_float32 angle,
                                      zk_int32 motion, zk_uint32 kindWord) {
    deathRequestPending = 1;
    deathRequest.killer = killer;
    deathRequest.suppressionFlags = flags;
    deathRequest.angle = angle;
    deathRequest.motion = motion;
    deathRequest.kind = static_cast<zk_uint8>(kindWord & 0xFFu);
    deathRequest.source = static_cast<zk_uint8>((kindWord >> 8) & 0xFFu);
}

// Packs kind and source back into one word so that both overloads store through the same code.
void ChrStatusRecord::SetDeathRequest(const DeathRequest& request) {
    SetDeathRequest(request.killer, request.suppressionFlags, request.angle, request.motion,
                    static_cast<zk_uint32>(request.kind) | static_cast<zk_uint32>(request.source) << 8);
}

// Forced values themselves stay in place; with their flags down they are stale. Zeroed priorities
// let the next request of priority 0 or more win.
void ChrStatusRecord::ClearFrameRequests() {
    movementVelocityFlag = 0;
    heightPriority = 0;
    positionPriority = 0;
    orientationPriority = 0;
    itemHoldByte = 0;
    ladderHandle = GameEntityHandle();
    ladderByte = 255;
    for (ChrStatusFlag flag : ChrStatusRecordDetail::kFrameRequestFlags) SetStatusFlag(flag, false);
}

void ChrStatusRecord::EndFrame() {
    // Must come before BulletStarted is cleared below, or last frame's flag would always read
    // false.
    SetStatusFlag(ChrStatusFlag::BulletStartedLastFrame, GetStatusFlag(ChrStatusFlag::BulletStarted));
    SetStatusFlag(ChrStatusFlag::DamageMotion, false);
    // Only copies the latch; ClearDamageLatch is what zeroes it.
    previousDamageLatchByte = damageLatchByte;
    SetStatusFlag(ChrStatusFlag::BulletStarted, false);
    SetStatusFlag(ChrStatusFlag::EventSignal, false);
    perFrameWord = 0;
    handMasks[1] = 0;
    handMasks[3] = 0;
    for (zk_float32& value : perFrameFloats) value = -1.0f;
}

void ChrStatusRecord::ClearNodeSummaries() {
    // Bytes 1, 2, 3, 5, 6 and 7: every entry but the fourth.
    for (zk_int32 i = 0; i < kNodeSummaryCount; ++i) {
        if (i != 3) nodeSummaryBytes[i] = 0;
    }
    SetStatusFlag(ChrStatusFlag::ShotPreparationFinish, false);
    SetStatusFlag(ChrStatusFlag::ShotMoveFinish, false);
}

void ChrStatusRecord::EndPostAnimation() {
    SetStatusFlag(ChrStatusFlag::DamageBuildUp, false);
    // With the hold byte set, this call keeps the value and drops the byte; the next call zeroes
    // the value unless the byte was set again in between.
    if (holdByte == 0) heldValue = 0;
    holdByte = 0;
}

// Of the speed and turn factors only the effect layer's own entries are reset; the others belong
// to other components and keep their values.
void ChrStatusRecord::ResetEffectValues() {
    for (zk_uint8& value : effectBytes) value = 0;
    for (zk_int32& value : effectWords) value = 0;
    for (zk_float32& value : effectMultipliers) value = 1.0f;
    conditionSet = 0;
    speedFactors[kEffectSpeedFactor] = 1.0f;
    turnFactors[kEffectTurnFactor] = 1.0f;
    for (auto& group : bulletFactors)
        for (zk_float32& factor : group) factor = 1.0f;
}
