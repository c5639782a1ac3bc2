// The sample world's fight: what the local player's lock-on and attacks need of the regulation
// beyond the characters' own rows. Written with the project's fixture writers.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/MorphemeWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Fixtures/TimeActWriter.h"

namespace ZKTest {

struct ChrParamRow;

// The bare hand's action category and the one attack it offers: a punch, the first attack of
// every attack style but the left hand's (its attack-motion row and animation id). The left hand's
// first attack (style 6, which a hand 0 in the plain holding style takes, and so the pad's LB) is
// the bare hand's guard: an attack-motion row of the guard sub-type with a guard rate of 1.
inline constexpr zk_int32 kSampleBareHandActionCategoryId = 100;
inline constexpr zk_int32 kSamplePunchMotionId = 3000;
inline constexpr zk_int32 kSampleBareHandGuardMotionId = 3001;
// The bare hand's reinforce row (WeaponReinforceParam): its guard cuts all physical damage.
inline constexpr zk_int32 kSampleBareHandReinforceId = 100;

// The punch as the player's network plays it: a clip of kSamplePunchSeconds that stands still and
// does not loop, whose TimeAct entry (kSamplePunchTimeActId, in the player's "pl" TimeAct file)
// holds one damage event from kSamplePunchHitStart to kSamplePunchHitEnd that starts the damage
// row kSamplePunchDamageId. Further TimeAct tracks of the punch (its effects, its sounds) go into
// the entry of the same id in the other TimeAct files.
inline constexpr zk_uint32 kSamplePunchTimeActId = 3000;
inline constexpr float kSamplePunchSeconds = 0.8f;
inline constexpr float kSamplePunchHitStart = 0.25f;
inline constexpr float kSamplePunchHitEnd = 0.45f;
// The punch's damage row (PlayerDamageParam) and its control row (DamageCtrlParam): a sphere of
// kSamplePunchReach metres about the player's own position (the sample model has no hand dummy
// polygon), wide enough to reach the enemy's spine 2.5 m beside the player's line of walk, as the
// player cannot turn to face it yet; it takes kSamplePunchDamage hit points as direct damage (past
// every defence), so two punches kill the enemy.
inline constexpr zk_int32 kSamplePunchDamageId = 3000;
inline constexpr zk_int32 kSamplePunchDamageCtrlId = 1;
inline constexpr float kSamplePunchReach = 3.0f;
inline constexpr zk_int32 kSamplePunchDamage = 100;
// The enemy's attack's damage row (EnemyDamageParam, the punch's control row): a sphere of
// kSampleEnemyAttackReach metres about the enemy's own position (the sample model has no hand
// dummy polygon), so the enemy must come close, that takes kSampleEnemyAttackDamage hit points as
// physical damage (the player has no defence: three hits kill the 400-point player) with a
// stamina attack of kSampleEnemyAttackStamina, what guarding it costs (the bare hand's guard
// cuts all of its damage).
inline constexpr zk_int32 kSampleEnemyAttackDamageId = 122000000;
inline constexpr float kSampleEnemyAttackReach = 1.5f;
inline constexpr zk_int32 kSampleEnemyAttackDamage = 150;
inline constexpr zk_int32 kSampleEnemyAttackStamina = 50;

// The enemy's model: the plain sample model with a skeleton of a root, a spine 1 m above it and
// a head 0.5 m above that (the bones of its animation rig), so that the bodies that take hits
// follow its spine and head.
Bytes SampleEnemyModelFlver();

// Adds the punch to the player's network: its source (the set's next animation index), a state
// playing it that the right and the left hand's attack requests ("Attack_R", "Attack_L") enter from
// the state fromState, and the way back there once the punch has played out.
void AddSamplePunchState(MorphemeNetworkSpec* network, uint16_t fromState);
MorphemeClipSpec SamplePunchClip();
// A clip of the rig's bind pose that stands still for the seconds and does not move its root.
MorphemeClipSpec SampleStandingClip(float seconds);
// The player's "pl" TimeAct file: the punch entry with its damage track.
Bytes SamplePlayerTimeAct();
// A TimeAct damage track of one event from start to end (seconds in) that starts the damage row
// damageId, and the TimeAct frames (30 a second) of a clip of the seconds.
TimeActTrackPlan SampleDamageTrack(float start, float end, zk_int32 damageId);
zk_int32 SampleTimeActFrames(float seconds);
// The image of damage table `table` (a DamageParamContainer table) when the fight has rows there:
// the punch's damage row and its control row beside the zero-filled row 0, the enemy's attack's
// damage row (EnemyDamageParam) beside its row 0, and the adjustment
// row whose attack factors and defence divisors are all 1. False for another table.
bool SampleAttackDamageTable(zk_int32 table, zk_size_t rowSize, Bytes* image);

// The local player's movement while locked on (the move row's locked walk, turn and dash fields):
// walking at up to 2.5 m/s, dashing at 5 to 6 m/s, with accelerations and decelerations of 8 to
// 10 m/s per second. Without them a player who locks on while running keeps its speed forever,
// as nothing slows the locked walk.
void SetSampleLockedMoveRow(ChrParamRow& row);

// The image of the character table of the slot (a ChrParamSlot) when the fight has rows there:
// LockTargetParam's row 0, which every character's row names unless it names another, scales the
// lock-on's gathering radius and its candidate range by 1 (a zero-filled row would make every
// character too far to lock on to); WeaponParam's bare-hand row, which every empty hand holds,
// with its action category (WeaponActionCategoryParam) and the punch's attack-motion row
// (WeaponAttackMotionParam). Row 0 stays in each, zero-filled. False for another slot.
bool SampleAttackCharacterTable(zk_int32 slot, zk_size_t rowSize, Bytes* image);

}  // namespace ZKTest
