// The sample player's foot effects: the foot-effect row its common row names, which shows a
// resident effect of the common effect binder on every ground material, that effect (it deletes
// itself a moment after it starts, as a step's dust settles), and the FootEffect track of its
// running clip's TimeAct entry, which emits a step at each footstep (forced, so it plays no second
// footstep sound). Written with the project's fixture writers.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/TimeActWriter.h"

namespace ZKTest {

// The foot-effect row the player's common row names and the effect it shows (the common
// binder's resident effect).
inline constexpr zk_int32 kSampleFootEffectRowId = 20;
inline constexpr zk_int32 kSampleFootEffectId = 2000;

// Seconds a foot effect lives before it deletes itself.
inline constexpr float kSampleFootEffectLife = 0.5f;

// The foot effect's file: state 0 runs nothing and moves to state 1 once the effect's tick reaches
// kSampleFootEffectLife; state 1 deletes the effect (action 5). Starts (and then stops) the effect
// library's environment when it is not running; empty when the save fails.
Bytes SampleFootEffectFile();

// Names the sample foot-effect row in a common row.
void SetSampleFootEffectRow(ChrParamRow& commonRow);

// The image of the character table of the slot when the foot effects have rows there: the
// foot-effect table's row 0 and the sample's row, each of at least rowSize bytes. False for
// another slot.
bool SampleFootEffectCharacterTable(zk_int32 slot, zk_size_t rowSize, Bytes* image);

// The running entry's FootEffect track: one forced step at each of the times (seconds into the
// entry), at the character's own position.
TimeActTrackPlan SamplePlayerFootEffectTrack(const std::vector<float>& stepTimes);

}  // namespace ZKTest
