// The map's free queries over the game manager's map manager, through which characters, events,
// enemy generators and map objects reach map entities and map data without knowing the area
// structure. Each answers its neutral value (null, -1, 0 or false) when something on its way is
// absent: no game manager, no map manager, no world, no world list, or no such area. Main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

class GameEntity;
class MapEntity;

// The world-list index of the map of a decimal id (AA*1000000 + BB*10000 + CC*100 + DD), -1 when
// the list lacks it; the map id at a world-list index, -1 outside the list.
zk_int32 FindAreaIndexByDecimal(zk_int32 decimalMapId);
zk_int32 GetWorldListMapId(zk_int32 index);

// In the loaded area of the map id, the first map object whose layout name equals the name without
// case. Only object names, which start with a lower-case o, are looked up: any other name (an
// upper-case O too) answers null.
MapEntity* FindMapEntityByName(zk_int32 mapId, const zk_wchar* name);
// In the loaded area of the map id, the first map object whose object type data (word 0 of a
// PARTS type 1 entry) equals the id; parts of other types count as 0.
MapEntity* FindEventEntityByLocalId(zk_int32 mapId, zk_int32 id);

// The floor the player stands on is flagged: its area's AreaParam row has a non-zero first byte,
// the floor is a collision part (PARTS type 3) and its type-data byte 0x16 is 0.
bool IsObserverFloorFlagged();

// The world matrix of the entity's first dummy polygon of the id; the entity's own matrix when it
// has none; identity without an entity.
Matrix44 GetEntityDummyPolyMatrix(GameEntity* entity, zk_int32 id);

// The current material of hit-material slot 240-255 of a collision entity, else the slot itself.
// No collision entity keeps a material-slot table yet: slots 240-255 answer 0.
zk_int32 GetHitMaterialSlot(const MapEntity* entity, zk_int32 slot);
