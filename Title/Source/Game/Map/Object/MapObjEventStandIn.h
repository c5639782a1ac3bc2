// Stand-in for: map — map-object components
// The map-object components and operations the event script commands reach: the entity's data owner (its update and part-on marks, model
// cross-fades and hit-group record), the object-extra and effect-slot switches and the effect-slot component's slot controller, the
// reaction component's touch, target, placement, durability, reset and rider operations, the
// door component's block and state, and the entity's location records. Each keeps what it was told in public fields.
// Delete when the map-object components land. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class MapEntity;
struct IblCubeRecord;
class MapObjItemDropComponent;
class MapObjTreasureBoxComponent;
class SfxSlotCtrl;

// The 16-byte record of the hit group an entity stands in.
struct MapEntityHitGroupRecord {
    zk_uint32 words[4] = {0, 0, 0, 0};
};
// Where an entity lies: its map and block.
struct MapEntityLocationRecord {
    zk_int32 mapId = -1;
    zk_uint16 blockSlot = 0;
};

// The entity's data owner: its one-byte update mark, its part-on mark, its model control (present
// or not, with the group entries it cross-faded to), its hit-group record and how often it was
// told of a new location.
class MapEntityDataOwner : public MapEntityComponent {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    zk_uint8 updateMark = 0;
    zk_uint8 partOn = 1;
    bool hasModelCtrl = false;
    std::vector<const IblCubeRecord*> crossFades;
    MapEntityHitGroupRecord hitGroup;
    zk_int32 locationNotices = 0;
};

MapEntityDataOwner* GetEntityDataOwner(const GameEntity* entity);
MapObjPhysicsComponent* FindMapObjPhysicsComponent(const GameEntity* entity);
// The entity's item-drop or treasure-box component (a server-event box is a treasure box).
MapObjItemDropComponent* FindMapObjItemDropComponent(const GameEntity* entity);
MapObjTreasureBoxComponent* FindMapObjTreasureBoxComponent(const GameEntity* entity);

// Switch 1 is the object-extra component's enable reason 1; other switches do nothing.
void SetExtraComponentFlag(GameEntity* entity, zk_int32 which, bool on);
// The effect-slot component's on bit (bit 1); a change shows or hides every effect of its slots.
void SetSfxSlotsOn(GameEntity* entity, bool on);
// The reaction component's touch control reacts, its target request byte is raised, or the object
// goes back to its initial placement; nothing without the part they need.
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
// The model control cross-fades to the light map's environment (only with a model control).
void CrossFadeEntityModel(MapEntityDataOwner* owner, const IblCubeRecord* environment);

MapEntityLocationRecord GetEntityLocationRecord(const MapEntity* entity);
// Stored unless unchanged; the data owner is told.
void SetEntityLocationRecord(MapEntity* entity, const MapEntityLocationRecord& record);
// Zero without a data owner; the set does nothing without one.
void GetEntityHitGroupRecord(const MapEntity* entity, MapEntityHitGroupRecord* out);
void SetEntityHitGroupRecord(MapEntity* entity, const MapEntityHitGroupRecord& record);

// The reaction component's durability: its current and maximum values (false, nothing written,
// without the component); a value stored as it is; a damage request of an amount; a break
// request. The requests are kept for the reaction to act on.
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

// Names the components' runtime classes; called with the map components' registration.
void RegisterMapObjEventStandIns();
