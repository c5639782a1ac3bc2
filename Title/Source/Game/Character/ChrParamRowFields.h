// The fields of the character parameter tables' rows that code reads by offset, one list per row
// type (read with ReadRow, Game/World/ParamRowField.h). A player character and an enemy read the
// same layout from their own table: the main row from ChrParam or EnemyParam, the common row from
// ChrCommonParam or EnemyCommonParam, the move row from ChrMoveParam or EnemyMoveParam. The
// character manager keeps a table only when its rows reach the furthest field read
// (GetChrParamRequiredRowSize, ChrParamTables.h).
//
// Most of these fields are known only by what their readers do with them; the names say that.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/ParamRowField.h"

// The main row (ChrParam, EnemyParam).
namespace ChrParamRow {
// 0: the character parries with the guarding hand's weapon rule instead of its own.
inline constexpr ParamRowField<zk_int32> kOwnParry{24};
// The timed recovery rate the common row's rates scale.
inline constexpr ParamRowField<zk_float32> kTimedRate{60};
// The parry rule: 0 none, 1 any, 2 no bullets, 3 bullets only.
inline constexpr ParamRowField<zk_uint8> kParryRule{107};
// The block effect played when no other gives one.
inline constexpr ParamRowField<zk_int32> kBlockEffect{108};
// Set: a bullet-free ranged attack is guarded; set: bullets may be reflected; set: bullets may be
// caught on the shield, within the shield angle (degrees).
inline constexpr ParamRowField<zk_uint8> kGuardsRanged{249};
inline constexpr ParamRowField<zk_uint8> kReflectsBullets{250};
inline constexpr ParamRowField<zk_uint8> kShieldsBullets{251};
inline constexpr ParamRowField<zk_float32> kShieldAngle{276};
// How long the held flag must stay changed before the delayed flag follows it.
inline constexpr ParamRowField<zk_float32> kDelayedFlagTime{316};
}  // namespace ChrParamRow

// The common row (ChrCommonParam, EnemyCommonParam).
namespace ChrCommonParamRow {
// The recovery rates: the first (and the first while locked on), the second and the third.
inline constexpr ParamRowField<zk_float32> kRateA{20};
inline constexpr ParamRowField<zk_float32> kRateLockedA{24};
inline constexpr ParamRowField<zk_float32> kRateB{28};
inline constexpr ParamRowField<zk_float32> kRateC{32};
// The set-up kind and its flag word (1: the kind applies).
inline constexpr ParamRowField<zk_uint8> kSetupKind{112};
// The durability column (1 to 5) of the weapon type durability rows.
inline constexpr ParamRowField<zk_uint8> kDurabilityColumn{113};
inline constexpr ParamRowField<zk_int32> kSetupFlag{132};
inline constexpr ParamRowField<zk_float32> kModelHeight{148};
// Set: a stagger may go through; set: a level-10 hit breaks a guard.
inline constexpr ParamRowField<zk_uint8> kStaggerThrough{236};
inline constexpr ParamRowField<zk_uint8> kLevel10BreaksGuard{237};
// Set: light hits only play their ramp.
inline constexpr ParamRowField<zk_uint8> kLightHitOnly{304};
inline constexpr ParamRowField<zk_float32> kPushAngle{356};
// 0: a type-7 reaction plays as type 4.
inline constexpr ParamRowField<zk_uint8> kKeepsType7{420};
// Below this height over the character a kind-2 hit is slow.
inline constexpr ParamRowField<zk_float32> kLowHitHeight{424};
// Within this angle the hit comes from the front.
inline constexpr ParamRowField<zk_float32> kFrontAngle{428};
// Set: every hit staggers (as a bullet does), with the five stagger speed factors.
inline constexpr ParamRowField<zk_uint8> kAlwaysStaggers{596};
inline constexpr ParamRowField<zk_float32> kStaggerSpeedFactors{600};
inline constexpr zk_int32 kStaggerSpeedFactorCount = 5;
// Critical hits: the reaction time from the front and from behind, the parameter (below 0: no
// critical hits), the dummy polygon they are aimed at and whether its facing is reversed, the
// distance from it and the angle (radians) within which they land.
inline constexpr ParamRowField<zk_float32> kCriticalTimeFront{664};
inline constexpr ParamRowField<zk_float32> kCriticalTimeBack{668};
inline constexpr ParamRowField<zk_int32> kCriticalParameter{672};
inline constexpr ParamRowField<zk_int32> kCriticalDummyPoly{676};
inline constexpr ParamRowField<zk_uint8> kCriticalFacingReversed{680};
inline constexpr ParamRowField<zk_float32> kCriticalDistance{684};
inline constexpr ParamRowField<zk_float32> kCriticalAngle{688};
// The effects of heavy and light wetness.
inline constexpr ParamRowField<zk_int32> kWetEffectHeavy{796};
inline constexpr ParamRowField<zk_int32> kWetEffectLight{800};
// Beyond this distance from the attacker's owner the distance factor applies.
inline constexpr ParamRowField<zk_float32> kNearHitDistance{860};
}  // namespace ChrCommonParamRow

// The move row (ChrMoveParam, EnemyMoveParam).
namespace ChrMoveParamRow {
inline constexpr ParamRowField<zk_int32> kLandingTable{752};
// The ground materials' two factors are scaled by these sensitivities (percent).
inline constexpr ParamRowField<zk_float32> kGroundSensitivityA{756};
inline constexpr ParamRowField<zk_float32> kGroundSensitivityB{760};
}  // namespace ChrMoveParamRow

// A ground material row (GroundMaterialParam).
namespace GroundMaterialParamRow {
inline constexpr ParamRowField<zk_int32> kWordA{0};
inline constexpr ParamRowField<zk_int32> kWordB{4};
inline constexpr ParamRowField<zk_float32> kFactorA{8};
inline constexpr ParamRowField<zk_float32> kFactorB{12};
inline constexpr ParamRowField<zk_uint8> kEffect{16};
inline constexpr ParamRowField<zk_uint8> kSurfaceMode{17};
inline constexpr ParamRowField<zk_uint16> kSurfaceEffect{18};
inline constexpr ParamRowField<zk_uint8> kFlag{20};
inline constexpr ParamRowField<zk_uint8> kWetness{21};
inline constexpr ParamRowField<zk_uint8> kStatusByte{22};
// Set: the floor attack may be avoided.
inline constexpr ParamRowField<zk_uint8> kAvoidable{23};
inline constexpr ParamRowField<zk_int32> kFloorAttack{24};
inline constexpr ParamRowField<zk_int32> kFallEffect{28};
inline constexpr ParamRowField<zk_int32> kStatusWords{32};
inline constexpr ParamRowField<zk_int32> kValue{48};
}  // namespace GroundMaterialParamRow
