/*
 * Raises the loading wait while collision linked to the observed floor is not ready. The
 * constructor resolves the area index once; each OnStay then goes from the observer's floor to its
 * connections, picks out this area's groups and asks the area's hit builder about them. The flag
 * is only raised here, not cleared.
 */
#include "Title/Source/Game/Map/Location/MapGeneralBackreadSafetyLocation.h"

#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/Hit/MapAreaHitBuilder.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Hit/MapHitConnectComponent.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/World/GameWorld.h"

MapGeneralBackreadSafetyLocation::MapGeneralBackreadSafetyLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {
    GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    // Without a map manager at this moment the index stays -1, and OnStay then does nothing for
    // the life of the region.
    if (maps != nullptr)
        m_areaIndex = maps->FindAreaIndex(MapWorldHooks::DecimalToMapId(setup.row.parameter));
}

ZKRF::ZKRuntimeClass* MapGeneralBackreadSafetyLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralBackreadSafetyLocation>();
}

MapGroupMask MapGeneralBackreadSafetyLocation::CollectAreaHitMask(
    const MapHitConnectComponent* connect) const {
    if (connect == nullptr || m_areaIndex < 0 || m_areaIndex >= MapWorld::kMaxAreas) return MapGroupMask();
    MapGroupMask masks[MapWorld::kMaxAreas];
    // Masks for all areas are gathered in one call and one is kept: with index 4 the result is
    // masks[4].
    connect->CollectConnectMasks(masks, MapWorld::kMaxAreas);
    return masks[m_areaIndex];
}

void MapGeneralBackreadSafetyLocation::OnStay(CharacterCtrlBase* character) {
    (void)character;
    GameWorld* game = GetGameWorld();
    if (game == nullptr || !game->IsInGame()) return;
    MapManager* maps = game->GetMapManager();
    MapWorld* world = maps != nullptr ? maps->GetWorld() : nullptr;
    if (maps == nullptr || (world != nullptr && world->GetEventFlag()) || m_areaIndex < 0) return;
    const MapEntity* floor = maps->GetObserverEntity();
    const MapHitConnectComponent* connect = floor != nullptr ? GetMapHitConnectComponent(floor) : nullptr;
    if (connect == nullptr) return;
    const MapAreaCtrl* area = world != nullptr ? world->GetArea(m_areaIndex) : nullptr;
    const auto* builder = area != nullptr
                              ? dynamic_cast<const MapAreaHitBuilder*>(area->GetPart(MapAreaPart::HitBuilder))
                              : nullptr;
    // A missing world or area, or a part that is no MapAreaHitBuilder, leaves builder null; that
    // counts as not loaded, so the wait is raised.
    if (builder == nullptr || !builder->AreHitsLoaded(CollectAreaHitMask(connect)))
        game->SetLoadingWait(true);
}
