// The run report's AI fields: how often the AI manager stepped, the AIs it thinks, those whose
// scripts have loaded and the targets the target table holds (at the frame limit); the navigation
// system's updates and entities, read while the play's managers stand, and its registered area
// graphs at the frame limit (the areas take theirs out as they unload).
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace RunReportSamplers {

void SampleAi(RunReport::Phase phase) {
    GameWorld* game = GetGameWorld();
    if (game == nullptr) return;
    // The AIs and targets as play left them at the frame limit: the shutdown removes the
    // characters that hold them.
    const bool inPlay = phase == RunReport::Phase::AfterLastFrame;
    if (const AiManager* ais = game->GetAiManager()) {
        RunReport::SetInt("aiUpdates", static_cast<long long>(ais->GetUpdateCount()));
        if (inPlay) {
            RunReport::SetInt("aiCount", ais->GetAiCount());
            // The AIs whose scripts have loaded, so that their machines run.
            long long ready = 0;
            for (const ChrAiBase* ai = ais->GetFirstAi(); ai != nullptr; ai = ai->next)
                ready += ai->IsReady() ? 1 : 0;
            RunReport::SetInt("aiReady", ready);
        }
    }
    if (const TargetManager* targets = inPlay ? game->GetTargetManager() : nullptr)
        RunReport::SetInt("targetCount", static_cast<long long>(targets->GetCount()));
    if (const NvNavigationSystem* navigation = game->GetNavigationSystem()) {
        RunReport::SetInt("navigationUpdates", navigation->GetUpdateCount());
        RunReport::SetInt("navigationEntities", navigation->GetEntityCount());
        if (const NvNaviGraphWorld* world = inPlay ? navigation->GetGraphWorld() : nullptr)
            RunReport::SetInt("navigationGraphData", world->GetGraphDataCount());
    }
}

}  // namespace RunReportSamplers
