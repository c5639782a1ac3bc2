/*
 * Keeps the sign manager's exclusion list in step with m_enabled. The region joins in its
 * constructor and is taken out by map and event id, either by SetEnabled or by the destructor.
 */
#include "Title/Source/Game/Map/Location/MapGeneralBloodMsgDisableLocation.h"

#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapGeneralBloodMsgDisableLocationRules {
SignManager* Signs() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetSignManager() : nullptr;
}
}  // namespace MapGeneralBloodMsgDisableLocationRules

MapGeneralBloodMsgDisableLocation::MapGeneralBloodMsgDisableLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralLocation(setup), m_mapId(setup.mapId) {
    if (SignManager* signs = MapGeneralBloodMsgDisableLocationRules::Signs())
        signs->AddExclusionArea(this);
}

ZKRF::ZKRuntimeClass* MapGeneralBloodMsgDisableLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralBloodMsgDisableLocation>();
}

MapGeneralBloodMsgDisableLocation::~MapGeneralBloodMsgDisableLocation() {
    // A disabled region has already been taken off the list by SetEnabled.
    if (!m_enabled) return;
    if (SignManager* signs = MapGeneralBloodMsgDisableLocationRules::Signs())
        signs->RemoveExclusionArea(m_mapId, m_eventId);
}

void MapGeneralBloodMsgDisableLocation::SetEnabled(bool on) {
    // Returning on no change keeps the region from being added or removed twice in a row.
    if (on == m_enabled) return;
    // The flag is stored even when there is no sign manager to tell.
    m_enabled = on;
    SignManager* signs = MapGeneralBloodMsgDisableLocationRules::Signs();
    if (signs == nullptr) return;
    if (on)
        signs->AddExclusionArea(this);
    else
        signs->RemoveExclusionArea(m_mapId, m_eventId);
}
