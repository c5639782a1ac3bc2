// Stand-in for: map — area records (hit groups, part groups, group table)
// What the event script commands switch in a loaded map area: the map hits of each hit group with
// their brightness, physics and material-slot components, the entities of each part group, the
// area's light control, and the map manager's group table of the area's slot. Tests fill an area's record
// and hand it over with SetAreaRecord; the game has none yet, so the commands find nothing. Delete
// when the map areas land. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitBrightnessComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitMaterialSlotComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"

class MapAreaLightCtrl;
class MapEntity;

struct MapGroupTableEntry {
    zk_int32 groupId = 0;
    zk_uint8 flags = 0;
};

struct MapAreaRecord {
    // The area's lights, the map hits by hit group id and the entities by part group id (not owned).
    MapAreaLightCtrl* lights = nullptr;
    std::vector<std::pair<zk_int32, MapEntity*>> hitGroups;
    std::vector<std::pair<zk_int32, MapEntity*>> partGroups;
    std::vector<MapGroupTableEntry> groupTable;
};

inline constexpr zk_int32 kMapAreaRecordCount = 42;
// The record of the map index 0-41 (null outside, or while none is set); not owned.
MapAreaRecord* GetAreaRecord(zk_int32 mapIndex);
void SetAreaRecord(zk_int32 mapIndex, MapAreaRecord* record);

// Mode 0 or 1 only; slot 240-255 and value 0-3 only.
void SetHitGroupBrightness(zk_int32 mapIndex, zk_int32 group, zk_int32 mode);
void SetHitGroupPhysics(zk_int32 mapIndex, zk_int32 group, bool on);
void SetHitGroupMaterialSlot(zk_int32 mapIndex, zk_int32 group, zk_int32 slot, zk_int32 value);
// Each entity's data owner part-on mark; on a change its item-drop and treasure-box components are
// switched with it.
void SetPartGroupOn(zk_int32 mapIndex, zk_int32 group, bool on);
// Every light of the event id in the record's light control (nothing without one).
void SetAreaLight(MapAreaRecord* record, zk_int32 id, bool on);
void FadeAreaLightIn(MapAreaRecord* record, zk_int32 id, zk_float32 time);
void FadeAreaLightOut(MapAreaRecord* record, zk_int32 id, zk_float32 time);
// Bit 1 of the flag byte of every entry of the group (group 0 or a slot above 41: nothing).
void SetMapGroupFlag(zk_int32 slot, zk_int32 groupId);
void ClearMapGroupFlag(zk_int32 slot, zk_int32 groupId);

void RegisterMapAreaEventStandIns();
