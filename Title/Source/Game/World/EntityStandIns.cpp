/*
 * Gives several map components and entities their runtime classes, records the state and reaction
 * requests sent to them, and serves bounds-checked lookups in a shared prefab library. Requests
 * from the prefab action handler end in RequestEnterState and Request, which append them to lists
 * on the component. RegisterEntityStandIns names the classes and links them to their bases for the
 * reflection system.
 */
#include "Title/Source/Game/World/EntityStandIns.h"
#include "Title/Source/Game/World/PrefabComponents.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/MapStandIns.h"

TargetCtrl::~TargetCtrl() = default;

// Only a map entity can answer no: a null pointer or another kind of entity counts as available.
bool TargetMapCtrl::IsLevelAvailable() const {
    const MapEntity* entity = MapEntity::CastFrom(m_mapEntity);
    return entity == nullptr || entity->IsLevelAvailable(-1);
}

// Each class overrides this with its own type, so an object held through a base pointer reports
// its own class and not the base's.
ZKRF::ZKRuntimeClass* MapEntityComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapEntityComponent>();
}
ZKRF::ZKRuntimeClass* MapTargetComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapTargetComponent>();
}
ZKRF::ZKRuntimeClass* MapObjStateActComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjStateActComponent>();
}
ZKRF::ZKRuntimeClass* MapObjReactionComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjReactionComponent>();
}

// The request is recorded before the acceptance test, so refused ones are listed too. If accepts
// is false, a request for state 30 adds 30 to the list, leaves enteredState alone and answers
// false, which keeps the action handler from marking itself done.
bool MapObjStateActComponent::RequestEnterState(zk_int32 stateId) {
    requestedStates.push_back(stateId);
    if (!accepts) return false;
    enteredState = stateId;
    return true;
}

// The result points into the component itself, so it must not be used after that component is
// destroyed.
const MapObjReactionData* GetMapObjReactionData(GameEntity* entity) {
    const MapObjReactionComponent* component = GetMapObjReactionComponent(entity);
    return component != nullptr ? &component->data : nullptr;
}

void MapObjReactionComponent::Request(const MapObjReactionRequest& request) {
    // A request made while the component is inactive is dropped, not queued, and the caller is not
    // told.
    if (active) passedOn.push_back(request);
}

namespace EntityStandInsDetail {

PrefabLibrary* g_currentPrefabLibrary = nullptr;

// References are plain indices. With three items, 2 gives the last one and 3 gives null. The
// pointer leads into the vector, so adding items may invalidate it.
template <class T>
const T* At(const std::vector<T>& items, zk_uint32 reference) {
    return reference < items.size() ? &items[reference] : nullptr;
}

}  // namespace EntityStandInsDetail

PrefabLibrary* PrefabLibrary::GetCurrent() { return EntityStandInsDetail::g_currentPrefabLibrary; }
// Stores the bare pointer and frees nothing: whoever destroys the current library must first set
// another one or null.
void PrefabLibrary::SetCurrent(PrefabLibrary* library) { EntityStandInsDetail::g_currentPrefabLibrary = library; }

const std::vector<PrefabEntry>* PrefabLibrary::GetEntries(zk_uint32 prefab) const {
    return EntityStandInsDetail::At(prefabs, prefab);
}
const std::vector<PrefabPartListEntry>* PrefabLibrary::GetPartList(zk_uint32 partList) const {
    return EntityStandInsDetail::At(partLists, partList);
}
const PrefabPartRecord* PrefabLibrary::GetPartRecord(zk_uint32 part) const {
    return EntityStandInsDetail::At(parts, part);
}
// Takes two steps: the item holds an index, and that index selects a word list in actions. Null
// comes back for a null item or an index past the end. The cast is unchecked, so the item must be
// a PrefabActionItem.
const std::vector<zk_uint32>* PrefabLibrary::GetActionParameters(const void* actionItem) const {
    if (actionItem == nullptr) return nullptr;
    return EntityStandInsDetail::At(actions, static_cast<const PrefabActionItem*>(actionItem)->parameters);
}

ZKRF::ZKRuntimeClass* EnemyGeneratorCtrl::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<EnemyGeneratorCtrl>();
}
ZKRF::ZKRuntimeClass* SignKeyGuideEntity::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<SignKeyGuideEntity>();
}
ZKRF::ZKRuntimeClass* MapItemPackEntity::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapItemPackEntity>();
}
ZKRF::ZKRuntimeClass* EventPointBulletEmitter::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<EventPointBulletEmitter>();
}

// Each class is named, then linked to its direct base. The target, state-act and reaction
// components hang below MapEntityComponent, which is itself linked to GameEntityComponent, so
// their ancestry runs through both. A class added here needs both calls.
void RegisterEntityStandIns() {
    ZKRF::NameClass<MapEntityComponent>(ZKRF_NAMES("MapEntityComponent"));
    ZKRF::LinkBaseClass<MapEntityComponent, GameEntityComponent>();
    ZKRF::NameClass<MapTargetComponent>(ZKRF_NAMES("MapTargetComponent"));
    ZKRF::LinkBaseClass<MapTargetComponent, MapEntityComponent>();
    ZKRF::NameClass<MapObjStateActComponent>(ZKRF_NAMES("MapObjStateActComponent"));
    ZKRF::LinkBaseClass<MapObjStateActComponent, MapEntityComponent>();
    ZKRF::NameClass<MapObjReactionComponent>(ZKRF_NAMES("MapObjReactionComponent"));
    ZKRF::LinkBaseClass<MapObjReactionComponent, MapEntityComponent>();
    // From here on the classes are entities, not components, and link straight to GameEntity.
    ZKRF::NameClass<EnemyGeneratorCtrl>(ZKRF_NAMES("EnemyGeneratorCtrl"));
    ZKRF::LinkBaseClass<EnemyGeneratorCtrl, GameEntity>();
    ZKRF::NameClass<SignKeyGuideEntity>(ZKRF_NAMES("SignKeyGuideEntity"));
    ZKRF::LinkBaseClass<SignKeyGuideEntity, GameEntity>();
    ZKRF::NameClass<MapItemPackEntity>(ZKRF_NAMES("MapItemPackEntity"));
    ZKRF::LinkBaseClass<MapItemPackEntity, GameEntity>();
    ZKRF::NameClass<EventPointBulletEmitter>(ZKRF_NAMES("EventPointBulletEmitter"));
    ZKRF::LinkBaseClass<EventPointBulletEmitter, GameEntity>();
}
