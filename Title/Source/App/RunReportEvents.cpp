// The run report's event fields: how many of the event manager's sub-managers exist, the map
// areas with event points and the characters the inside checks track, and, taken after the last
// frame only (play stops and areas go before shutdown, so a later sample would always say no),
// whether its tasks run, the regions its point areas hold, the radii of their first
// appearance-point set, the followed event flags (and whether
// they came from a save) and whether the first door of the built areas stands open; read while the play's managers stand. With them
// the cut-scene manager's state, how many of its sub-objects exist and how many scenes it played,
// the event camera's focuses, the item draws the event windows gave, the talks that reached their
// first line and the voices their lines queued.
#include "Title/Source/App/RunReportSamplers.h"

#include <string>
#include <vector>

#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Point/EventPointAreaCtrl.h"
#include "Title/Source/Game/Event/Scene/EventCameraManager.h"
#include "Title/Source/Game/Event/Point/EventPointChrInsideCheck.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Script/EventTaskManager.h"
#include "Title/Source/Game/Event/Talk/EventTalkManager.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDoorComponent.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace RunReportSamplers {

namespace RunReportEventsDetail {
// The state-act state of an open door.
constexpr zk_uint8 kDoorOpenState = 30;
}  // namespace RunReportEventsDetail

void SampleEvents(RunReport::Phase phase) {
    GameWorld* game = GetGameWorld();
    if (const DemoManager* demo = game != nullptr ? game->GetDemoManager() : nullptr) {
        RunReport::SetInt("cutSceneState", static_cast<zk_int32>(demo->GetState()));
        RunReport::SetInt("cutSceneParts", demo->CountSubObjects());
        RunReport::SetInt("cutScenesPlayed", demo->GetScenesPlayed());
    }
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    if (events == nullptr) return;
    RunReport::SetInt("eventSubManagers", events->CountSubManagers());
    if (const EventCameraManager* camera = events->GetCameraManager())
        RunReport::SetInt("eventCameraUses", camera->GetFocusUses());
    if (const EventWindowManager* windows = events->GetWindowManager())
        RunReport::SetInt("itemDraws", windows->GetItemDrawsGiven());
    if (const EventTalkManager* talks = events->GetTalkManager()) {
        RunReport::SetInt("talksStarted", talks->GetTalksStarted());
        RunReport::SetInt("talkVoicesQueued", talks->GetVoicesQueued());
    }
    if (const EventPointManager* points = events->GetPointManager()) {
        const EventPointChrInsideCheckManager* checks = points->GetInsideCheckManager();
        RunReport::SetInt("eventInsideCheckCharacters", checks != nullptr ? checks->GetRegisteredCount() : 0);
    }
    if (phase != RunReport::Phase::AfterLastFrame) return;
    // The areas go with the play, before shutdown: counted while they stand.
    if (const EventPointManager* points = events->GetPointManager())
        RunReport::SetInt("eventPointAreas", static_cast<zk_int32>(points->GetAreaCount()));
    // The first appearance-point set of the point areas: its radii as the map manager's
    // appearance-point table gives them (0 and 0 without a row).
    const MapManager* maps = game->GetMapManager();
    if (const EventPointManager* points = events->GetPointManager())
        for (const EventPointAreaCtrl* area : points->GetAreas()) {
            if (area->GetSets().empty() || maps == nullptr) continue;
            zk_float32 r1 = 0.0f, r2 = 0.0f;
            maps->FindAppearance(area->GetSets().front().setId, &r1, &r2);
            std::vector<std::string> radii = RunReportFrame::Position(r1, r2, 0.0f);
            radii.pop_back();
            RunReport::SetStrings("appearanceSetRadii", radii);
            break;
        }
    const EventTaskManager* tasks = events->GetTaskManager();
    RunReport::SetBool("eventTasksRunning", tasks != nullptr && tasks->IsRunning());
    // The regions: the locations with a shape (plain points are none) that the point areas made
    // from their areas' event-location rows.
    zk_int32 regions = 0;
    if (const EventPointManager* points = events->GetPointManager())
        for (const EventPointAreaCtrl* area : points->GetAreas())
            for (const MapGeneralLocation* location : area->GetLocations())
                if (location != nullptr && location->GetRow().shape != EventLocationRow::kPoint) ++regions;
    RunReport::SetInt("eventRegions", regions);
    RunReport::SetInt("metRegionsRead", events->GetMetRegionsRead());
    for (zk_uint32 flag : kReportedEventFlags)
        RunReport::SetBool(("eventFlags." + std::to_string(flag)).c_str(), GetEventFlag(flag));
    // The flags came from the save the play continued from.
    const EventFlagManager* flags = events->GetFlagManager();
    RunReport::SetBool("save.eventFlagsLoaded", flags != nullptr && flags->IsLoadedFromSave());
    // The first door of the built areas: open when its state-act state is the open one.
    for (MapEntity* entity : BuiltAreaObjects()) {
        MapObjDoorComponent* door = entity->FindComponent<MapObjDoorComponent>();
        if (door == nullptr) continue;
        RunReport::SetBool("doorOpen", door->GetDoorStateIndex() ==
                                           MapObjDoorComponent::StateIndexOf(RunReportEventsDetail::kDoorOpenState));
        return;
    }
}

}  // namespace RunReportSamplers
