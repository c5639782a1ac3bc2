// The run report's ghost replay fields, while the world's ghost replay system stands: whether it
// took its memory, whether it records the local player, its ready replays and active ghosts.
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/Ghost/GhostReplaySystem.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace RunReportSamplers {

void SampleGhosts(RunReport::Phase) {
    GameWorld* game = GetGameWorld();
    const GhostReplaySystem* ghosts = game != nullptr ? game->GetGhostReplaySystem() : nullptr;
    if (ghosts == nullptr) return;
    RunReport::SetBool("ghosts.initialized", ghosts->IsInitialized());
    RunReport::SetBool("ghosts.recording", ghosts->GetRecorder().GetCharacter() != nullptr);
    RunReport::SetInt("ghosts.readyReplays", ghosts->GetReadySlotCount());
    RunReport::SetInt("ghosts.activeGhosts", ghosts->GetActiveGhostCount());
}

}  // namespace RunReportSamplers
