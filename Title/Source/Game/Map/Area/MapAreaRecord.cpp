/*
 * Keeps, for each built area, lists that let script commands reach map hits, objects and lights by
 * group or id. Collect fills the lists from the area's parts, and the command functions look the
 * record up by map index and switch the matching members. The record holds bare pointers to parts
 * it does not own, so it has to be cleared before those parts go. Because a switch may itself end
 * an area, the loops over entities fetch the record again after each member.
 */
#include "Title/Source/Game/Map/Area/MapAreaRecord.h"

#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Hit/MapHitBrightnessComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitMaterialSlotComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Environment/MapAreaLightCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjEventAccess.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"

namespace MapAreaRecordDetail {

// The members are walked by index and the record asked for again before each one, so a member
// whose switch lets the area go ends the walk instead of reaching a freed part.
template <class T, class Apply>
void ForEachHit(zk_int32 mapIndex, zk_int32 group, Apply apply) {
    MapAreaRecord* record = GetAreaRecord(mapIndex);
    for (zk_size_t i = 0; record != nullptr && i < record->hitGroups.size(); ++i) {
        // Copied, not referenced: apply may empty the vector, and a reference into it would then
        // dangle.
        const auto member = record->hitGroups[i];
        if (member.first == group && member.second != nullptr)
            if (T* component = member.second->FindComponent<T>()) apply(*component);
        // Null here ends the loop. If the list was emptied instead, the size test in the loop head
        // ends it.
        record = GetAreaRecord(mapIndex);
    }
}

void SetGroupFlag(zk_int32 slot, zk_int32 groupId, bool on) {
    MapAreaRecord* record = GetAreaRecord(slot);
    // Group 0 is refused because it is also the default id of a table entry, so it would match
    // entries that belong to no group.
    if (record == nullptr || groupId == 0) return;
    for (MapGroupTableEntry& entry : record->groupTable)
        if (entry.groupId == groupId)
            entry.flags = static_cast<zk_uint8>(on ? (entry.flags | 0x2u) : (entry.flags & ~0x2u));
}

MapAreaLightCtrl* LightsOf(MapAreaRecord* record) { return record != nullptr ? record->lights : nullptr; }
}  // namespace MapAreaRecordDetail

void MapAreaRecord::Collect(const MapAreaCtrl& area) {
    // Starting from empty lets Collect run again without listing a member twice.
    Clear();
    lights = dynamic_cast<MapAreaLightCtrl*>(area.GetPart(MapAreaPart::LightCtrl));
    if (area.mapHitTable != nullptr)
        for (MapEntity* hit : area.mapHitTable->entries) {
            const MsbPartEntry* part = hit != nullptr ? hit->GetLayoutPartRecord() : nullptr;
            // Hits are kept even with group 0, so a command for hit group 0 finds them. The object
            // loop below drops group 0, so a command for part group 0 finds nothing.
            if (part != nullptr) hitGroups.emplace_back(part->GetCollisionGroup(), hit);
        }
    // This is the table MapAreaObjectBuilder publishes in its first step. Slots of parts it could
    // not build are null, hence the test on each object.
    if (area.entityTable != nullptr)
        for (MapEntity* object : area.entityTable->entries) {
            const MsbPartEntry* part = object != nullptr ? object->GetLayoutPartRecord() : nullptr;
            if (part != nullptr && part->GetObjectGroup() != 0) partGroups.emplace_back(part->GetObjectGroup(), object);
        }
    // Set last, when the lists are complete.
    handed = true;
}

void MapAreaRecord::Clear() {
    // Withdrawn before anything is emptied, the reverse of the order in Collect.
    handed = false;
    lights = nullptr;
    hitGroups.clear();
    partGroups.clear();
    groupTable.clear();
}

// The result is good only for immediate use. Callers that run code able to end the area must ask
// again, as the loops here do.
MapAreaRecord* GetAreaRecord(zk_int32 mapIndex) {
    if (mapIndex < 0 || mapIndex >= kMapAreaRecordCount) return nullptr;
    GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    MapAreaCtrl* area = maps != nullptr ? maps->GetAreaCtrl(mapIndex) : nullptr;
    return area != nullptr ? area->GetRecord() : nullptr;
}

