// The run report's effect fields: whether the effect library runs and how many effect instances
// its manager holds; read while the play's effect system stands.
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Title/Source/Game/World/GameManager.h"

namespace RunReportSamplers {

void SampleEffects(RunReport::Phase phase) {
    (void)phase;
    GameManager* game = GetGameManager();
    const RaveloSfxSystem* effects = game != nullptr ? game->GetSfxSystem() : nullptr;
    if (effects == nullptr) return;
    RunReport::SetBool("effectLibraryStarted", effects->IsEffectLibraryStarted());
    RunReport::SetInt("effects", effects->GetEffectCount());
}

}  // namespace RunReportSamplers
