/*
 * Keeps a statue hidden under a default group mask until Place gives it real groups, a state and a
 * matrix. Initialize hides it and then enters the area's list; Finalize, which the destructor also
 * runs, leaves that list. SetMasks changes the display and draw masks together.
 */
#include "Title/Source/Game/Map/Gimmick/MapObjStatueComponent.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Gimmick/MapAreaGimmickLists.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/World/GameWorld.h"

// Place indexes the array at run time, which before C++17 needs this definition outside the class.
constexpr zk_uint8 MapObjStatueComponent::kPlacedStates[5];

MapObjStatueComponent::~MapObjStatueComponent() { Finalize(); }

ZKRF::ZKRuntimeClass* MapObjStatueComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjStatueComponent>();
}

bool MapObjStatueComponent::Initialize() {
    SetMasks(MapGroupMask());
    GameWorld* game = GetGameWorld();
    const MapEntity* map = MapEntity::CastFrom(GetOwner());
    MapAreaStatueCtrl* list = game != nullptr && game->GetMapManager() != nullptr && map != nullptr
                                  ? FindAreaStatueCtrl(map->GetArea())
                                  : nullptr;
    // Set-up fails here with the statue already hidden and m_list still null, so Finalize has
    // nothing to leave.
    if (list == nullptr) return false;
    list->Enter(this);
    m_list = list;
    if (MapObjStateActComponent* stateAct = GetStateAct()) stateAct->SetRemoteLocked(true);
    return true;
}

// Clearing m_list makes a second call, or one after ForgetList, do nothing.
void MapObjStatueComponent::Finalize() {
    if (m_list != nullptr) m_list->Leave(this);
    m_list = nullptr;
}

void MapObjStatueComponent::Hide() { SetMasks(MapGroupMask()); }

void MapObjStatueComponent::Place(const Matrix44& world, const MapGroupMask& groups) {
    SetMasks(groups);
    GameWorld* game = GetGameWorld();
    // The divisor must match the length of kPlacedStates: a draw of 7 gives index 2, state 30.
    // Without a game world index 0 gives state 10.
    const zk_uint32 pick = game != nullptr ? game->GetRandom().Next() % 5u : 0u;
    SetStateActState(kPlacedStates[pick]);
    MapEntity* map = MapEntity::CastFrom(GetOwner());
    if (map == nullptr) return;
    // The entity's matrix is set before the physics body and the model are told to follow it.
    map->SetMatrix(world);
    if (MapObjPhysicsComponent* physics = GetMapObjPhysicsComponent(map)) physics->SyncBodyToEntity();
    if (MapModelComponent* model = GetMapModelComponent(map)) model->SetWorldMatrixDirty();
}

void MapObjStatueComponent::SetMasks(const MapGroupMask& mask) {
    MapEntity* map = MapEntity::CastFrom(GetOwner());
    if (map == nullptr) return;
    map->SetDisplayGroups(mask);
    map->SetDrawMask(mask);
}
