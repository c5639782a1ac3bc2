// The map's free queries over the game manager's map manager, through which characters, events,
// enemy generators and map objects reach map entities and map data without knowing the area
// structure. Each answers its neutral value (null, -1, 0 or false) when something on its way is
// absent: no game manager, no map manager, no world, no world list, or no such area. Main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

class GameEntity;
class MapEntity;
struct HitDamageInfo;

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
// The game map manager's observer entity (the collision part the player last stood on), as a
// boss's add generator asks for it; null without a game, a map manager or a floor.
MapEntity* MapGetObserverEntity();

// The floor the player stands on is flagged: its area's AreaParam row has a non-zero first byte,
// the floor is a collision part (PARTS type 3) and its type-data byte 0x16 is 0.
bool IsObserverFloorFlagged();

// The world matrix of the entity's first dummy polygon of the id; the entity's own matrix when it
// has none; identity without an entity.
Matrix44 GetEntityDummyPolyMatrix(GameEntity* entity, zk_int32 id);

// The current material of hit-material slot 240-255 of a collision entity (0 without a slot
// table), else the slot itself.
zk_int32 GetHitMaterialSlot(const MapEntity* entity, zk_int32 slot);

// What the areas' collision entities, map pieces and multiplayer zone controls and the event
// manager's weighted flags take and answer. Collision groups are those of the loaded area's
// collision builder; no area holds map pieces with group values or a zone control yet and the
// event manager keeps no weighted flags, so those setters change nothing and those queries answer
// 0 or false.
// Every map piece of the area's group takes the value.
void ApplyToPieceGroup(zk_int32 mapId, zk_int32 group, zk_int32 value);
// Every collision entity of the area's group takes the value (0-1: its brightness mode), the
// material of slot 240-255 (value 0-3) or the physics value (which no collision keeps yet).
void SetHitGroupValue(zk_int32 mapId, zk_int32 group, zk_int32 value);
void SetHitMaterialSlot(zk_int32 mapId, zk_int32 group, zk_int32 slot, zk_int32 value);
void SetHitPhysicsValue(zk_int32 mapId, zk_int32 group, zk_int32 value);
// The weight a bonfire row (its zone id and zone weight) adds to, takes from or reads of its zone
// in the area of a world index or of a map id.
void AddZoneWeight(const void* bonfireRow, zk_int32 areaIndex);
void RemoveZoneWeight(const void* bonfireRow, zk_int32 areaIndex);
void RemoveEventZoneWeight(const void* bonfireRow, zk_int32 areaIndex);
zk_float32 GetZoneWeight(const void* bonfireRow, zk_int32 mapId);
// Over the weighted flags of a key: whether one is unset, the sum of the unset ones' weights, and
// the set ones' weights added to every area's zone control.
bool HasUnsetBonfireFlag(zk_int32 key);
zk_float32 SumUnsetBonfireWeights(zk_int32 key);
void ApplySetBonfireWeights(zk_int32 key);

// Tells the AI of the noise a hit on the map makes. The hit is described as the hit effects
// describe any hit: the damage row (its effect row and effect kind), its control row (the attack
// kind, signed byte 0), the struck surface's two values as the first and second material, the flag
// byte as the material variant and the kind (1-44) as the sound kind. Each AI sound id the effect
// tables give for it is posted on the AI manager's sound board by the character of the hit's
// owner handle, at the contact (the hit volume's position when the contact has none), with the
// range. Nothing for kinds outside 1-44, a missing damage row, or without an AI manager.
void DispatchMapHitSound(const void* damageRow, const void* controlRow, const HitDamageInfo& hit, zk_int32 kind,
                         zk_int32 firstValue, zk_int32 secondValue, zk_uint8 flag, zk_float32 range);
