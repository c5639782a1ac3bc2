// The run report's attack feedback fields: the effects the struck characters' hit reactions
// created and the hit sound cues they started, read at the frame limit while the world stands, and
// the plain motion sounds (the attacks' swings) that characters' TimeAct sound tracks played, as
// the last state change left them.
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActServices.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"

namespace RunReportSamplers {

void SampleAttackFeedback(RunReport::Phase phase) {
    // The sound tracks' counts outlive the world, but the report keeps what play showed.
    if (phase == RunReport::Phase::AfterShutdown) return;
    RunReport::SetInt("attackCues", GetChrTimeActServices()->GetPlainSoundCount());
    if (phase != RunReport::Phase::AfterLastFrame) return;
    GameWorld* game = GetGameWorld();
    if (const AttackHitManager* hits = game != nullptr ? game->GetAttackHitManager() : nullptr) {
        RunReport::SetInt("hitEffects", hits->GetHitEffectCount());
        RunReport::SetInt("hitSounds", hits->GetHitSoundCount());
    }
}

}  // namespace RunReportSamplers
