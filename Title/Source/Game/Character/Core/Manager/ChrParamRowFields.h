// The fields of the character parameter tables' rows that code reads by offset, one list per row
// type (read with ReadRow, Game/World/Data/ParamRowField.h). A player character and an enemy read the
// same layout from their own table: the main row from ChrParam or EnemyParam, the common row from
// ChrCommonParam or EnemyCommonParam, the move row from ChrMoveParam or EnemyMoveParam. The
// character manager keeps a table only when its rows reach the furthest field read
// (GetChrParamRequiredRowSize, ChrParamTables.h).
//
// Most of these fields are known only by what their readers do with them; the names say that.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

// The main row (ChrParam, EnemyParam).
namespace ChrParamRow {
// The row's key; the ids of the character's common and move rows (used when above 0).
inline constexpr ParamRowField<zk_int32> kParamKey{0};
inline constexpr ParamRowField<zk_int32> kCommonParamId{8};
inline constexpr ParamRowField<zk_int32> kMoveParamId{12};
// The type word: not 0 for a character with a parry rule and step distance of its own (0: it
// parries with the guarding hand's weapon rule and steps the standard distance); not 0 also
// keeps throws to a locked-on partner unless that partner's row is exempt.
inline constexpr ParamRowField<zk_int32> kTypeWord{24};
// The first of the three values the attribute record keeps (the others at 112 and 192).
inline constexpr ParamRowField<zk_int32> kAttributeValueA{28};
inline constexpr ParamRowField<zk_int32> kTeamValue{32};
// The reward a kill of the character gives.
inline constexpr ParamRowField<zk_int32> kKillReward{52};
// Copied into status flag MainRowByte38Set.
inline constexpr ParamRowField<zk_uint8> kByte38{38};
// Set: a fall longer than the move row allows does not kill.
inline constexpr ParamRowField<zk_uint8> kFallSurvive{39};
// The stamina: flat recovery per update (the character's set-up also reads it as its first vitals
// maximum, beside the break gauge's and poise's bases), recovery per second, and the upper and lower clamp of a
// charge that empties the stamina.
inline constexpr ParamRowField<zk_float32> kFlatRecovery{44};
inline constexpr ParamRowField<zk_float32> kRecoveryPerSecond{48};
inline constexpr ParamRowField<zk_float32> kEmptyStaminaUpper{52};
inline constexpr ParamRowField<zk_float32> kEmptyStaminaLower{56};
// The timed recovery rate the common row's rates scale (also the stamina drain's base).
inline constexpr ParamRowField<zk_float32> kTimedRate{60};
// The class value when the creation gives none.
inline constexpr ParamRowField<zk_uint8> kClassValue{72};
// The guard kind.
inline constexpr ParamRowField<zk_uint8> kGuardKind{106};
// The parry rule: 0 none, 1 any, 2 no bullets, 3 bullets only.
inline constexpr ParamRowField<zk_uint8> kParryRule{107};
// The block effect played when no other gives one.
inline constexpr ParamRowField<zk_int32> kBlockEffect{108};
inline constexpr ParamRowField<zk_int32> kAttributeValueB{112};
inline constexpr ParamRowField<zk_int32> kAttributeValueC{192};
// Set: a bullet-free ranged attack is guarded; set: bullets may be reflected; set: bullets may be
// caught on the shield, within the shield angle (degrees).
inline constexpr ParamRowField<zk_uint8> kGuardsRanged{249};
inline constexpr ParamRowField<zk_uint8> kReflectsBullets{250};
inline constexpr ParamRowField<zk_uint8> kShieldsBullets{251};
// The break gauge: set, it never reports broken; its base maximum and regeneration per second,
// and both again for while the status record's break-gauge alternate word is non-zero.
inline constexpr ParamRowField<zk_uint8> kBreakGaugeImmune{248};
inline constexpr ParamRowField<zk_float32> kBaseBreakGauge{252};
inline constexpr ParamRowField<zk_float32> kBreakGaugeRegenRate{256};
inline constexpr ParamRowField<zk_float32> kBaseBreakGaugeAlt{260};
inline constexpr ParamRowField<zk_float32> kBreakGaugeRegenRateAlt{264};
// The full-body effect.
inline constexpr ParamRowField<zk_int32> kFullBodyEffect{272};
inline constexpr ParamRowField<zk_float32> kShieldAngle{276};
// Poise: its base maximum, and its regeneration per second while the status record's alternate
// regeneration word is 0 and while it is not.
inline constexpr ParamRowField<zk_float32> kBasePoise{280};
inline constexpr ParamRowField<zk_float32> kPoiseRegenRate{284};
inline constexpr ParamRowField<zk_float32> kPoiseRegenRateAlt{292};
// Set: the character takes no dummy-polygon targets.
inline constexpr ParamRowField<zk_uint8> kNoDummyPolyTargets{304};
// How long the held flag must stay changed before the delayed flag follows it.
inline constexpr ParamRowField<zk_float32> kDelayedFlagTime{316};
// Set: exempt from the type word's throw limit.
inline constexpr ParamRowField<zk_uint8> kThrowExempt{353};
// An enemy's weapon slot at set-up.
inline constexpr ParamRowField<zk_int8> kInitialWeaponSlot{72};
// The equip-weapon ids by weapon category 0-5 (an enemy's weapon slots).
inline constexpr ParamRowField<zk_int32> kEquipWeaponIds{76};
inline constexpr zk_int32 kEquipWeaponIdCount = 6;
// An enemy's damage multiplier: scales the damage values of its attacks.
inline constexpr ParamRowField<zk_float32> kDamageMultiplier{100};
// The weapon controller's view of the row: the weapon index it shows (32 bits over the initial
// slot byte) and the five signed bit numbers of the base part mask.
inline constexpr ParamRowField<zk_int32> kWeaponIndex{72};
inline constexpr ParamRowField<zk_int8> kBasePartMaskBits{100};
inline constexpr zk_uint32 kBasePartMaskBitCount = 5;
// The "LockOnCameraOffsetParam" row the follow camera lays over its own row while it frames the
// character as a lock-on target.
inline constexpr ParamRowField<zk_int32> kLockOnCameraOffsetId{860};
}  // namespace ChrParamRow

