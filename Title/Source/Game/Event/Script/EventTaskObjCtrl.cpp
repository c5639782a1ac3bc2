/*
 * Ties an event task to a map object: construction looks the object up and joins its trigger's
 * chain, destruction leaves that chain, and GetEntity turns the kept handle back into the object.
 */
#include "Title/Source/Game/Event/Script/EventTaskObjCtrl.h"

#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapQueries.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EventTaskObjCtrlDetail {
MapObjEventTriggerComponent* TriggerOf(MapEntity* entity) {
    return entity != nullptr ? entity->FindComponent<MapObjEventTriggerComponent>() : nullptr;
}
}  // namespace EventTaskObjCtrlDetail

EventTaskObjCtrl::EventTaskObjCtrl(const Definition& definition, EventTaskAreaCtrl* area)
    : EventTaskCtrl(definition, area) {
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    // The area's object of that event id, else one the map manager was handed by id.
    MapEntity* entity = FindEventEntityByLocalId(definition.mapId, definition.targetId);
    if (entity == nullptr && maps != nullptr) entity = maps->FindMapObject(definition.mapId, definition.targetId);
    // Without an object the task still exists, with an empty handle and no trigger.
    if (entity == nullptr) return;
    m_entity = GameEntityHandle::FromEntity(entity);
    // An object without a trigger component still gives the task its handle; the task just joins
    // no chain.
    if (MapObjEventTriggerComponent* own = EventTaskObjCtrlDetail::TriggerOf(entity)) own->AddTaskObjCtrl(this);
}

EventTaskObjCtrl::~EventTaskObjCtrl() {
    // The trigger holds a raw pointer to this task, so the task must leave the chain before its
    // memory goes.
    if (trigger != nullptr) trigger->RemoveTaskObjCtrl(this);
}

MapEntity* EventTaskObjCtrl::GetEntity() const {
    GameEntity* entity = m_entity.GetEntity();
    if (entity == nullptr && trigger != nullptr) entity = trigger->GetOwner();
    return entity != nullptr ? MapEntity::CastFrom(entity) : nullptr;
}
