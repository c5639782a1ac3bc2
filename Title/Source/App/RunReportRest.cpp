// The run report's rest fields, taken after the last frame: the prompt the event system's key
// guides show the local player ("keyGuidePrompt": the event action its current entry offers, -1
// while none shows).
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace RunReportSamplers {

void SampleRest(RunReport::Phase phase) {
    if (phase != RunReport::Phase::AfterLastFrame) return;
    GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    const EventKeyGuideManager* guides = events != nullptr ? events->GetKeyGuideManager() : nullptr;
    if (guides == nullptr) return;
    const EventKeyGuideManager::Slot* current = guides->GetShownPrompt();
    RunReport::SetInt("keyGuidePrompt", current != nullptr ? current->kind : -1);
}

}  // namespace RunReportSamplers
