// The run report's event fields: how many of the event manager's sub-managers exist, the map
// areas with event points and the characters the inside checks track, and whether its tasks run
// while the game runs (taken after the last frame only: play stops before shutdown,
// so a later sample would always say no); read while the play's managers stand. With them the
// cut-scene manager's state and how many of its sub-objects exist.
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventPointChrInsideCheck.h"
#include "Title/Source/Game/Event/EventPointManager.h"
#include "Title/Source/Game/Event/EventTaskManager.h"
#include "Title/Source/Game/World/GameManager.h"

namespace RunReportSamplers {

void SampleEvents(RunReport::Phase phase) {
    GameManager* game = GetGameManager();
    if (const DemoManager* demo = game != nullptr ? game->GetDemoManager() : nullptr) {
        RunReport::SetInt("cutSceneState", static_cast<zk_int32>(demo->GetState()));
        RunReport::SetInt("cutSceneParts", demo->CountSubObjects());
    }
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    if (events == nullptr) return;
    RunReport::SetInt("eventSubManagers", events->CountSubManagers());
    if (const EventPointManager* points = events->GetPointManager()) {
        RunReport::SetInt("eventPointAreas", static_cast<zk_int32>(points->GetAreaCount()));
        const EventPointChrInsideCheckManager* checks = points->GetInsideCheckManager();
        RunReport::SetInt("eventInsideCheckCharacters", checks != nullptr ? checks->GetRegisteredCount() : 0);
    }
    if (phase != RunReport::Phase::AfterLastFrame) return;
    const EventTaskManager* tasks = events->GetTaskManager();
    RunReport::SetBool("eventTasksRunning", tasks != nullptr && tasks->IsRunning());
}

}  // namespace RunReportSamplers
