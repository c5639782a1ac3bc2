// The fields of the damage parameter container's rows that code reads, one list per row type
// (read with ReadRow), and the raw readers that older callers still use. The container only hands
// out rows that hold every field listed here (DamageParamContainer::GetRequiredRowSize).
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

// A damage row (the damage an attack or bullet deals and how its hit behaves).
namespace DamageParamRow {
// The damage control row of the hit.
inline constexpr ParamRowField<zk_int32> kControlId{0};
// Hits of one group id share one lockout per owner.
inline constexpr ParamRowField<zk_int32> kHitGroupId{8};
// Three values added to the hit's damage kinds: the values, and the damage kind each goes to.
inline constexpr ParamRowField<zk_int32> kAddedValues{12};
inline constexpr ParamRowField<zk_uint8> kAddedValueKinds{25};
// How far a knock-back moves the defender (and a throw its partner).
inline constexpr ParamRowField<zk_float32> kPushDistance{40};
// The damage kind the defender records (signed; -1 takes the control row's).
inline constexpr ParamRowField<zk_uint8> kDamageKind{50};
// How far from the hit its point wind sits.
inline constexpr ParamRowField<zk_float32> kWindOffset{56};
// Bit 0 down only; bit 1 ends at a character already hit; bit 2 takes hits of the defender's own,
// bit 3 hits of others (bit 4 widens it to more teams); bits 6 and 7 choose a bullet's hit layer.
inline constexpr ParamRowField<zk_uint8> kHitFlags{64};
inline constexpr zk_uint8 kHitFlagDownOnly = 0x01;
inline constexpr zk_uint8 kHitFlagOnceOnCharacter = 0x02;
inline constexpr zk_uint8 kHitFlagSelf = 0x04;
inline constexpr zk_uint8 kHitFlagHostile = 0x08;
inline constexpr zk_uint8 kHitFlagAllied = 0x10;
// Set: collisions of the map take the hit.
inline constexpr zk_uint8 kHitFlagMapHit = 0x40;
// The direction kinds of the attack as the defender and as the attacker see it.
inline constexpr ParamRowField<zk_uint8> kDefenderDirectionKind{65};
inline constexpr ParamRowField<zk_uint8> kAttackerDirectionKind{66};
// The turn of a facing direction kind: yaw (degrees, 180 added) and pitch (degrees, negated).
inline constexpr ParamRowField<zk_int16> kDirectionYaw{68};
inline constexpr ParamRowField<zk_int8> kDirectionPitch{70};
// 1: the hit slows the reaction; 2: only below the defender's low hit height.
inline constexpr ParamRowField<zk_uint8> kSpeedKind{67};
// Bits 0 to 2: the volume kinds the hit does not take (the hit's kind mask is their complement).
inline constexpr ParamRowField<zk_uint8> kExcludedVolumeKinds{71};
// The hit's effect strength level and its row in the hit effect material table.
inline constexpr ParamRowField<zk_uint8> kEffectKind{79};
inline constexpr ParamRowField<zk_int32> kEffectRow{80};
// How far a knock-back that kills moves the defender (whole metres).
inline constexpr ParamRowField<zk_uint8> kOverkillPushDistance{93};
// Bit 0 lets the damage replace a running one that is stronger; bit 1 hits through the no-damage
// state; bit 5 tests the line to the attacker's owner.
inline constexpr ParamRowField<zk_uint8> kOverrides{101};
inline constexpr zk_uint8 kOverrideReplacesStronger = 0x01;
inline constexpr zk_uint8 kOverrideNoDamage = 0x02;
inline constexpr zk_uint8 kOverrideRayTest = 0x20;
// Collisions ignore the hit when it is low (bit 2), or when it is not (bit 3).
inline constexpr zk_uint8 kOverrideIgnoreLowMapHit = 0x04;
inline constexpr zk_uint8 kOverrideIgnoreMapHit = 0x08;
// The critical parameter of a type-13 reaction.
inline constexpr ParamRowField<zk_int32> kCriticalParameter{112};
// Above 0: the hit is a phantom volume that hits again.
inline constexpr ParamRowField<zk_float32> kRepeatInterval{120};
}  // namespace DamageParamRow

