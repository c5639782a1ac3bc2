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

// The image of the sample area's table of that name when it is one of the generator's three
// ("GeneratorParam", "GeneratorRegistParam", "GeneratorLocation"); false for another table.
bool SampleEnemyGeneratorTable(const std::string& table, Bytes* image);

// The image of the character table of the slot (a ChrParamSlot) when the enemy has a row there
// (EnemyParam, EnemyCommonParam, EnemyMoveParam): row 0 and the enemy's row, each rowSize bytes
// (at least the enemy's fields); false for another slot.
bool SampleEnemyCharacterTable(zk_int32 slot, zk_size_t rowSize, Bytes* image);

// The enemy's rows of the AI manager's "LogicComParam" table: its AI's row.
std::vector<AiComParamRowData> SampleEnemyAiComRows();

// The enemy type's files by game path: its model and texture binders, its Morpheme binder and the
// animation binder it lends the resident character, its three TimeAct files, its sound bank and
// its AI script (SampleWorldEnemyAi.h).
std::vector<std::pair<std::string, Bytes>> SampleEnemyCharacterFiles();

}  // namespace ZKTest