// The common row (ChrCommonParam, EnemyCommonParam).
namespace ChrCommonParamRow {
// The critical attacks a player may make on the character: its type word (1..3 allow them; also
// the grab's target type) and, for the attack from behind and the two counters, the angle
// allowance (radians, added to the weapon's), the elevation angle (radians), the height
// difference and the horizontal distance at most.
inline constexpr ParamRowField<zk_int32> kCriticalTypeWord{0};
inline constexpr ParamRowField<zk_float32> kBackCriticalAngle{256};
inline constexpr ParamRowField<zk_float32> kBackCriticalElevation{260};
inline constexpr ParamRowField<zk_float32> kBackCriticalHeight{264};
inline constexpr ParamRowField<zk_float32> kBackCriticalDistance{268};
inline constexpr ParamRowField<zk_float32> kCounterBAngle{272};
inline constexpr ParamRowField<zk_float32> kCounterBElevation{276};
inline constexpr ParamRowField<zk_float32> kCounterBHeight{280};
inline constexpr ParamRowField<zk_float32> kCounterBDistance{284};
inline constexpr ParamRowField<zk_float32> kCounterAAngle{288};
inline constexpr ParamRowField<zk_float32> kCounterAElevation{292};
inline constexpr ParamRowField<zk_float32> kCounterAHeight{296};
inline constexpr ParamRowField<zk_float32> kCounterADistance{300};
// The navigation search value.
inline constexpr ParamRowField<zk_int32> kNaviSearch{4};
// The stamina penalty time.
inline constexpr ParamRowField<zk_float32> kStaminaPenaltyTime{16};
// The recovery rates (also the stamina drain rates): the first (and the first while locked on),
// the second and the third.
inline constexpr ParamRowField<zk_float32> kRateA{20};
inline constexpr ParamRowField<zk_float32> kRateLockedA{24};
inline constexpr ParamRowField<zk_float32> kRateB{28};
inline constexpr ParamRowField<zk_float32> kRateC{32};
// Stamina costs: the base, the multipliers of a step, dodge, jump and standing jump, and the
// factors while dodging or jumping and while attacking.
inline constexpr ParamRowField<zk_float32> kStaminaCostBase{36};
inline constexpr ParamRowField<zk_float32> kStepCostMultiplier{40};
inline constexpr ParamRowField<zk_float32> kDodgeCostMultiplier{44};
inline constexpr ParamRowField<zk_float32> kJumpCostMultiplier{48};
inline constexpr ParamRowField<zk_float32> kStandingJumpCostMultiplier{52};
inline constexpr ParamRowField<zk_float32> kDodgeOrJumpCostFactor{56};
inline constexpr ParamRowField<zk_float32> kAttackCostFactor{60};
// The stamina exhaustion time.
inline constexpr ParamRowField<zk_float32> kStaminaExhaustionTime{96};
// The set-up kind and its flag word (1: the kind applies).
inline constexpr ParamRowField<zk_uint8> kSetupKind{112};
// The durability column (1 to 5) of the weapon type durability rows.
inline constexpr ParamRowField<zk_uint8> kDurabilityColumn{113};
inline constexpr ParamRowField<zk_int32> kSetupFlag{132};
// The physical proxy: body kind (1: the second kind), capsule height and radius, top speed.
inline constexpr ParamRowField<zk_int32> kBodyKind{136};
inline constexpr ParamRowField<zk_float32> kCapsuleHeight{140};
inline constexpr ParamRowField<zk_float32> kCapsuleRadius{144};
inline constexpr ParamRowField<zk_float32> kModelHeight{148};
// The guard's and the parry's reach: elevation and angle limits (radians).
inline constexpr ParamRowField<zk_float32> kGuardElevationLimit{152};
inline constexpr ParamRowField<zk_float32> kGuardAngleLimit{156};
inline constexpr ParamRowField<zk_float32> kMaxSpeed{160};
// The guard cut rates, one per guard kind.
inline constexpr ParamRowField<zk_float32> kGuardCutRates{204};
// Percent of the move row's turn angle the guard turns at.
inline constexpr ParamRowField<zk_float32> kGuardTurnPercent{232};
// Set: a stagger may go through; set: a level-10 hit breaks a guard.
inline constexpr ParamRowField<zk_uint8> kStaggerThrough{236};
inline constexpr ParamRowField<zk_uint8> kLevel10BreaksGuard{237};
// Heavy reactions: their time; the struggle time of a type-9 down.
inline constexpr ParamRowField<zk_float32> kHeavyTime{240};
inline constexpr ParamRowField<zk_float32> kStruggleType9{244};
// Set: light hits only play their ramp.
inline constexpr ParamRowField<zk_uint8> kLightHitOnly{304};
inline constexpr ParamRowField<zk_float32> kPushAngle{356};
// Heavy reactions: push, reaction time and recovery; the type-12 time and the guard break's
// recovery.
inline constexpr ParamRowField<zk_float32> kHeavyPush{368};
inline constexpr ParamRowField<zk_float32> kHeavyReaction{372};
inline constexpr ParamRowField<zk_float32> kHeavyRecovery{376};
inline constexpr ParamRowField<zk_float32> kType12Time{380};
inline constexpr ParamRowField<zk_float32> kGuardBreakRecovery{388};
// 0: a type-7 reaction plays as type 4.
inline constexpr ParamRowField<zk_uint8> kKeepsType7{420};
// Below this height over the character a kind-2 hit is slow.
inline constexpr ParamRowField<zk_float32> kLowHitHeight{424};
// Within this angle the hit comes from the front (outside it the reaction turns round).
inline constexpr ParamRowField<zk_float32> kFrontAngle{428};
// Set: every hit staggers (as a bullet does), with the five stagger speed factors.
inline constexpr ParamRowField<zk_uint8> kAlwaysStaggers{596};
inline constexpr ParamRowField<zk_float32> kStaggerSpeedFactors{600};
inline constexpr zk_int32 kStaggerSpeedFactorCount = 5;
// The jump attack's height limit.
inline constexpr ParamRowField<zk_float32> kJumpAttackHeightLimit{640};
// The move IK's body tilt: non-zero makes the body follow the ground slope; the target pitch and
// roll are clamped to plus or minus the limits (degrees); the correction rates (divided by 360).
inline constexpr ParamRowField<zk_uint8> kSlopeTiltEnable{644};
inline constexpr ParamRowField<zk_float32> kSlopePitchLimit{648};
inline constexpr ParamRowField<zk_float32> kSlopeRollLimit{652};
inline constexpr ParamRowField<zk_float32> kSlopePitchRate{656};
inline constexpr ParamRowField<zk_float32> kSlopeRollRate{660};
// Critical hits: the reaction time from the front and from behind, the parameter (below 0: no
// critical hits), the dummy polygon they are aimed at (also the jump attack's target) and whether
// its facing is reversed, the distance from it and the angle (radians) within which they land.
inline constexpr ParamRowField<zk_float32> kCriticalTimeFront{664};
inline constexpr ParamRowField<zk_float32> kCriticalTimeBack{668};
inline constexpr ParamRowField<zk_int32> kCriticalParameter{672};
inline constexpr ParamRowField<zk_int32> kTargetDummyPoly{676};
inline constexpr ParamRowField<zk_uint8> kCriticalFacingReversed{680};
inline constexpr ParamRowField<zk_float32> kCriticalDistance{684};
inline constexpr ParamRowField<zk_float32> kCriticalAngle{688};
// The down time's scale and the struggle time.
inline constexpr ParamRowField<zk_float32> kDownTimeScale{772};
inline constexpr ParamRowField<zk_float32> kStruggle{776};
// The ranges of the damage reaction's random rotation.
inline constexpr ParamRowField<zk_float32> kRotationYMax{780};
inline constexpr ParamRowField<zk_float32> kRotationX{784};
inline constexpr ParamRowField<zk_float32> kRotationZ{788};
inline constexpr ParamRowField<zk_float32> kRotationYMin{792};
// The effects of heavy and light wetness.
inline constexpr ParamRowField<zk_int32> kWetEffectHeavy{796};
inline constexpr ParamRowField<zk_int32> kWetEffectLight{800};
// The ChrPointWindParam rows of the wind levels 1, 2 and 3 (level 0 always takes row 1).
inline constexpr ParamRowField<zk_int32> kPointWindRows{0x324};
// Beyond this distance from the attacker's owner the distance factor applies.
inline constexpr ParamRowField<zk_float32> kNearHitDistance{860};
// The player's movement: percent by which carrying lowers the speed and the turn rate.
inline constexpr ParamRowField<zk_float32> kCarrySpeedReduction{320};
inline constexpr ParamRowField<zk_float32> kCarryTurnReduction{324};
// The gravity rate (1: the world's gravity): the player's at no load and at full load, which its
// load ramp blends; other characters take the larger.
inline constexpr ParamRowField<zk_float32> kGravityRateLow{172};
inline constexpr ParamRowField<zk_float32> kGravityRateHigh{176};
// Falling: from the first fall time the first deceleration applies, from the second the second.
inline constexpr ParamRowField<zk_float32> kFallTimeA{396};
inline constexpr ParamRowField<zk_float32> kFallTimeB{400};
inline constexpr ParamRowField<zk_float32> kFallDecelerationA{404};
inline constexpr ParamRowField<zk_float32> kFallDecelerationB{408};
// The turn rate toward an action partner.
inline constexpr ParamRowField<zk_float32> kPartnerTurnRate{416};
// The auto-target search: distance, horizontal and vertical angle.
inline constexpr ParamRowField<zk_float32> kAutoTargetDistance{816};
inline constexpr ParamRowField<zk_float32> kAutoTargetAngleH{820};
inline constexpr ParamRowField<zk_float32> kAutoTargetAngleV{824};
// The physical proxy's capsule offsets.
inline constexpr ParamRowField<zk_float32> kCapsuleOffsetX{868};
inline constexpr ParamRowField<zk_float32> kCapsuleOffsetZ{872};
// The player's head: eight floats each (yaw minimum and maximum, pitch maximum and minimum, two
// values no reader takes, yaw and pitch speed), the second set while an animation drives the
// movement. Look targets inside the capsule radius (above) are measured from the origin.
inline constexpr ParamRowField<zk_float32> kLookLimits{444};
inline constexpr ParamRowField<zk_float32> kLookLimitsAnimationDriven{480};
inline constexpr zk_uint32 kLookLimitCount = 8;
}  // namespace ChrCommonParamRow

