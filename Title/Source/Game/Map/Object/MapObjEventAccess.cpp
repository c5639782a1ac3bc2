/*
 * Free functions look up a component on the given entity and pass one request or query to it,
 * holding no state of their own between calls. Lookups happen anew on each call, so a component
 * that is missing turns the request into a no-op and a query into a null, -1, false or zero
 * answer. Setting, damaging and breaking an object all end in the reaction component's
 * SetDurability, while location and draw-group records are read from and written to the map entity
 * itself. Item packs are reached through the two finders for item-drop and treasure-box
 * components.
 */
#include "Title/Source/Game/Map/Object/MapObjEventAccess.h"

#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDoorComponent.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjTreasureBoxComponent.h"

#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Environment/MapStandingGroup.h"
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Object/MapSfxSlotComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"

MapModelComponent* GetEntityDataOwner(const GameEntity* entity) {
    const MapEntity* map = MapEntity::CastFrom(entity);
    // An entity that the cast does not recognise as a map entity has no data owner, so callers
    // need just one null test for both cases.
    if (map == nullptr) return nullptr;
    // An entity set up by the factory has its cache; one put together by hand is searched.
    return map->GetComponentCache() != nullptr ? GetMapModelComponent(map) : map->FindComponent<MapModelComponent>();
}
// Like the two finders below, takes a null entity and returns null for it, which lets callers pass
// an entity on untested and check only the result.
MapObjPhysicsComponent* FindMapObjPhysicsComponent(const GameEntity* entity) {
    return entity != nullptr ? entity->FindComponent<MapObjPhysicsComponent>() : nullptr;
}
MapObjItemDropComponent* FindMapObjItemDropComponent(const GameEntity* entity) {
    return entity != nullptr ? entity->FindComponent<MapObjItemDropComponent>() : nullptr;
}
MapObjTreasureBoxComponent* FindMapObjTreasureBoxComponent(const GameEntity* entity) {
    return entity != nullptr ? entity->FindComponent<MapObjTreasureBoxComponent>() : nullptr;
}

void SetExtraComponentFlag(GameEntity* entity, zk_int32 which, bool on) {
    MapObjExtraComponent* extra = entity != nullptr ? entity->FindComponent<MapObjExtraComponent>() : nullptr;
    if (extra == nullptr || which != 1) return;
    extra->SetEnable(1, on);
}

void SetSfxSlotsOn(GameEntity* entity, bool on) {
    MapSfxSlotComponent* slots = entity != nullptr ? entity->FindComponent<MapSfxSlotComponent>() : nullptr;
    // The current state is compared first, so repeating the same request does not reach
    // SetEffectsActive again.
    if (slots != nullptr && slots->AreEffectsActive() != on) slots->SetEffectsActive(on);
}

void TriggerObjTouch(GameEntity* entity) {
    if (MapObjReactionComponent* reaction = GetMapObjReactionComponent(entity)) reaction->Touch();
}

void RequestObjReactionTarget(GameEntity* entity) {
    // The reaction component holds no reaction target, so there is nothing to raise.
    (void)entity;
}

void ResetObjPlacement(GameEntity* entity) {
    if (MapObjReactionComponent* reaction = GetMapObjReactionComponent(entity)) reaction->ResetObject();
}

void ItemDropFollow(GameEntity* entity) {
    if (MapObjItemDropComponent* drop = FindMapObjItemDropComponent(entity)) drop->Reposition();
}

void SpawnEntityItemPacks(GameEntity* entity) {
    MapObjItemDropComponent* drop = FindMapObjItemDropComponent(entity);
    // The live-pack test keeps a repeated call from placing a second lot while the first still
    // exists. The box below is tested separately, so an entity with both components can get both
    // packs.
    if (drop != nullptr && !drop->GetPack().IsAlive()) drop->RespawnLot();
    MapObjTreasureBoxComponent* box = FindMapObjTreasureBoxComponent(entity);
    if (box != nullptr && !box->GetPack().IsAlive()) box->SpawnItemLot();
}

