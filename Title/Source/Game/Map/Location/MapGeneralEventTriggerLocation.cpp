/*
 * Turns entering and leaving a region into set and clear calls on the event manager, keyed by map
 * id and event id. The character is ignored, so whoever calls these methods decides who counts.
 */
#include "Title/Source/Game/Map/Location/MapGeneralEventTriggerLocation.h"

#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapGeneralEventTriggerLocationDetail {
// Looked up on each call and null without a game world, in which case entering and leaving change
// nothing.
EventManager* Events() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEventManager() : nullptr;
}
}  // namespace MapGeneralEventTriggerLocationDetail

MapGeneralEventTriggerLocation::MapGeneralEventTriggerLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup), m_mapId(setup.mapId) {}

ZKRF::ZKRuntimeClass* MapGeneralEventTriggerLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralEventTriggerLocation>();
}

void MapGeneralEventTriggerLocation::OnEnter(CharacterCtrlBase* character) {
    (void)character;
    if (EventManager* events = MapGeneralEventTriggerLocationDetail::Events())
        events->SetRegionConditions(m_mapId, GetEventId());
}

void MapGeneralEventTriggerLocation::OnLeave(CharacterCtrlBase* character) {
    (void)character;
    if (EventManager* events = MapGeneralEventTriggerLocationDetail::Events())
        events->ClearRegionConditions(m_mapId, GetEventId());
}