// The move row (ChrMoveParam, EnemyMoveParam).
namespace ChrMoveParamRow {
// The player's movement rules: walk, run and dash (acceleration, speed at input 0 and 1,
// deceleration); the turn-slowdown angle threshold (degrees) and percentage; the turn rates at
// low and high speed with the speed range they blend over; the minimum dash speed.
inline constexpr ParamRowField<zk_float32> kWalkAcceleration{0};
inline constexpr ParamRowField<zk_float32> kWalkSpeedMin{4};
inline constexpr ParamRowField<zk_float32> kWalkSpeedMax{8};
inline constexpr ParamRowField<zk_float32> kWalkDeceleration{12};
inline constexpr ParamRowField<zk_float32> kTurnSlowdownAngle{16};
inline constexpr ParamRowField<zk_float32> kTurnSlowdownPercent{20};
inline constexpr ParamRowField<zk_float32> kRunAcceleration{24};
inline constexpr ParamRowField<zk_float32> kRunSpeedMin{28};
inline constexpr ParamRowField<zk_float32> kRunSpeedMax{32};
inline constexpr ParamRowField<zk_float32> kRunDeceleration{36};
inline constexpr ParamRowField<zk_float32> kTurnRateLow{44};
inline constexpr ParamRowField<zk_float32> kTurnRateHigh{48};
inline constexpr ParamRowField<zk_float32> kTurnBlendSpeedLow{52};
inline constexpr ParamRowField<zk_float32> kTurnBlendSpeedHigh{56};
inline constexpr ParamRowField<zk_float32> kMinDashSpeed{60};
inline constexpr ParamRowField<zk_float32> kDashAcceleration{64};
inline constexpr ParamRowField<zk_float32> kDashSpeedMin{68};
inline constexpr ParamRowField<zk_float32> kDashSpeedMax{72};
inline constexpr ParamRowField<zk_float32> kDashDeceleration{76};
inline constexpr ParamRowField<zk_float32> kDashTurnRateLow{84};
inline constexpr ParamRowField<zk_float32> kDashTurnRateHigh{88};
inline constexpr ParamRowField<zk_float32> kDashTurnBlendSpeedLow{92};
inline constexpr ParamRowField<zk_float32> kDashTurnBlendSpeedHigh{96};
// The same while locked on (the walk also in animation state 13).
inline constexpr ParamRowField<zk_float32> kLockedWalkAcceleration{100};
inline constexpr ParamRowField<zk_float32> kLockedWalkSpeedMin{104};
inline constexpr ParamRowField<zk_float32> kLockedWalkSpeedMax{108};
inline constexpr ParamRowField<zk_float32> kLockedWalkDeceleration{112};
inline constexpr ParamRowField<zk_float32> kLockedTurnRate{120};
inline constexpr ParamRowField<zk_float32> kLockedTurnSlowdownAngle{124};
inline constexpr ParamRowField<zk_float32> kLockedTurnSlowdownPercent{128};
inline constexpr ParamRowField<zk_float32> kLockedMinDashSpeed{132};
inline constexpr ParamRowField<zk_float32> kLockedDashAcceleration{136};
inline constexpr ParamRowField<zk_float32> kLockedDashSpeedMin{140};
inline constexpr ParamRowField<zk_float32> kLockedDashSpeedMax{144};
inline constexpr ParamRowField<zk_float32> kLockedDashDeceleration{148};
inline constexpr ParamRowField<zk_float32> kLockedDashTurnRateLow{156};
inline constexpr ParamRowField<zk_float32> kLockedDashTurnRateHigh{160};
inline constexpr ParamRowField<zk_float32> kLockedDashTurnBlendSpeedLow{164};
inline constexpr ParamRowField<zk_float32> kLockedDashTurnBlendSpeedHigh{168};
// The aim blend's angle range (degrees); the end is also the guard's turn angle.
inline constexpr ParamRowField<zk_float32> kAimBlendAngleLow{172};
inline constexpr ParamRowField<zk_float32> kAimBlendAngleHigh{176};
// The turn rate while turning to a target; the deceleration while the physics speed cap holds
// on the ground.
inline constexpr ParamRowField<zk_float32> kTargetTurnRate{256};
inline constexpr ParamRowField<zk_float32> kPhysicsCapDeceleration{332};
// The guard's turn angle.
inline constexpr ParamRowField<zk_float32> kGuardTurnAngle{176};
// The step and dodge distances.
inline constexpr ParamRowField<zk_float32> kStepDistance{260};
inline constexpr ParamRowField<zk_float32> kDodgeDistance{272};
// The maximum fall time.
inline constexpr ParamRowField<zk_float32> kMaxFallTime{336};
// The landing's height and speed, and those of a type-4 landing.
inline constexpr ParamRowField<zk_float32> kLandingHeight{340};
inline constexpr ParamRowField<zk_float32> kLandingSpeed{344};
inline constexpr ParamRowField<zk_float32> kLandingHeightType4{348};
inline constexpr ParamRowField<zk_float32> kLandingSpeedType4{352};
// The ladder: the rung span, the climbing, dashing and sliding speeds.
inline constexpr ParamRowField<zk_int32> kLadderRungSpan{556};
inline constexpr ParamRowField<zk_float32> kLadderMoveSpeed{560};
inline constexpr ParamRowField<zk_float32> kLadderDashSpeed{564};
inline constexpr ParamRowField<zk_float32> kLadderSlideSpeed{568};
// The jump attack's low and high curves: five floats each.
inline constexpr ParamRowField<zk_float32> kJumpAttackLow{584};
inline constexpr ParamRowField<zk_float32> kJumpAttackHigh{604};
inline constexpr zk_uint32 kJumpAttackCurveCount = 5;
// The slope groups of the movement: four floats each (start angle, end angle, speed and turn
// reduction), for movement state 1, the default, state 3, the alternate and the alternate in
// state 3.
inline constexpr ParamRowField<zk_float32> kSlopeGroupState1{624};
inline constexpr ParamRowField<zk_float32> kSlopeGroupDefault{640};
inline constexpr ParamRowField<zk_float32> kSlopeGroupState3{656};
inline constexpr ParamRowField<zk_float32> kSlopeGroupAlternate{672};
inline constexpr ParamRowField<zk_float32> kSlopeGroupAlternateState3{688};
inline constexpr zk_uint32 kSlopeGroupValueCount = 4;
// The landing effect's least height and its foot-effect row.
inline constexpr ParamRowField<zk_float32> kLandingEffectHeight{744};
inline constexpr ParamRowField<zk_int32> kLandingFootEffectRow{748};
inline constexpr ParamRowField<zk_int32> kLandingTable{752};
// The ground materials' two factors are scaled by these sensitivities (percent).
inline constexpr ParamRowField<zk_float32> kGroundSensitivityA{756};
inline constexpr ParamRowField<zk_float32> kGroundSensitivityB{760};
// The turn rate towards a lock target beside the head's reach while an animation drives the
// movement (the locked turn rate above otherwise).
inline constexpr ParamRowField<zk_float32> kAimTurnRate{216};
// The move IK's reference speeds (the movement rates read the same bytes as speeds): of the slope
// fade and the speed fade, and of each while a lock-on target is held.
inline constexpr ParamRowField<zk_float32> kSlopeIkSpeed{32};
inline constexpr ParamRowField<zk_float32> kTerrainIkSpeed{72};
inline constexpr ParamRowField<zk_float32> kSlopeIkSpeedLockOn{108};
inline constexpr ParamRowField<zk_float32> kTerrainIkSpeedLockOn{144};
// An enemy reads the same bytes by its own modes: the player's walk group is its side walk, the
// run group its walk, the dash group its run, and the locked-on groups its second speed set. The
// names below are the enemy's names for those fields.
inline constexpr auto kSideWalkAcceleration = kWalkAcceleration;
inline constexpr auto kSideWalkSpeed = kWalkSpeedMax;
inline constexpr auto kSideWalkBraking = kWalkDeceleration;
inline constexpr auto kEnemyWalkAcceleration = kRunAcceleration;
inline constexpr auto kEnemyWalkSpeed = kRunSpeedMax;
inline constexpr auto kEnemyWalkBraking = kRunDeceleration;
inline constexpr auto kEnemyWalkTurnStart = kTurnRateLow;
inline constexpr auto kEnemyWalkTurnEnd = kTurnRateHigh;
inline constexpr auto kEnemyRunMinSpeed = kMinDashSpeed;
inline constexpr auto kEnemyRunAcceleration = kDashAcceleration;
inline constexpr auto kEnemyRunSpeed = kDashSpeedMax;
inline constexpr auto kEnemyRunBraking = kDashDeceleration;
inline constexpr auto kEnemyRunTurnStart = kDashTurnRateLow;
inline constexpr auto kEnemyRunTurnEnd = kDashTurnRateHigh;
inline constexpr auto kSecondWalkAcceleration = kLockedWalkAcceleration;
inline constexpr auto kSecondWalkSpeed = kLockedWalkSpeedMax;
inline constexpr auto kSecondWalkBraking = kLockedWalkDeceleration;
inline constexpr auto kSecondTurnSpeed = kLockedTurnRate;
// Also the start of the second set's running turn ramp.
inline constexpr auto kEnemyRunMinSpeedLocked = kLockedMinDashSpeed;
inline constexpr auto kSecondRunAcceleration = kLockedDashAcceleration;
inline constexpr auto kSecondRunSpeed = kLockedDashSpeedMax;
inline constexpr auto kSecondRunBraking = kLockedDashDeceleration;
inline constexpr auto kSecondRunTurnStart = kLockedDashTurnRateLow;
inline constexpr auto kSecondRunTurnEnd = kLockedDashTurnRateHigh;
inline constexpr auto kSecondRunTurnRampEnd = kLockedDashTurnBlendSpeedHigh;
// The braking while the enemy slides.
inline constexpr auto kSlideBraking = kPhysicsCapDeceleration;
}  // namespace ChrMoveParamRow

