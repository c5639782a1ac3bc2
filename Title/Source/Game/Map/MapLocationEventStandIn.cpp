/*
 * Carries out event commands on the map's general locations. Each function takes the base
 * location, casts it to the kind it serves and does nothing when the cast fails, so a command on
 * the wrong kind or on null has no effect. The results stay in fields of the location itself. Only
 * the wind functions reach further: SetWindSource takes a point wind from the wind manager and
 * holds a reference to it until ClearWindSource gives it back.
 */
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
#include "Title/Source/Game/Map/MapWindManager.h"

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

void SetBloodMsgDisableActive(MapGeneralLocation* location, bool on) {
    auto* zone = MapGeneralLocationCast<MapGeneralBloodMsgDisableLocation>(location);
    // An unchanged state returns early, so signRegistered is rewritten only on a real change of
    // the active mark.
    if (zone == nullptr || zone->active == on) return;
    zone->active = on;
    zone->signRegistered = on;
}

void SetWindSource(MapGeneralLocation* any, MapWindManager* winds, const MapWindSourceRecord& record) {
    auto* location = MapGeneralLocationCast<MapGeneralWindLocation>(any);
    if (location == nullptr) return;
    // Clearing comes before the null test on winds, so the old source is released even when no new
    // one can be made.
    ClearWindSource(location, winds);
    if (winds == nullptr) return;
    // The manager keeps its own reference; the location's goes back on ClearWindSource.
    MapPointWind* wind = winds->CreatePointWind();
    wind->AddRef();
    wind->SetPosition(location->GetPosition());
    wind->targetOuterRadius = location->GetRow().size1;
    wind->priority = static_cast<zk_float32>(record.strength);
    const zk_float32* p = record.values;
    MapWindStrength& strength = wind->strength;
    // The strength swings between values[0] and values[1], and values[2] is a period: 4 gives a
    // frequency of 0.25.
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

void ClearWindSource(MapGeneralLocation* any, MapWindManager* winds) {
    auto* location = MapGeneralLocationCast<MapGeneralWindLocation>(any);
    if (location == nullptr || location->windSource == nullptr) return;
    // The source was taken from the wind system that is still the map's.
    if (winds != nullptr) location->windSource->SetBit0b();
    location->windSource->Unref();
    location->windSource = nullptr;
}

void SetNaviNodeMark(MapGeneralLocation* any, zk_uint32 mask) {
    auto* location = MapGeneralLocationCast<MapGeneralNavimeshLocation>(any);
    // Marks are or-ed together and not counted: setting the same mask twice is undone by one
    // ClearNaviNodeMark. A location without nodes takes no marks.
    if (location != nullptr && !location->naviNodes.empty()) location->naviMarks |= mask;
}

void ClearNaviNodeMark(MapGeneralLocation* any, zk_uint32 mask) {
    auto* location = MapGeneralLocationCast<MapGeneralNavimeshLocation>(any);
    if (location != nullptr && !location->naviNodes.empty()) location->naviMarks &= ~mask;
}

void SetNaviNodeCost(MapGeneralLocation* any, zk_int32 value) {
    auto* location = MapGeneralLocationCast<MapGeneralNavimeshLocation>(any);
    if (location != nullptr && !location->naviNodes.empty()) location->naviCost = value;
}

void SetBloodMsgShown(MapGeneralLocation* any, bool shown) {
    auto* location = MapGeneralLocationCast<MapGeneralBloodMsgLocation>(any);
    if (location == nullptr) return;
    // signShown follows only while the sign is registered, whereas shownMark takes the wish in
    // either case and so keeps it for an unregistered message.
    if (location->signRegistered) location->signShown = shown;
    location->shownMark = shown;
}

bool FireFromBulletLocation(MapGeneralLocation* location, zk_int32 bulletId, zk_int32 value, GameEntity* owner) {
    auto* bullets = MapGeneralLocationCast<MapGeneralBulletLocation>(location);
    if (bullets == nullptr) return false;
    // The shot is added to the location's list. The owner is kept as a plain pointer, without a
    // reference being taken.
    bullets->bulletShots.push_back({bulletId, value, owner});
    return true;
}