// A damage control row (how the defender reacts, and the hit's wind and rumble).
namespace DamageCtrlParamRow {
// The damage kind the defender records when the damage row gives none.
inline constexpr ParamRowField<zk_uint8> kDamageKind{0};
// 0 lets the poise take the hit; 2 passes the first lock.
inline constexpr ParamRowField<zk_uint8> kLockRule{2};
// 1 or 3 cannot be parried, 2 or 3 cannot be guarded.
inline constexpr ParamRowField<zk_uint8> kDefenceRule{3};
// Percent of the hit's scale.
inline constexpr ParamRowField<zk_int32> kScalePercent{4};
// The reaction: its id (the motion parameter of the damage motion).
inline constexpr ParamRowField<zk_int32> kReactionId{12};
// The levels the reaction type is looked up with: the hit's (23: no reaction), the angle's and
// the poise's.
inline constexpr ParamRowField<zk_uint8> kLevel{16};
inline constexpr ParamRowField<zk_uint8> kAngleLevel{17};
inline constexpr ParamRowField<zk_uint8> kPoiseLevel{18};
// Set: only event damage the defender can take.
inline constexpr ParamRowField<zk_uint8> kEventDamage{23};
// How long a knock-down keeps the defender down.
inline constexpr ParamRowField<zk_float32> kDownTime{24};
inline constexpr ParamRowField<zk_float32> kTurnRate{32};
inline constexpr ParamRowField<zk_float32> kKnockBackRise{36};
inline constexpr ParamRowField<zk_float32> kReactionTime{44};
inline constexpr ParamRowField<zk_int32> kReactionWord{48};
// The push-back: its speed, deceleration and delay.
inline constexpr ParamRowField<zk_float32> kPushBack{56};
inline constexpr ParamRowField<zk_float32> kPushBackDeceleration{64};
inline constexpr ParamRowField<zk_float32> kPushBackDelay{68};
// Set: the reaction time holds the reaction.
inline constexpr ParamRowField<zk_uint8> kHoldsReaction{77};
// Camera noise and pad rumble: their ids, the duration and the inner and outer radius.
inline constexpr ParamRowField<zk_int32> kCameraNoiseId{84};
inline constexpr ParamRowField<zk_int32> kPadRumbleId{88};
inline constexpr ParamRowField<zk_float32> kRumbleDuration{92};
inline constexpr ParamRowField<zk_float32> kRumbleInnerRadius{96};
inline constexpr ParamRowField<zk_float32> kRumbleOuterRadius{100};
// The point wind: radius (none at 0), gusts, period, power, fade time and wind category row.
inline constexpr ParamRowField<zk_float32> kWindRadius{108};
inline constexpr ParamRowField<zk_float32> kWindGustLow{112};
inline constexpr ParamRowField<zk_float32> kWindGustHigh{116};
inline constexpr ParamRowField<zk_float32> kWindPeriod{120};
inline constexpr ParamRowField<zk_float32> kWindPower{124};
inline constexpr ParamRowField<zk_float32> kWindFadeTime{128};
inline constexpr ParamRowField<zk_int32> kWindCategoryId{132};
// The hit stop: its time and the speed and turn factors while it lasts.
inline constexpr ParamRowField<zk_float32> kHitStopTime{136};
inline constexpr ParamRowField<zk_float32> kHitStopSpeed{140};
inline constexpr ParamRowField<zk_float32> kHitStopTurn{144};
// Set: the stagger does not go through.
inline constexpr ParamRowField<zk_uint8> kNoStaggerThrough{149};
// Set: the hit height is recorded, with the byte that goes with it.
inline constexpr ParamRowField<zk_uint8> kRecordsHitHeight{150};
inline constexpr ParamRowField<zk_uint8> kHitHeightByte{152};
inline constexpr ParamRowField<zk_int32> kThrowId{156};
// The distances between which the distance factor rises from 0 to 1 (scaled by the hit).
inline constexpr ParamRowField<zk_float32> kNearDistance{164};
inline constexpr ParamRowField<zk_float32> kFarDistance{168};
// Percent the push grows by at the full distance factor.
inline constexpr ParamRowField<zk_float32> kDistanceFactor{188};
}  // namespace DamageCtrlParamRow

// A wind category row.
namespace DamageWindCateParamRow {
// Five bytes, each turning on one of the wind's category bits.
inline constexpr ParamRowField<zk_uint8> kCategoryBits{0};
inline constexpr zk_uint32 kCategoryBitCount = 5;
inline constexpr ParamRowField<zk_uint8> kUnattenuated{5};
// 0 or more: the fade-in time.
inline constexpr ParamRowField<zk_float32> kFadeInTime{8};
}  // namespace DamageWindCateParamRow

// The overwrite row (DamageOverWriteParam): one overwrite priority byte per damage type index.
namespace DamageOverWriteParamRow {
inline constexpr ParamRowField<zk_uint8> kPriorityByType{0};
}  // namespace DamageOverWriteParamRow

// A damage motion weight row (and its rope and dead variants): the reaction type for each load
// class 0 to 7.
namespace DamageMotionWeightParamRow {
inline constexpr ParamRowField<zk_uint8> kTypeByLoadClass{0};
inline constexpr zk_int32 kLoadClassCount = 8;
}  // namespace DamageMotionWeightParamRow

// A weapon type durability row: one rate per durability column 1 to 5.
namespace WeaponTypeDurabilityParamRow {
inline constexpr ParamRowField<zk_float32> kRateByColumn{0};
inline constexpr zk_uint8 kColumnCount = 5;
}  // namespace WeaponTypeDurabilityParamRow

namespace DamageRowFields {

inline zk_int32 I32(const void* row, zk_size_t at) {
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row) + at));
}

inline zk_float32 F32(const void* row, zk_size_t at) {
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row) + at);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

inline zk_uint8 U8(const void* row, zk_size_t at) {
    return static_cast<const zk_uint8*>(row)[at];
}

}  // namespace DamageRowFields
