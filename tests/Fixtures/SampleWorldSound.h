// The sample player's sounds: the TimeAct event track its running clip carries, the sound TimeAct
// entry it plays (a footstep of the ground's material at each step), and the cues of those
// footsteps, which the main sound bank holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Fixtures/DcxWriter.h"
#include "Fixtures/MorphemeWriter.h"
#include "Fixtures/SoundBankWriter.h"

namespace ZKTest {

// The TimeAct entry of the running clip and the motion sound number of its footsteps.
constexpr uint32_t kSamplePlayerRunTimeActId = 1;
constexpr int32_t kSamplePlayerFootstepSoundId = 0;
// Footsteps per loop of the one-second running clip.
constexpr uint32_t kSamplePlayerStepsPerLoop = 2;

// The running clip's TimeAct track: one duration event over the whole loop naming its entry.
MorphemeTrackSpec SamplePlayerRunTimeActTrack();
// The player's sound TimeAct file: the running entry, whose sound track has a material footstep
// at each step.
Bytes SamplePlayerSoundTimeAct();
// The cue names a footstep of the player (parameter row id) composes on each ground material
// (none and 1 to 10).
std::vector<std::string> SamplePlayerFootstepCues(int32_t paramId);
// Short silent events of those names, for a bank's event project.
std::vector<SoundBankWriter::FevEvent> SamplePlayerSoundEvents(int32_t paramId);

}  // namespace ZKTest
