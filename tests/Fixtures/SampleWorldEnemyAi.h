// The sample world's enemy AI: its script "ai220000" (map 10 of three states: idle, approach,
// attack), the common AI logic row its perception reads and the move row its walk reads. Written
// with the project's fixture writers.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/AiParamWriter.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

struct ChrParamRow;

// The script's states, in the order of map 10 (the first is the initial one):
// - idle: targets the local player; goes on to approach once it perceives it (within its sight
//   range and sight angles) alive;
// - approach: plans a route to the target over the area's navigation graph and walks it; attacks
//   once within reach, back to idle when it has no target or the target is dead;
// - attack: requests its attack once at entry and faces the target; after the cool-down, attacks
//   again while the target is within reach, else approaches again (back to idle as above).
enum class SampleEnemyAiState : zk_int32 { kIdle = 0, kApproach = 1, kAttack = 2 };
// The perception the logic row gives: seen within the sight range inside the angles, sensed
// within the near range whatever the angle.
inline constexpr zk_float32 kSampleEnemySightRange = 20.0f;
inline constexpr zk_float32 kSampleEnemyNearRange = 3.0f;
inline constexpr zk_float32 kSampleEnemySightHorizontalLimit = 1.5707964f;
inline constexpr zk_float32 kSampleEnemySightVerticalLimit = 1.0471976f;
// Where it attacks from (the distance to its target, inside its attack's reach) and the seconds
// between two attacks; the attack it asks for is kSampleEnemyAttackActionId (SampleWorldEnemy.h).
inline constexpr zk_float32 kSampleEnemyAttackDistance = 1.3f;
inline constexpr zk_float32 kSampleEnemyAttackCooldown = 1.5f;
// The input amount its walk asks for, and the move row's speed at a full input (so it walks at
// 2.5 m/s).
inline constexpr zk_float32 kSampleEnemyWalkAmount = 0.4f;
inline constexpr zk_float32 kSampleEnemyMoveRowSpeed = 6.25f;
// The seconds after which a walk plans its route to the target again (the target moves).
inline constexpr zk_float32 kSampleEnemyReplanSeconds = 1.0f;

// The compiled script, as "orvane:/orvane/ai220000.ovd" holds it.
Bytes SampleEnemyAiScript();
// The AI's "LogicComParam" row.
AiComParamRowData SampleEnemyAiComRow();
// The walk of the enemy's EnemyMoveParam row (both speed sets: path following walks with the
// second).
void SetSampleEnemyMoveRow(ChrParamRow& row);

}  // namespace ZKTest
