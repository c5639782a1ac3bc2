// What the event script commands switch in a built map area: the map hits of each hit group (the
// collision group word of their part records) with their brightness, physics and material-slot
// components, the map objects of each part group (their object group), the area's light control,
// and the group table of the area's slot. An area hands its record over once its last build step
// is done and takes it back as its teardown begins, before any of its parts goes, so a command
// never reaches the parts of an area that is going. The commands find the record through the map
// manager's area of the map index each time they run. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MapAreaLightCtrl;
class MapEntity;
struct MapAreaCtrl;

struct MapGroupTableEntry {
    zk_int32 groupId = 0;
    zk_uint8 flags = 0;
};

struct MapAreaRecord {
    // Fills the record from the built area's light control, map-hit table and entity table, and
    // marks it handed over.
    void Collect(const MapAreaCtrl& area);
    // Empties the record; no command finds it until the next Collect.
    void Clear();

    bool handed = false;
    // The area's lights, the map hits by hit group id and the map objects by part group id (not
    // owned: the area's parts own them).
    MapAreaLightCtrl* lights = nullptr;
    std::vector<std::pair<zk_int32, MapEntity*>> hitGroups;
    std::vector<std::pair<zk_int32, MapEntity*>> partGroups;
    std::vector<MapGroupTableEntry> groupTable;
};

inline constexpr zk_int32 kMapAreaRecordCount = 42;
// The record the area of the map index 0-41 handed over through the game's map manager; null
// outside, without a map manager or area there, or while the area holds none.
MapAreaRecord* GetAreaRecord(zk_int32 mapIndex);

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

void RegisterMapAreaRecordClasses();
