// What the event commands reach on a map object: its data owner (the model component, whose
// push-matrix mark is the owner's update mark, whose model control cross-fades and whose visible
// bit is the part-on mark), its location records, the object-extra and effect-slot switches and
// the effect-slot component's slot controller, the reaction component's touch, placement,
// durability, reset and rider operations, and the door component's block and state. Each finds
// its component on the entity (O(components)) and does nothing without it. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class GameEntity;
class MapEntity;
class MapModelComponent;
class MapObjItemDropComponent;
class MapObjTreasureBoxComponent;
class SfxSlotCtrl;

// The 16-byte record of the hit group an entity stands in: its draw-group mask.
struct MapEntityHitGroupRecord {
    zk_uint32 words[4] = {0, 0, 0, 0};
};
// Where an entity lies: its map and block.
struct MapEntityLocationRecord {
    zk_int32 mapId = -1;
    zk_uint16 blockSlot = 0;
};

// The entity's data owner: its model component (null for null or an entity without one).
MapModelComponent* GetEntityDataOwner(const GameEntity* entity);
MapObjPhysicsComponent* FindMapObjPhysicsComponent(const GameEntity* entity);
// The entity's item-drop or treasure-box component (a server-event box is a treasure box).
MapObjItemDropComponent* FindMapObjItemDropComponent(const GameEntity* entity);
MapObjTreasureBoxComponent* FindMapObjTreasureBoxComponent(const GameEntity* entity);

// Switch 1 is the object-extra component's enable reason 1; other switches do nothing.
void SetExtraComponentFlag(GameEntity* entity, zk_int32 which, bool on);
// The effect-slot component's on bit (bit 1); a change shows or hides every effect of its slots.
void SetSfxSlotsOn(GameEntity* entity, bool on);
// The reaction component's touch control reacts, or the object goes back to its initial placement;
// nothing without the part they need. The reaction component holds no reaction target, so the
// target request reaches nothing.
void TriggerObjTouch(GameEntity* entity);
void RequestObjReactionTarget(GameEntity* entity);
void ResetObjPlacement(GameEntity* entity);
// The item-drop component's pack lies under the moved entity again.
void ItemDropFollow(GameEntity* entity);
// The item-drop and treasure-box components each place their lot when they hold no live pack, or
// drop theirs (mark 1: at once).
void SpawnEntityItemPacks(GameEntity* entity);
void WithdrawEntityItemPacks(GameEntity* entity, zk_int32 mark);
// The pack of the item-drop component, else of the treasure-box component, is dropped.
void WithdrawEntityItemPack(GameEntity* entity, zk_int32 mark);
// The owner's model control cross-fades to the light map of what the object stands on (only with
// a model control and a cube light map there).
void CrossFadeEntityModel(MapModelComponent* owner, const MapEntity* object);

MapEntityLocationRecord GetEntityLocationRecord(const MapEntity* entity);
// Stored unless unchanged; the data owner pushes the matrix again and the entity's change callback
// is called.
void SetEntityLocationRecord(MapEntity* entity, const MapEntityLocationRecord& record);
// The entity's draw-group mask (zero for null); the set gives it to the entity, which hands it to
// its model component and calls its change callback when it differs.
void GetEntityHitGroupRecord(const MapEntity* entity, MapEntityHitGroupRecord* out);
void SetEntityHitGroupRecord(MapEntity* entity, const MapEntityHitGroupRecord& record);

// The reaction component's durability: its current and maximum values (false, nothing written,
// without the component); a value stored as it is; a damage of an amount (the whole durability or
// more breaks the object); a break.
bool GetObjDurability(GameEntity* entity, zk_int32* current, zk_int32* maximum);
void SetObjDurability(GameEntity* entity, zk_int32 value);
void RequestObjDamage(GameEntity* entity, zk_int32 amount);
void RequestObjBreak(GameEntity* entity);
// The reaction component's first (0) or second (1) reset operation.
void ResetObjReaction(GameEntity* entity, zk_int32 which);
// The reaction component's four rider counts; false (all 0) without the component.
bool ReportObjRiders(GameEntity* entity, zk_int32 (&counts)[4]);
// The door component takes the six values as its lock record (location, item 1, item 2, unlock
// message, locked message, lock flag); its door-state index (-1 without a door).
void SetObjDoorBlock(GameEntity* entity, const zk_int32 (&values)[6]);
zk_int32 GetObjDoorState(const GameEntity* entity);
// The effect-slot component's slot controller, made on first use; null without the component
// (or without memory).
SfxSlotCtrl* GetMapSfxSlotCtrl(GameEntity* entity);
// Whether the effect-slot component holds effects of the slot id (false before any was made).
bool IsMapSfxSlotInUse(const GameEntity* entity, zk_int32 slotId);