// Drops the packs of both components. Any nonzero mark counts as true, not just 1.
void WithdrawEntityItemPacks(GameEntity* entity, zk_int32 mark) {
    if (MapObjItemDropComponent* drop = FindMapObjItemDropComponent(entity)) drop->DropPack(mark != 0);
    if (MapObjTreasureBoxComponent* box = FindMapObjTreasureBoxComponent(entity)) box->DropPack(mark != 0);
}

// The choice depends on which component exists, not on which holds a pack: with an item-drop
// component present the treasure box is left alone, even if the item-drop component has nothing to
// drop.
void WithdrawEntityItemPack(GameEntity* entity, zk_int32 mark) {
    if (MapObjItemDropComponent* drop = FindMapObjItemDropComponent(entity))
        drop->DropPack(mark != 0);
    else if (MapObjTreasureBoxComponent* box = FindMapObjTreasureBoxComponent(entity))
        box->DropPack(mark != 0);
}

void CrossFadeEntityModel(MapModelComponent* owner, const MapEntity* object) {
    MapFlverModelCtrl* model = owner != nullptr ? owner->GetModel() : nullptr;
    if (model == nullptr) return;
    if (const IblCubeRecord* environment = GetStandingGroupEnvironment(object)) model->CrossFadeTo(environment);
}

MapEntityLocationRecord GetEntityLocationRecord(const MapEntity* entity) {
    // The record's defaults (map -1, block 0) are the answer for a null entity.
    MapEntityLocationRecord record;
    if (entity == nullptr) return record;
    entity->GetMapId(&record.mapId);
    record.blockSlot = entity->GetBlockSlot();
    return record;
}

void SetEntityLocationRecord(MapEntity* entity, const MapEntityLocationRecord& record) {
    if (entity == nullptr) return;
    const MapEntityLocationRecord old = GetEntityLocationRecord(entity);
    // Both fields must match to skip the update: the same map with block 3 changed to 4 still goes
    // through.
    if (old.mapId == record.mapId && old.blockSlot == record.blockSlot) return;
    entity->SetMapId(record.mapId);
    entity->SetBlockSlot(record.blockSlot);
    if (MapModelComponent* owner = GetEntityDataOwner(entity)) owner->SetWorldMatrixDirty();
    // Called after map and block are both stored and the matrix is marked, so whoever reads the
    // entity from the callback finds the complete new location.
    entity->CallChangeCallback();
}

void GetEntityHitGroupRecord(const MapEntity* entity, MapEntityHitGroupRecord* out) {
    if (out == nullptr) return;
    *out = MapEntityHitGroupRecord();
    // The output was cleared before this test, so a null entity yields four zero words instead of
    // whatever the caller had there.
    if (entity == nullptr) return;
    for (int i = 0; i < 4; ++i) out->words[i] = entity->GetDrawMask().words[i];
}

void SetEntityHitGroupRecord(MapEntity* entity, const MapEntityHitGroupRecord& record) {
    if (entity == nullptr) return;
    MapGroupMask mask;
    for (int i = 0; i < 4; ++i) mask.words[i] = record.words[i];
    // Handed over once with all four words filled, so the entity is not given a half-changed mask.
    entity->SetDrawMask(mask);
}

// Either output may be null when the caller wants just one value; with both null the call only
// tells whether there is a reaction component.
bool GetObjDurability(GameEntity* entity, zk_int32* current, zk_int32* maximum) {
    const MapObjReactionComponent* reaction = GetMapObjReactionComponent(entity);
    if (reaction == nullptr) return false;
    if (current != nullptr) *current = reaction->GetStatus().currentDurability;
    if (maximum != nullptr) *maximum = reaction->GetStatus().maxDurability;
    return true;
}

void SetObjDurability(GameEntity* entity, zk_int32 value) {
    // Durability travels as a float, which holds whole numbers exactly up to 16777216; 16777217
    // would arrive as 16777216.
    if (MapObjReactionComponent* reaction = GetMapObjReactionComponent(entity))
        reaction->SetDurability(static_cast<zk_float32>(value), 0);
}

