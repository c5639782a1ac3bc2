// The per-area gimmick lists an area creates at its first build step and destroys at its last
// teardown step: its statues, its fog gates and its server-event treasure boxes. Each is a part
// of the area (MapAreaPart::StatueCtrl, WhiteDoorCtrl, SvrEventTreasureBoxCtrl); the components
// find the list of their entity's area and enter it at their set-up.
//
// Contract: main thread only. The gate update is O(gates); ResetOldBoxes O(boxes); the statue
// update O(signs * locations + statues).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Gimmick/MapGimmickListCtrl.h"
#include "Title/Source/Game/Map/Gimmick/MapObjStatueComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjSvrEventTreasureBoxComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjWhiteDoorComponent.h"

class MapEntity;

class MapAreaStatueCtrl : public MapGimmickListCtrl<MapObjStatueComponent, &MapObjStatueComponent::nextStatue>,
                          public MapAreaComponent {
public:
    // The event system's common parameter that bounds how far from its sign a statue may stand.
    static constexpr zk_int32 kMaxDistanceParam = 12;

    explicit MapAreaStatueCtrl(MapAreaCtrl* area = nullptr) : m_area(area) {}
    // The player's floor changed from the previous to the current entity: the area's statue
    // signs go to the free statue locations in view.
    void Update(MapEntity* previous, MapEntity* current);
    void OnFloorChanged(MapEntity* previous, MapEntity* floor) override { Update(previous, floor); }
    MapAreaCtrl* GetArea() const { return m_area; }

private:
    MapAreaCtrl* m_area;
};

class MapAreaWhiteDoorCtrl : public MapGimmickListCtrl<MapObjWhiteDoorComponent, &MapObjWhiteDoorComponent::nextGate>,
                             public MapAreaComponent {
public:
    // The set-up step count from which the gates run (the area's map objects exist).
    static constexpr zk_int8 kFirstRunningStep = 12;

    explicit MapAreaWhiteDoorCtrl(MapAreaCtrl* area = nullptr) : m_area(area) {}
    // Every frame: once the area has reached the running step, every gate's pass update.
    void Update(zk_float32 frame, zk_int32 pass) override;
    MapAreaCtrl* GetArea() const { return m_area; }

private:
    MapAreaCtrl* m_area;
};

class MapAreaSvrEventTreasureBoxCtrl
    : public MapGimmickListCtrl<MapObjSvrEventTreasureBoxComponent, &MapObjSvrEventTreasureBoxComponent::nextBox>,
      public MapAreaComponent {
public:
    explicit MapAreaSvrEventTreasureBoxCtrl(MapAreaCtrl* area = nullptr) : m_area(area) {}
    // Set-up step 12: every listed box stamped below the server's current event number is reset.
    // True.
    bool ResetOldBoxes();
    MapAreaCtrl* GetArea() const { return m_area; }

private:
    MapAreaCtrl* m_area;
};

// The area's lists (null without the area or the list).
MapAreaStatueCtrl* FindAreaStatueCtrl(const MapAreaCtrl* area);
MapAreaWhiteDoorCtrl* FindAreaWhiteDoorCtrl(const MapAreaCtrl* area);
MapAreaSvrEventTreasureBoxCtrl* FindAreaSvrEventTreasureBoxCtrl(const MapAreaCtrl* area);
