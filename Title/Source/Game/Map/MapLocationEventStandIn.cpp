#include "Title/Source/Game/Map/MapLocationEventStandIn.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Map/MapGeneralBloodMsgDisableLocation.h"
#include "Title/Source/Game/Map/MapGeneralBloodMsgLocation.h"
#include "Title/Source/Game/Map/MapGeneralBrightLocation.h"
#include "Title/Source/Game/Map/MapGeneralBulletLocation.h"
#include "Title/Source/Game/Map/MapGeneralDamageLocation.h"
#include "Title/Source/Game/Map/MapGeneralNavimeshLocation.h"
#include "Title/Source/Game/Map/MapGeneralWindLocation.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventPointChrInsideCheck.h"
#include "Title/Source/Game/Event/EventPointManager.h"
#include "Title/Source/Game/World/GameManager.h"

bool IsMapLocationOf(const MapGeneralLocation* location, MapLocationClass cls) {
    switch (cls) {
        case MapLocationClass::kBloodMsgDisable:
            return MapGeneralLocationCast<MapGeneralBloodMsgDisableLocation>(location) != nullptr;
        case MapLocationClass::kDamage: return MapGeneralLocationCast<MapGeneralDamageLocation>(location) != nullptr;
        case MapLocationClass::kWind: return MapGeneralLocationCast<MapGeneralWindLocation>(location) != nullptr;
        case MapLocationClass::kNavimesh: return MapGeneralLocationCast<MapGeneralNavimeshLocation>(location) != nullptr;
        case MapLocationClass::kBright: return MapGeneralLocationCast<MapGeneralBrightLocation>(location) != nullptr;
        case MapLocationClass::kBloodMsg: return MapGeneralLocationCast<MapGeneralBloodMsgLocation>(location) != nullptr;
        case MapLocationClass::kBullet: return MapGeneralLocationCast<MapGeneralBulletLocation>(location) != nullptr;
    }
    return false;
}

void SetDamageLocationActive(MapGeneralLocation* location, bool on) {
    auto* zone = MapGeneralLocationCast<MapGeneralDamageLocation>(location);
    if (zone == nullptr || zone->active == on) return;
    zone->active = on;
    GameManager* game = GetGameManager();
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    EventPointManager* points = events != nullptr ? events->GetPointManager() : nullptr;
    const EventPointChrInsideCheckManager* checks = points != nullptr ? points->GetInsideCheckManager() : nullptr;
    if (checks == nullptr) return;
    for (zk_int32 slot = 0; slot < EventPointChrInsideCheckManager::kSlotCount; ++slot) {
        CharacterCtrlBase* character = checks->CharacterOfSlot(slot);
        if (CharacterCtrl::CastFrom(character) != nullptr && zone->ContainsEntity(character))
            zone->damageRequests.push_back({character, zone->damageParamId, on ? 16 : 15});
    }
}