// An attack-move row (EnemyAttackMoveParam), named by the enemy attack controller's current step.
// The movement reads the dash move's acceleration and speed (move kind 1); the turn speeds at the
// start and end of the turn ramp and the speeds that ramp runs over; the turn-speed factor of the
// second tracking; the speed factor of move kind 2 (times the move row's side-walk speed); the
// dummy polygon of the attack-move reference point (0: none). The attack controller reads the
// time a dash approaches before it gives up, and the bytes that skip the line-of-sight test and
// cancel instead of ending the approach.
namespace EnemyAttackMoveParamRow {
inline constexpr ParamRowField<zk_float32> kDashAcceleration{0};
inline constexpr ParamRowField<zk_float32> kDashSpeed{4};
inline constexpr ParamRowField<zk_float32> kTurnSpeedStart{8};
inline constexpr ParamRowField<zk_float32> kTurnSpeedEnd{12};
inline constexpr ParamRowField<zk_float32> kTurnRampSpeedStart{16};
inline constexpr ParamRowField<zk_float32> kTurnRampSpeedEnd{20};
inline constexpr ParamRowField<zk_float32> kTurnSpeedFactor{36};
inline constexpr ParamRowField<zk_float32> kSideWalkSpeedFactor{48};
inline constexpr ParamRowField<zk_float32> kApproachTime{40};
inline constexpr ParamRowField<zk_uint8> kReferenceDummyPoly{52};
inline constexpr ParamRowField<zk_uint8> kNoSightCheck{53};
inline constexpr ParamRowField<zk_uint8> kCancelInstead{54};
}  // namespace EnemyAttackMoveParamRow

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

