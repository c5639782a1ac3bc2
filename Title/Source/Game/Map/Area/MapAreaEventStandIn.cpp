/*
 * Carries out event script switches on a map area by looking up its record in one global table and
 * walking the matching group members. Hit switches go through ForEachHit and group table flags
 * through SetGroupFlag, while the light calls take the record directly from the caller. An unknown
 * map index, an unset record or a group without members ends quietly with nothing changed. The
 * table holds plain pointers, so a record has to be taken out with SetAreaRecord before it is
 * destroyed.
 */
#include "Title/Source/Game/Map/Area/MapAreaEventStandIn.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Environment/MapAreaLightCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjEventStandIn.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjTreasureBoxComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"

namespace MapAreaEventStandIn {
MapAreaRecord* g_records[kMapAreaRecordCount] = {};

// Calls apply once for each list entry of the group whose entity carries a T. Null entities and
// entities without that component are passed over, and an entity listed twice under one group is
// visited twice.
template <class T, class Apply>
void ForEachHit(zk_int32 mapIndex, zk_int32 group, Apply apply) {
    MapAreaRecord* record = GetAreaRecord(mapIndex);
    if (record == nullptr) return;
    for (const auto& member : record->hitGroups)
        if (member.first == group && member.second != nullptr)
            if (T* component = member.second->FindComponent<T>()) apply(*component);
}

// Changes only bit 1 and keeps the other flags: 0x05 becomes 0x07 when switched on, and 0x07 goes
// back to 0x05 when switched off. The search does not stop at the first match, so duplicate
// entries of a group stay in step.
void SetGroupFlag(zk_int32 slot, zk_int32 groupId, bool on) {
    MapAreaRecord* record = GetAreaRecord(slot);
    if (record == nullptr || groupId == 0) return;
    for (MapGroupTableEntry& entry : record->groupTable)
        if (entry.groupId == groupId)
            entry.flags = static_cast<zk_uint8>(on ? (entry.flags | 0x2u) : (entry.flags & ~0x2u));
}

MapAreaLightCtrl* LightsOf(MapAreaRecord* record) { return record != nullptr ? record->lights : nullptr; }
}  // namespace MapAreaEventStandIn

MapAreaRecord* GetAreaRecord(zk_int32 mapIndex) {
    return mapIndex >= 0 && mapIndex < kMapAreaRecordCount ? MapAreaEventStandIn::g_records[mapIndex] : nullptr;
}

// Passing null empties the slot; an index outside the table is ignored.
void SetAreaRecord(zk_int32 mapIndex, MapAreaRecord* record) {
    if (mapIndex >= 0 && mapIndex < kMapAreaRecordCount) MapAreaEventStandIn::g_records[mapIndex] = record;
}

void SetHitGroupBrightness(zk_int32 mapIndex, zk_int32 group, zk_int32 mode) {
    if (mode != 0 && mode != 1) return;
    MapAreaEventStandIn::ForEachHit<MapHitBrightnessComponent>(
        mapIndex, group, [&](MapHitBrightnessComponent& component) { component.SetMode(mode); });
}

void SetHitGroupPhysics(zk_int32 mapIndex, zk_int32 group, bool on) {
    MapAreaEventStandIn::ForEachHit<MapHitPhysicsComponent>(
        mapIndex, group, [&](MapHitPhysicsComponent& component) { component.SetEnabled(on); });
}

void SetHitGroupMaterialSlot(zk_int32 mapIndex, zk_int32 group, zk_int32 slot, zk_int32 value) {
    using Slots = MapHitMaterialSlotComponent;
    // Slot and value are checked before the group is walked, so a bad argument changes none of its
    // hits.
    if (!Slots::IsSlotId(slot) || value < 0 || value >= Slots::kVariantCount) return;
    MapAreaEventStandIn::ForEachHit<Slots>(mapIndex, group,
                                           [&](Slots& component) { component.SetSlotVariant(slot, value); });
}

void SetPartGroupOn(zk_int32 mapIndex, zk_int32 group, bool on) {
    MapAreaRecord* record = GetAreaRecord(mapIndex);
    if (record == nullptr) return;
    for (const auto& member : record->partGroups) {
        MapEntityDataOwner* owner = member.first == group ? GetEntityDataOwner(member.second) : nullptr;
        // An entity already in the wanted state is skipped, so repeating a command does not call
        // its components again. Entities without a data owner are skipped as well, even if they
        // carry a drop or a box.
        if (owner == nullptr || (owner->partOn != 0) == on) continue;
        owner->partOn = on ? 1 : 0;
        // The group's models are shown or hidden, and the item packs with them.
        if (MapObjItemDropComponent* drop = FindMapObjItemDropComponent(member.second)) drop->OnModelVisibility(on);
        if (MapObjTreasureBoxComponent* box = FindMapObjTreasureBoxComponent(member.second)) box->OnModelVisibility(on);
    }
}

void SetAreaLight(MapAreaRecord* record, zk_int32 id, bool on) {
    if (MapAreaLightCtrl* lights = MapAreaEventStandIn::LightsOf(record)) lights->SetLightOn(id, on);
}

void FadeAreaLightIn(MapAreaRecord* record, zk_int32 id, zk_float32 time) {
    if (MapAreaLightCtrl* lights = MapAreaEventStandIn::LightsOf(record)) lights->FadeLightIn(id, time);
}

void FadeAreaLightOut(MapAreaRecord* record, zk_int32 id, zk_float32 time) {
    if (MapAreaLightCtrl* lights = MapAreaEventStandIn::LightsOf(record)) lights->FadeLightOut(id, time);
}

void SetMapGroupFlag(zk_int32 slot, zk_int32 groupId) { MapAreaEventStandIn::SetGroupFlag(slot, groupId, true); }

void ClearMapGroupFlag(zk_int32 slot, zk_int32 groupId) { MapAreaEventStandIn::SetGroupFlag(slot, groupId, false); }

void RegisterMapAreaEventStandIns() {
    ZKRF::NameClass<MapHitBrightnessComponent>(ZKRF_NAMES("MapHitBrightnessComponent"));
    ZKRF::LinkBaseClass<MapHitBrightnessComponent, MapEntityComponent>();
    ZKRF::NameClass<MapHitMaterialSlotComponent>(ZKRF_NAMES("MapHitMaterialSlotComponent"));
    ZKRF::LinkBaseClass<MapHitMaterialSlotComponent, MapEntityComponent>();
}
