// Where and how a play enters the map: the record the game manager copies whole when a play is
// started, reloaded or placed.
//
// Contract: plain data. For placement kinds 3 and 4 the first position word holds the point id
// instead of a coordinate (GetPointId / SetPointId). IsValid asks the map manager, so it answers
// differently as areas load and unload.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/MapWorldHooks.h"

class MapManager;

// The map of the game's default entry, "m10_02_00_00".
inline constexpr zk_int32 kDefaultEntryMapId = MapWorldHooks::MakeMapId(10, 2, 0, 0);

struct MapEntryRequest {
    // 0 given position and rotation; 1 the same relative to the area's origin; 2 the area's
    // default start point; 3 an event point by id; 4 a phantom location by id.
    zk_int32 placementKind = 0;
    zk_int32 transitionType = 0;
    zk_int32 mapId = -1;
    // -1 means 2.
    zk_int32 cameraMode = -1;
    zk_int32 cutSceneId = 0;
    zk_uint8 areaByte = 0;
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 rotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    // The game's default entry: (2, 0, kDefaultEntryMapId, -1, 0, 3); the position and
    // rotation are left as they are.
    void SetDefault();
    // True when the map id is not -1 and the map manager has a loaded area with that id: the
    // game manager's map manager, or the one given (false without one).
    bool IsValid() const;
    bool IsValid(const MapManager* mapManager) const;

    // A warp to a given place of a map: kind 0 with the position and, as the rotation, the turn
    // about the vertical axis by yaw (radians from +Z toward +X), the reason and load mode 3.
    static MapEntryRequest MakePlacedWarp(zk_int32 mapId, const zk_float32 (&position)[3], zk_float32 yaw,
                                          zk_int32 reason);

    zk_int32 GetPointId() const;
    void SetPointId(zk_int32 id);
};
