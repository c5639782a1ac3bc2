#include "Title/Source/Game/Map/MapLocationEventStandIn.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Map/MapGeneralLocationStandIn.h"
#include "Title/Source/Game/Map/MapWindManager.h"

bool IsMapLocationOf(const MapGeneralLocation* location, MapLocationClass cls) {
    if (location == nullptr) return false;
    const zk_uint8 type = location->type;
    switch (cls) {
        case MapLocationClass::kBloodMsgDisable: return type == 19 || type == 20;
        case MapLocationClass::kDamage: return type == 17;
        case MapLocationClass::kWind: return type == 14;
        case MapLocationClass::kNavimesh: return type == 7;
        case MapLocationClass::kBright: return type == 18;
        case MapLocationClass::kBloodMsg: return type == 12 || type == 13 || type == 22;
        case MapLocationClass::kBullet: return type == 4;
    }
    return false;
}

void SetBloodMsgDisableActive(MapGeneralLocation* location, bool on) {
    if (location == nullptr || location->active == on) return;
    location->active = on;
    location->signRegistered = on;
}

void SetDamageLocationActive(MapGeneralLocation* location, bool on) {
    if (location == nullptr || location->active == on) return;
    location->active = on;
    for (const GameEntity* entity : location->inside)
        if (CharacterCtrl::CastFrom(const_cast<GameEntity*>(entity)) != nullptr)
            location->damageRequests.push_back({entity, location->damageParamId, on ? 16 : 15});
}

void SetWindSource(MapGeneralLocation* location, MapWindManager* winds, const MapWindSourceRecord& record) {
    if (location == nullptr) return;
    ClearWindSource(location, winds);
    if (winds == nullptr) return;
    // The manager keeps its own reference; the location's goes back on ClearWindSource.
    MapPointWind* wind = winds->CreatePointWind();
    wind->AddRef();
    wind->SetPosition(location->position);
    wind->targetOuterRadius = location->shape.radius;
    wind->priority = static_cast<zk_float32>(record.strength);
    const zk_float32* p = record.values;
    MapWindStrength& strength = wind->strength;
    strength.minStrength = strength.trough = p[0];
    strength.maxStrength = strength.crest = p[1];
    // A period of 0 gives a still wind rather than an infinite frequency.
    strength.minFrequency = strength.maxFrequency = p[2] != 0.0f ? 1.0f / p[2] : 0.0f;
    wind->targetInnerRadius = p[3];
    wind->fadeTime = p[4];
    // The mask names the reactor kinds the source reaches, in place of the kinds of creation.
    wind->flags = static_cast<zk_uint16>((wind->flags & ~MapWind::kKindBits) | ((record.mask & 0x1Fu) << 10));
    location->windSource = wind;
}

void ClearWindSource(MapGeneralLocation* location, MapWindManager* winds) {
    if (location == nullptr || location->windSource == nullptr) return;
    // The source was taken from the wind system that is still the map's.
    if (winds != nullptr) location->windSource->SetBit0b();
    location->windSource->Unref();
    location->windSource = nullptr;
}

void SetNaviNodeMark(MapGeneralLocation* location, zk_uint32 mask) {
    if (location != nullptr && !location->naviNodes.empty()) location->naviMarks |= mask;
}

void ClearNaviNodeMark(MapGeneralLocation* location, zk_uint32 mask) {
    if (location != nullptr && !location->naviNodes.empty()) location->naviMarks &= ~mask;
}

void SetNaviNodeCost(MapGeneralLocation* location, zk_int32 value) {
    if (location != nullptr && !location->naviNodes.empty()) location->naviCost = value;
}

void SetBloodMsgShown(MapGeneralLocation* location, bool shown) {
    if (location == nullptr) return;
    if (location->signRegistered) location->signShown = shown;
    location->shownMark = shown;
}

bool FireFromBulletLocation(MapGeneralLocation* location, zk_int32 bulletId, zk_int32 value, GameEntity* owner) {
    if (!IsMapLocationOf(location, MapLocationClass::kBullet)) return false;
    location->bulletShots.push_back({bulletId, value, owner});
    return true;
}