void RequestObjDamage(GameEntity* entity, zk_int32 amount) {
    MapObjReactionComponent* reaction = GetMapObjReactionComponent(entity);
    // Zero and negative amounts are dropped here, since subtracting a negative amount would raise
    // the durability.
    if (reaction == nullptr || amount <= 0) return;
    // Subtracted in 64 bits so that a durability already below zero minus a very large amount
    // cannot overflow. With durability 100, an amount of 30 stores 70, while 150 gives -50 and is
    // stored as 0.
    const zk_int64 left = static_cast<zk_int64>(reaction->GetStatus().currentDurability) - amount;
    // A damage of the whole durability or more breaks the object.
    reaction->SetDurability(left > 0 ? static_cast<zk_float32>(left) : 0.0f, 0);
}

void RequestObjBreak(GameEntity* entity) {
    if (MapObjReactionComponent* reaction = GetMapObjReactionComponent(entity)) reaction->SetDurability(0.0f, 0);
}

// Values other than 0 and 1 do nothing. Value 0 makes the same call as ResetObjPlacement.
void ResetObjReaction(GameEntity* entity, zk_int32 which) {
    MapObjReactionComponent* reaction = GetMapObjReactionComponent(entity);
    if (reaction == nullptr) return;
    if (which == 0) reaction->ResetObject();
    if (which == 1) reaction->ResetDurability();
}

bool ReportObjRiders(GameEntity* entity, zk_int32 (&counts)[4]) {
    const MapObjReactionComponent* reaction = GetMapObjReactionComponent(entity);
    // Zeroed up front because the counts below are written even when there is no reaction
    // component.
    zk_int32 riders[5] = {0, 0, 0, 0, 0};
    if (reaction != nullptr) reaction->GetSupportInfo(riders);
    // The local host, the typed players, the other players, and every other character.
    counts[0] = riders[0];
    counts[1] = riders[1];
    counts[2] = riders[2];
    // Folds five rider counts into four without losing anyone: riders 1, 2, 0, 3, 1 are reported
    // as 1, 2, 0, 4.
    counts[3] = riders[3] + riders[4];
    return reaction != nullptr;
}

void SetObjDoorBlock(GameEntity* entity, const zk_int32 (&values)[6]) {
    MapObjDoorComponent* door = entity != nullptr ? entity->FindComponent<MapObjDoorComponent>() : nullptr;
    if (door == nullptr) return;
    MapObjDoorComponent::LockRecord lock;
    // The position in the array decides the meaning. All six values share one type, so the
    // compiler would not notice two of them being swapped here or at the caller.
    lock.locationId = values[0];
    lock.requiredItem1 = values[1];
    lock.requiredItem2 = values[2];
    lock.unlockMessageId = values[3];
    lock.lockedMessageId = values[4];
    lock.lockFlagId = values[5];
    door->SetLockRecord(lock);
}

zk_int32 GetObjDoorState(const GameEntity* entity) {
    MapObjDoorComponent* door = entity != nullptr ? entity->FindComponent<MapObjDoorComponent>() : nullptr;
    // -1 stands for no door, so test for it before using the result as an index.
    return door != nullptr ? door->GetDoorStateIndex() : -1;
}

SfxSlotCtrl* GetMapSfxSlotCtrl(GameEntity* entity) {
    MapSfxSlotComponent* slots = entity != nullptr ? entity->FindComponent<MapSfxSlotComponent>() : nullptr;
    // Points at the controller the component gives access to; the caller does not own it and must
    // not delete it.
    return slots != nullptr ? &slots->GetSlots() : nullptr;
}

bool IsMapSfxSlotInUse(const GameEntity* entity, zk_int32 slotId) {
    const MapSfxSlotComponent* slots = entity != nullptr ? entity->FindComponent<MapSfxSlotComponent>() : nullptr;
    // A handle id of -1 means that nothing is held for the slot.
    return slots != nullptr && slots->GetSlots().GetHandleId(slotId) != -1;
}