// A material row (MaterialParam).
namespace MaterialParamRow {
// Bit 0: a silent landing still sounds; bit 1: bullets may leave hit effects on it.
inline constexpr ParamRowField<zk_uint8> kFlags{0};
// The material's hit values, which collision hit sounds and bullet map hits take: the sound kind,
// the first material type and a flag. Rows too short to hold them have none, and so do rows whose
// two values are 0.
inline constexpr ParamRowField<zk_int32> kHitSoundKind{4};
inline constexpr ParamRowField<zk_int32> kHitMaterial{8};
inline constexpr ParamRowField<zk_uint8> kHitFlag{12};
}  // namespace MaterialParamRow

// A foot effect row (FootEffectSfxParam): one effect id per ground material 1 to 32.
namespace FootEffectSfxParamRow {
inline constexpr ParamRowField<zk_int32> kEffectByMaterial{0};
inline constexpr zk_int32 kMaterialCount = 32;
}  // namespace FootEffectSfxParamRow

// A foot effect row in water (FootEffectWaterSfxParam): the effect id of each movement kind 0 to
// 5 (still, walking, moving, dashing, unused, dodging), three depth classes each (shallow, middle,
// deep) in that order.
namespace FootEffectWaterSfxParamRow {
inline constexpr ParamRowField<zk_int32> kEffectByKindAndDepth{0};
inline constexpr zk_int32 kMovementKinds = 6;
inline constexpr zk_int32 kDepthClasses = 3;
}  // namespace FootEffectWaterSfxParamRow

