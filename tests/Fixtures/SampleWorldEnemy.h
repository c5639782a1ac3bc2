// The sample world's enemy: one enemy generator of the sample area, standing 10 m in front of the
// player's start on the flat floor and facing it, and the enemy character it creates (a kind of
// its own, EnemyParam row 220000, model c2200), with the character files, regulation rows and AI
// its creation asks for. Written with the project's fixture writers.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/AiParamWriter.h"
#include "Fixtures/MorphemeWriter.h"
#include "Fixtures/ParamTableWriter.h"

namespace ZKTest {

// The generator row (and its placement row) of the sample area, the GeneratorRegistParam row it
// names, the enemy's EnemyParam row and its model number.
inline constexpr zk_int32 kSampleEnemyGeneratorId = 2000;
inline constexpr zk_int32 kSampleEnemyRegistId = 2000;
inline constexpr zk_int32 kSampleEnemyParamId = 220000;
inline constexpr zk_int32 kSampleEnemyModelId = 2200;
// The enemy's AI: the script (both of its AI ids name it) and its common AI logic row.
inline constexpr zk_int32 kSampleEnemyAiScriptId = 220000;
// The AI's first machine starts in the script's map 10.
inline constexpr zk_int32 kSampleEnemyAiFirstMap = 10;
// The enemy's hit points, and where it stands: on the platform the ramp leads up to (its top at
// y = 2), 16 m along +z and 2.5 m to the side of the walk line, so a walk that does not stop for
// it passes it by.
inline constexpr zk_int32 kSampleEnemyHitPoints = 200;
inline constexpr zk_float32 kSampleEnemyPosition[3] = {2.5f, 2.0f, 16.0f};
// The height of its body's capsule: the point others lock on to is half way up.
inline constexpr zk_float32 kSampleEnemyHeight = 1.8f;
// The lock-on camera offset row its EnemyParam row names: while the follow camera frames the
// enemy it narrows its field of view to kSampleEnemyLockOnFov, blending in over
// kSampleEnemyLockOnBlendSeconds.
inline constexpr zk_int32 kSampleEnemyLockOnCameraOffsetId = 22000;
inline constexpr zk_float32 kSampleEnemyLockOnFov = 0.8f;
inline constexpr zk_float32 kSampleEnemyLockOnBlendSeconds = 0.5f;

// The enemy's attack: its one weapon (the EnemyEquipWeaponParam row its EnemyParam row lists for
// weapon category 0) names the behaviour rows whose attack index kSampleEnemyAttackIndex is a
// plain attack dealing the damage row kSampleEnemyAttackDamageId. Its AI asks for it with action
// id kSampleEnemyAttackActionId (the attack request with that action, which the attack controller
// takes as the attack index).
inline constexpr zk_int32 kSampleEnemyWeaponId = 220000;
inline constexpr zk_int32 kSampleEnemyBehaviourId = 220000;
inline constexpr zk_int32 kSampleEnemyAttackIndex = 0;
inline constexpr zk_int32 kSampleEnemyAttackActionId = kSampleEnemyAttackIndex;
// The attack as the enemy's network plays it: the request "Attack" enters a state of a clip of
// kSampleEnemyAttackSeconds that stands still and does not loop, whose TimeAct entry
// (kSampleEnemyAttackTimeActId, in the enemy's "pl" TimeAct file) holds one damage event from
// kSampleEnemyAttackHitStart to kSampleEnemyAttackHitEnd that starts the attack's damage row.
inline constexpr zk_uint32 kSampleEnemyAttackTimeActId = 3000;
inline constexpr float kSampleEnemyAttackSeconds = 1.2f;
inline constexpr float kSampleEnemyAttackHitStart = 0.5f;
inline constexpr float kSampleEnemyAttackHitEnd = 0.7f;
// The network blends its standing and its walking clip by the walk member's forward speed
// ("ControlParameters|FB_Speed", the enemy's horizontal move speed) up to this, where it plays the
// walking clip alone, and turns them by its banking up to a full turn a second: the walking
// clips' roots move the enemy, at the speed its movement control asks for.
inline constexpr float kSampleEnemyFullSpeed = 3.0f;
inline constexpr float kSampleEnemyFullTurn = 360.0f;

// The image of the sample area's table of that name when it is one of the generator's three
// ("GeneratorParam", "GeneratorRegistParam", "GeneratorLocation"); false for another table.
bool SampleEnemyGeneratorTable(const std::string& table, Bytes* image);

// The image of the character table of the slot (a ChrParamSlot) when the enemy has a row there
// (EnemyParam, EnemyCommonParam, EnemyMoveParam, its weapon's EnemyEquipWeaponParam, its
// behaviour's EnemyBehaviorParam and the LockOnCameraOffsetParam row its EnemyParam row names): row
// 0 and the enemy's row, each rowSize bytes (at least the enemy's fields); false for another slot.
bool SampleEnemyCharacterTable(zk_int32 slot, zk_size_t rowSize, Bytes* image);

// The enemy's network: state 0 is the locomotion (see kSampleEnemyFullSpeed), and the attack
// state "SM_Main|SM_Attack" (the attack node the enemy's controllers watch) is entered from it on
// the request "Attack" and gives it back once its clip has played out. Animation indices 0 to 5
// the locomotion's (standing and walking, straight, turning one way and the other), 6 the attack.
MorphemeNetworkSpec SampleEnemyNetwork();
// The enemy's "pl" TimeAct file: the attack's entry with its damage track.
Bytes SampleEnemyTimeAct();

// The enemy's rows of the AI manager's "LogicComParam" table: its AI's row.
std::vector<AiComParamRowData> SampleEnemyAiComRows();

// The enemy type's files by game path: its model and texture binders, its Morpheme binder (its
// network and clips) and the animation binder it lends the resident character, its three TimeAct
// files, its sound bank and its AI script (SampleWorldEnemyAi.h).
std::vector<std::pair<std::string, Bytes>> SampleEnemyCharacterFiles();

}  // namespace ZKTest
