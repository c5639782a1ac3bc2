// The sample player's sounds: the TimeAct event track its running clip carries, the sound TimeAct
// entry it plays (a footstep of the ground's material at each step), the sound an attack's
// TimeAct entry carries (the attack's swing), and the cues of those footsteps and of the swing,
// which the main sound bank holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Fixtures/DcxWriter.h"
#include "Fixtures/MorphemeWriter.h"
#include "Fixtures/SoundBankWriter.h"
#include "Fixtures/TimeActWriter.h"

namespace ZKTest {

// The TimeAct entry of the running clip and the motion sound number of its footsteps.
constexpr uint32_t kSamplePlayerRunTimeActId = 1;
constexpr int32_t kSamplePlayerFootstepSoundId = 0;
// Footsteps per loop of the one-second running clip.
constexpr uint32_t kSamplePlayerStepsPerLoop = 2;

// The motion sound number of an attack's swing, and when in the attack its cue starts.
constexpr int32_t kSamplePlayerAttackSoundId = 500;
constexpr float kSamplePlayerAttackCueTime = 0.1f;

// The running clip's TimeAct track: one duration event over the whole loop naming its entry.
MorphemeTrackSpec SamplePlayerRunTimeActTrack();
// The player's sound TimeAct file: the running entry, whose sound track has a material footstep
// at each step and whose FootEffect track shows the ground's foot effect there.
Bytes SamplePlayerSoundTimeAct();
// Adds the attack's swing to the tracks of an attack's TimeAct entry: a plain motion sound at
// kSamplePlayerAttackCueTime in the entry's sound track, which is added when the entry has none.
void AddSamplePlayerAttackCue(std::vector<TimeActTrackPlan>& tracks);
// The cue names a footstep of the player (parameter row id) composes on each ground material
// (none and 1 to 10).
std::vector<std::string> SamplePlayerFootstepCues(int32_t paramId);
// The cue name the attack's swing of the player (parameter row id) composes.
std::string SamplePlayerAttackCue(int32_t paramId);
// Short silent events of the footsteps' and the swing's names, for a bank's event project.
std::vector<SoundBankWriter::FevEvent> SamplePlayerSoundEvents(int32_t paramId);

}  // namespace ZKTest
