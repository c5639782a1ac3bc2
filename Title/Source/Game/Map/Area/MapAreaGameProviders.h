// What the game's area owners are given: the real resource and prefab sets, made on the owner's
// allocator for its map, the area's entity factory, the piece, object, collision and navigation-mesh
// builders, the light, point-cloud, multiplayer-zone and filter controls, and the application's
// load gate. The other per-area controls are absent until their
// modules provide them, so those build steps do nothing and count as done.
//
// Contract: main thread only; stateless, one shared instance.
#pragma once

#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"

class MapAreaGameProviders : public MapAreaProviders {
public:
    static MapAreaGameProviders* Get();

    MapAreaFileSetLink* CreateFileSet(MapAreaCtrlOwner& owner) override;
    MapAreaPrefabSetLink* CreatePrefabSet(MapAreaCtrlOwner& owner) override;
    bool IsLoadGateBusy() const override;
    MapAreaComponent* CreatePart(MapAreaPart part, MapAreaCtrl& area) override;
    void DestroyPart(MapAreaPart part, MapAreaComponent* component) override;
    // The area's effect points and volume fogs join the map manager's when its build adds them and
    // leave with it.
    void Notify(MapAreaNotice notice, MapAreaCtrl& area) override;
};
