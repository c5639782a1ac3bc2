#include "Title/Source/Game/Map/Location/MapGeneralWindLocation.h"

#include <cmath>

#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Wind/MapPointWind.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapGeneralWindLocationRules {
MapWindManager* FindWindManager() {
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? maps->GetWindSystem() : nullptr;
}
}  // namespace MapGeneralWindLocationRules

MapGeneralWindLocation::MapGeneralWindLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralWindLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralWindLocation>();
}

MapGeneralWindLocation::~MapGeneralWindLocation() {
    StopWind();
}

bool MapGeneralWindLocation::StartWind(const MapWindLocationRecord& record) {
    StopWind();
    MapWindManager* winds = MapGeneralWindLocationRules::FindWindManager();
    MapTargetDirectionalWind* wind = winds != nullptr ? winds->CreateDirectionalWind() : nullptr;
    if (wind == nullptr) return false;
    // The manager keeps its own reference until it handles the remove request.
    wind->AddRef();
    Vector4 base, axis;
    GetCapsule(&base, &axis, nullptr);
    wind->SetOrigin(base.x, base.y, base.z);
    wind->SetDirection(axis);
    wind->SetRadius(GetRow().size1);
    wind->priority = static_cast<zk_float32>(record.priority);
    MapWindStrength& strength = wind->strength;
    strength.minStrength = strength.trough = record.strength1;
    strength.maxStrength = strength.crest = record.strength2;
    // A period of 0 (or one that is not a number) gives a still wind, not an endless frequency.
    const zk_float64 period = record.period;
    const zk_float32 frequency =
        period != 0.0 && std::isfinite(period) ? static_cast<zk_float32>(1.0 / period) : 0.0f;
    strength.minFrequency = strength.maxFrequency = frequency;
    wind->innerRadius = record.innerRadius;
    wind->lifetime = record.lifetime;
    // The reactor kinds replace the kinds of creation; the other bits (active among them) stay.
    const zk_uint32 kinds = (static_cast<zk_uint32>(record.reactorKinds) & 0x3Fu) << MapWind::kKindShift;
    wind->flags =
        static_cast<zk_uint16>((wind->flags & ~MapWind::kKindBits) | kinds | MapWind::kFlagKindsChanged);
    m_wind = wind;
    return true;
}

void MapGeneralWindLocation::StopWind() {
    if (m_wind == nullptr) return;
    // The remove request is harmless when no manager holds the wind any more.
    m_wind->SetBit0b();
    m_wind->Unref();
    m_wind = nullptr;
}
