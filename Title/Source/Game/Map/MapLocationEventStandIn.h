// Stand-in for: general map locations
// The operations event scripts call on the map's general locations: disable zones,
// wind sources, navigation marks and costs, blood messages and bullets. Each keeps what it did in
// the fields of the location's kind class. Delete when the location kinds carry their own
// operations. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MapGeneralLocation;
class GameEntity;
class MapWindManager;

// The point types whose location classes the commands ask for (a blood-message location also
// stands for the advice messages that derive from it).
enum class MapLocationClass : zk_int32 {
    kBloodMsgDisable,
    kDamage,
    kWind,
    kNavimesh,
    kBright,
    kBloodMsg,
    kBullet,
};
// Whether the location's class is or derives from the class; false for null.
bool IsMapLocationOf(const MapGeneralLocation* location, MapLocationClass cls);

// What a wind source is given: the integer strength, five floats (p3, p4, p5, p6, p7) and a
// five-bit mask.
struct MapWindSourceRecord {
    zk_int32 strength = 0;
    zk_float32 values[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint32 mask = 0;
};

// A change of the active mark registers the zone with the sign manager, or removes it.
void SetBloodMsgDisableActive(MapGeneralLocation* location, bool on);
// Any source held goes back to the wind system first; without a wind system no new one is taken.
void SetWindSource(MapGeneralLocation* location, MapWindManager* winds, const MapWindSourceRecord& record);
void ClearWindSource(MapGeneralLocation* location, MapWindManager* winds);
void SetNaviNodeMark(MapGeneralLocation* location, zk_uint32 mask);
void ClearNaviNodeMark(MapGeneralLocation* location, zk_uint32 mask);
void SetNaviNodeCost(MapGeneralLocation* location, zk_int32 value);
// Shown or hidden at the sign manager while registered there; the shown mark is stored.
void SetBloodMsgShown(MapGeneralLocation* location, bool shown);
// Only a bullet location fires; answers whether it did.
bool FireFromBulletLocation(MapGeneralLocation* location, zk_int32 bulletId, zk_int32 value, GameEntity* owner);
