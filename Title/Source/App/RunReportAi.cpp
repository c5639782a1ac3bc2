// The run report's AI fields: how often the AI manager stepped, the AIs it thinks and the targets
// the target table holds, read while the play's managers stand.
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/GameManager.h"

namespace RunReportSamplers {

void SampleAi(RunReport::Phase phase) {
    (void)phase;
    GameManager* game = GetGameManager();
    if (game == nullptr) return;
    if (const AiManager* ais = game->GetAiManager()) {
        RunReport::SetInt("aiUpdates", static_cast<long long>(ais->GetUpdateCount()));
        RunReport::SetInt("aiCount", ais->GetAiCount());
    }
    if (const TargetManager* targets = game->GetTargetManager())
        RunReport::SetInt("targetCount", static_cast<long long>(targets->GetCount()));
}

}  // namespace RunReportSamplers