void SetHitGroupBrightness(zk_int32 mapIndex, zk_int32 group, zk_int32 mode) {
    // Other modes are dropped before the walk, so no component sees them.
    if (mode != 0 && mode != 1) return;
    MapAreaRecordDetail::ForEachHit<MapHitBrightnessComponent>(
        mapIndex, group, [&](MapHitBrightnessComponent& component) { component.SetMode(mode); });
}

void SetHitGroupPhysics(zk_int32 mapIndex, zk_int32 group, bool on) {
    MapAreaRecordDetail::ForEachHit<MapHitPhysicsComponent>(
        mapIndex, group, [&](MapHitPhysicsComponent& component) { component.SetEnabled(on); });
}

void SetHitGroupMaterialSlot(zk_int32 mapIndex, zk_int32 group, zk_int32 slot, zk_int32 value) {
    using Slots = MapHitMaterialSlotComponent;
    // Both numbers are checked once here, before the walk; a bad slot or value changes no hit at
    // all.
    if (!Slots::IsSlotId(slot) || value < 0 || value >= Slots::kVariantCount) return;
    MapAreaRecordDetail::ForEachHit<Slots>(mapIndex, group,
                                           [&](Slots& component) { component.SetSlotVariant(slot, value); });
}

void SetPartGroupOn(zk_int32 mapIndex, zk_int32 group, bool on) {
    MapAreaRecord* record = GetAreaRecord(mapIndex);
    // The record is fetched again before i moves on, so the size test always reads a current
    // record or stops at null. Entities without a data owner are passed over.
    for (zk_size_t i = 0; record != nullptr && i < record->partGroups.size(); record = GetAreaRecord(mapIndex), ++i) {
        const auto member = record->partGroups[i];
        // The group's models are shown or hidden, and the item packs of their item drops and
        // treasure boxes with them.
        MapModelComponent* owner = member.first == group ? GetEntityDataOwner(member.second) : nullptr;
        if (owner != nullptr) owner->SetVisible(on);
    }
}

// The light commands take the record itself, and a null record or one without lights makes them do
// nothing, so the result of GetAreaRecord can be passed on unchecked.
void SetAreaLight(MapAreaRecord* record, zk_int32 id, bool on) {
    if (MapAreaLightCtrl* lights = MapAreaRecordDetail::LightsOf(record)) lights->SetLightOn(id, on);
}

void FadeAreaLightIn(MapAreaRecord* record, zk_int32 id, zk_float32 time) {
    if (MapAreaLightCtrl* lights = MapAreaRecordDetail::LightsOf(record)) lights->FadeLightIn(id, time);
}

void FadeAreaLightOut(MapAreaRecord* record, zk_int32 id, zk_float32 time) {
    if (MapAreaLightCtrl* lights = MapAreaRecordDetail::LightsOf(record)) lights->FadeLightOut(id, time);
}

// Setting turns flags 5 into 7 and clearing turns 7 back into 5; the other bits stay as they are.
void SetMapGroupFlag(zk_int32 slot, zk_int32 groupId) { MapAreaRecordDetail::SetGroupFlag(slot, groupId, true); }

void ClearMapGroupFlag(zk_int32 slot, zk_int32 groupId) { MapAreaRecordDetail::SetGroupFlag(slot, groupId, false); }

// Gives the two component classes their reflection names and ties each to MapEntityComponent as
// its base.
void RegisterMapAreaRecordClasses() {
    ZKRF::NameClass<MapHitBrightnessComponent>(ZKRF_NAMES("MapHitBrightnessComponent"));
    ZKRF::LinkBaseClass<MapHitBrightnessComponent, MapEntityComponent>();
    ZKRF::NameClass<MapHitMaterialSlotComponent>(ZKRF_NAMES("MapHitMaterialSlotComponent"));
    ZKRF::LinkBaseClass<MapHitMaterialSlotComponent, MapEntityComponent>();
}