// A hit-back matrix row (HitBackMatrixParam): the hit-back level for each kind 0 to 5.
namespace HitBackMatrixParamRow {
inline constexpr ParamRowField<zk_int32> kLevelByKind{0};
}  // namespace HitBackMatrixParamRow

// A hit-back row (HitBackParam): a pair of floats for each level 0 to 4.
namespace HitBackParamRow {
inline constexpr ParamRowField<zk_float32> kPairs{0};
inline constexpr zk_int32 kLevelCount = 5;
}  // namespace HitBackParamRow

// A weapon row (WeaponParam) as the player's equipment synchronisation reads it: the hands-up row
// of the weapon held in both hands (at 12 when it is the right hand's, at 16 when the left's), and
// the hand's reach and the common reach in percent.
namespace WeaponParamRow {
inline constexpr ParamRowField<zk_int32> kRightHandsUpId{12};
// The weapon attribute byte.
inline constexpr ParamRowField<zk_uint8> kAttributeByte{55};
inline constexpr ParamRowField<zk_int32> kLeftHandsUpId{16};
inline constexpr ParamRowField<zk_int32> kHandReach{60};
inline constexpr ParamRowField<zk_int32> kCommonReach{64};
}  // namespace WeaponParamRow

// A weapon type row (WeaponTypeParam): the factors of the player's eight head values while an
// animation drives the movement (as ChrCommonParamRow::kLookLimits), and of its aim turn rate.
namespace WeaponTypeParamRow {
inline constexpr ParamRowField<zk_float32> kLookLimitFactors{172};
inline constexpr ParamRowField<zk_float32> kAimTurnRateFactor{260};
}  // namespace WeaponTypeParamRow

