// A region that keeps the game waiting while collision the player needs is not loaded (kind 23;
// the local player only). Its parameter is a map number AABBCCDD; the region keeps the area index
// of that map (-1 when the map has no area when the region is made). While the game is in play,
// the player inside, and no cut-scene event holds the world, every inside check asks the area's
// collision builder whether every collision piece in the groups the player's floor connects to in
// that area is loaded; when one is not, or the area or its builder is missing, it raises the game
// manager's loading-wait flag.
//
// Contract: main thread only, as MapGeneralPhantomLocation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Location/MapGeneralPhantomLocation.h"
#include "Title/Source/Game/Map/Area/MapGroupMask.h"

class MapHitConnectComponent;

class MapGeneralBackreadSafetyLocation : public MapGeneralPhantomLocation {
public:
    explicit MapGeneralBackreadSafetyLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    zk_int32 GetAreaIndex() const { return m_areaIndex; }
    // The groups of the connection's enabled links into this region's area; the empty mask for
    // null or a negative area index.
    MapGroupMask CollectAreaHitMask(const MapHitConnectComponent* connect) const;

    using EventPointChrInsideCheckListener::OnStay;
    void OnStay(CharacterCtrlBase* character) override;

private:
    zk_int32 m_areaIndex = -1;
};
