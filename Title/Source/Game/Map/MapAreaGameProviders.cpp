/*
 * Gives area owners their file set, prefab set and load-gate state through one shared instance;
 * both sets are created with the owner's allocator and the same game resources.
 */
#include "Title/Source/Game/Map/MapAreaGameProviders.h"

#include "Title/Source/Game/Map/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/MapAreaPrefabSet.h"
#include "Title/Source/Game/Map/MapAreaResourceSet.h"
#include "Title/Source/Game/Map/MapLoadGateStandIn.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

MapAreaGameProviders* MapAreaGameProviders::Get() {
    static MapAreaGameProviders providers;
    return &providers;
}

// The map id is read here, so the owner must have it before its file set is made.
MapAreaFileSetLink* MapAreaGameProviders::CreateFileSet(MapAreaCtrlOwner& owner) {
    return MapAreaResourceSet::Create(owner.allocator, owner.mapId, MapAreaResourceSet::GetGameResources());
}

MapAreaPrefabSetLink* MapAreaGameProviders::CreatePrefabSet(MapAreaCtrlOwner& owner) {
    return MapAreaPrefabSet::Create(owner.allocator, MapAreaResourceSet::GetGameResources());
}

bool MapAreaGameProviders::IsLoadGateBusy() const {
    return MapLoadGate::IsBusy();
}
