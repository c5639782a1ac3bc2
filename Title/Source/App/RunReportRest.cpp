// The run report's rest fields, taken after the last frame: the prompt the event system's key
// guides show the local player ("keyGuidePrompt": the event action its current entry offers, -1
// while none shows), and the online signs in the world ("signs": the records of the three sign
// controllers, the active slots held and the appear and main effects the slots made).
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Sign/ActiveSignManager.h"
#include "Title/Source/Game/Sign/BloodMessageSetCtrl.h"
#include "Title/Source/Game/Sign/BloodstainSetCtrl.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignSetCtrlManager.h"
#include "Title/Source/Game/Sign/SummonSignSetCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace RunReportSamplers {

void SampleRest(RunReport::Phase phase) {
    if (phase != RunReport::Phase::AfterLastFrame) return;
    GameWorld* game = GetGameWorld();
    const SignManager* signs = game != nullptr ? game->GetSignManager() : nullptr;
    const SignSetCtrlManager* sets = signs != nullptr ? signs->GetSetCtrlManager() : nullptr;
    const ActiveSignManager* slots = signs != nullptr ? signs->GetActiveSignManager() : nullptr;
    if (sets != nullptr && slots != nullptr) {
        const zk_uint32 records = sets->GetBloodMessageSetCtrl()->CountSigns() +
                                  sets->GetSummonSignSetCtrl()->CountSigns() + sets->GetBloodstainSetCtrl()->CountSigns();
        RunReport::SetInt("signs.records", records);
        RunReport::SetInt("signs.activeSlots", slots->CountOccupied());
        RunReport::SetInt("signs.effects", slots->GetEffectsMade());
    }
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    const EventKeyGuideManager* guides = events != nullptr ? events->GetKeyGuideManager() : nullptr;
    if (guides == nullptr) return;
    const EventKeyGuideManager::Slot* current = guides->GetShownPrompt();
    RunReport::SetInt("keyGuidePrompt", current != nullptr ? current->kind : -1);
}

}  // namespace RunReportSamplers