// An armour row (ArmorParam): the hands-up raise level, the index into the hands-up row (0: none,
// n: its byte n - 1) and the armour value.
namespace ArmorParamRow {
inline constexpr ParamRowField<zk_uint8> kHandsUpLevel{68};
inline constexpr ParamRowField<zk_uint8> kHandsUpIndex{69};
inline constexpr ParamRowField<zk_int32> kArmourValue{72};
}  // namespace ArmorParamRow

// A hands-up row (ArmorHandsUpFParam): ten bytes an armour's index picks from.
namespace ArmorHandsUpFParamRow {
inline constexpr ParamRowField<zk_uint8> kValues{0};
inline constexpr zk_int32 kValueCount = 10;
}  // namespace ArmorHandsUpFParamRow

// A character-mode row (ChrModeParam, modes 1 to 17): the team value, the full-body effect and a
// second effect started with it.
namespace ChrModeParamRow {
inline constexpr ParamRowField<zk_int32> kTeamValue{0};
inline constexpr ParamRowField<zk_int32> kFullBodyEffect{4};
inline constexpr ParamRowField<zk_int32> kSecondEffect{8};
}  // namespace ChrModeParamRow

// The single player row (PlayerCommonParam): the time the dash input (and the evasion press) must
// be held, which also times the evasion window; the time in dash state 2 before state 3, the
// cool-down after the stamina comes back, the input percentage above which state 3 ends and its
// longest time; the running and standing speed thresholds of the evasion input; the turn
// thresholds (radians) of a slow, fast and special-status turn and the speed rate (percent) above
// which a turn is fast, for normal turning and for move state 15; the five dash-ramp values
// (maximum, ramp-up rate, ramp-down rate, speed threshold, locked on).
namespace PlayerCommonParamRow {
inline constexpr ParamRowField<zk_float32> kHoldWindow{8};
inline constexpr ParamRowField<zk_float32> kDashState2Time{12};
inline constexpr ParamRowField<zk_float32> kDashCoolDown{16};
inline constexpr ParamRowField<zk_float32> kDashEndInputPercent{20};
inline constexpr ParamRowField<zk_float32> kDashState3Time{24};
inline constexpr ParamRowField<zk_float32> kRunningSpeed{28};
inline constexpr ParamRowField<zk_float32> kStandingSpeed{32};
inline constexpr ParamRowField<zk_float32> kTurnAngleSlow{0x24};
inline constexpr ParamRowField<zk_float32> kTurnAngleFast{0x28};
inline constexpr ParamRowField<zk_float32> kTurnAngleStatus{0x2C};
inline constexpr ParamRowField<zk_float32> kTurnFastSpeedRate{0x30};
inline constexpr ParamRowField<zk_float32> kLockTurnAngleSlow{0x34};
inline constexpr ParamRowField<zk_float32> kLockTurnAngleFast{0x38};
inline constexpr ParamRowField<zk_float32> kLockTurnAngleStatus{0x3C};
inline constexpr ParamRowField<zk_float32> kLockTurnFastSpeedRate{0x40};
inline constexpr ParamRowField<zk_float32> kDashRampMaximum{152};
inline constexpr ParamRowField<zk_float32> kDashRampUpRate{156};
inline constexpr ParamRowField<zk_float32> kDashRampDownRate{160};
inline constexpr ParamRowField<zk_float32> kDashRampSpeedThreshold{164};
inline constexpr ParamRowField<zk_float32> kDashRampSpeedThresholdLocked{168};
// The player's head: the camera pitch angles up (192) and down (196) within which a head
// that follows the camera stays level; the eight head values while an item is used (as
// ChrCommonParamRow::kLookLimits).
inline constexpr ParamRowField<zk_float32> kLookFollowUpAngle{192};
inline constexpr ParamRowField<zk_float32> kLookFollowDownAngle{196};
inline constexpr ParamRowField<zk_float32> kItemUseLookLimits{240};
}  // namespace PlayerCommonParamRow

// The equipment-load row (ChrEquipLoadParam row 1): the light and medium limits (percent of the
// load the character may carry).
namespace ChrEquipLoadParamRow {
inline constexpr zk_int32 kLimitsRowId = 1;
inline constexpr ParamRowField<zk_float32> kLightLimit{8};
inline constexpr ParamRowField<zk_float32> kMediumLimit{16};
}  // namespace ChrEquipLoadParamRow

// A wetness row (ChrWetParam rows 0, 1 and 2, one per liquid): the liquid id (also a row of the
// liquid effect tables) and the curve type (0 linear, 1 square, 2 inverted square).
namespace ChrWetParamRow {
inline constexpr ParamRowField<zk_uint8> kLiquidId{8};
inline constexpr ParamRowField<zk_uint8> kCurveType{9};
}  // namespace ChrWetParamRow

// A point-wind row (ChrPointWindParam): strength, radius (0 or less: off), two falloffs, the
// period (the wind takes its inverse), a second strength and the phase.
namespace ChrPointWindParamRow {
inline constexpr ParamRowField<zk_float32> kStrength{0};
inline constexpr ParamRowField<zk_float32> kRadius{4};
inline constexpr ParamRowField<zk_float32> kFalloffA{8};
inline constexpr ParamRowField<zk_float32> kFalloffB{12};
inline constexpr ParamRowField<zk_float32> kPeriod{16};
inline constexpr ParamRowField<zk_float32> kSecondStrength{20};
inline constexpr ParamRowField<zk_float32> kPhase{24};
}  // namespace ChrPointWindParamRow

// A network phantom row (ChrNetworkPhantomParam, by mode): the far and near distances of the
// phantom's appearance variants.
namespace ChrNetworkPhantomParamRow {
inline constexpr ParamRowField<zk_float32> kFarDistance{72};
inline constexpr ParamRowField<zk_float32> kNearDistance{76};
}  // namespace ChrNetworkPhantomParamRow

// The equip-weapon row (ChrEquipWeaponParam, EnemyEquipWeaponParam).
namespace ChrEquipWeaponParamRow {
// The behaviour id of an enemy's attack rows.
inline constexpr ParamRowField<zk_int32> kBehaviourId{0};
// An enemy weapon slot's durability (an integer, taken as a float).
inline constexpr ParamRowField<zk_int32> kDurability{12};
// The effects its breaking spawns, at the two dummy polygons; the kind of its breaking sound.
inline constexpr ParamRowField<zk_int32> kBreakEffectA{20};
inline constexpr ParamRowField<zk_int32> kBreakEffectB{24};
inline constexpr ParamRowField<zk_uint8> kBreakDummyPolyA{28};
inline constexpr ParamRowField<zk_uint8> kBreakDummyPolyB{29};
inline constexpr ParamRowField<zk_uint8> kBreakSoundKind{32};
// The stance type 0-3 (which of status flags 111 and 112 the slot sets).
inline constexpr ParamRowField<zk_uint8> kStanceType{30};
// The weapon controller's look of the weapon: two signed bit numbers of the weapon part mask (-1:
// none), the effect ids of definitions 0-3, and per definition one byte in each of six groups.
inline constexpr ParamRowField<zk_int8> kPartMaskBits{4};
inline constexpr ParamRowField<zk_int32> kEffectIds{36};
inline constexpr ParamRowField<zk_uint8> kCreationKinds{52};
inline constexpr ParamRowField<zk_uint8> kFirstDummyPolys{56};
inline constexpr ParamRowField<zk_uint8> kLastDummyPolys{60};
inline constexpr ParamRowField<zk_uint8> kStrides{64};
inline constexpr ParamRowField<zk_uint8> kManualFlags{68};
inline constexpr ParamRowField<zk_uint8> kEndConditions{72};
}  // namespace ChrEquipWeaponParamRow

// The shot-effect row (EnemyShotSfxParam): the two words the status record's shot-effect pair
// takes.
namespace EnemyShotSfxParamRow {
inline constexpr ParamRowField<zk_int32> kEffectWords{0};
}  // namespace EnemyShotSfxParamRow
