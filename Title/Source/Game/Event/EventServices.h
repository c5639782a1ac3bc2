// The event system as the rest of the game reaches it: free functions that find the event
// manager through the game manager and forward to its sub-managers, and the small routines that
// lie with the event system (the checks behind the player's event actions, matrix copies, a
// probability roll, a vector erase, the event equipment of generated characters).
//
// Every function answers neutrally (false, 0 or null) when the game manager, the event manager,
// the sub-manager, the map manager or the object looked up is missing; nothing is reported. Main
// thread only; each is O(1) but for the look-ups it forwards to.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
class EventBonfireManager;
class EventManager;
class EventTaskCtrl;
class GameEntity;
class GameEntityHandle;
class MapEntity;
struct Matrix44;
struct Vector4;

// The game manager's event manager, or null.
EventManager* GetEventManagerOfGame();
// Online play is set up and the game manager reports that the world was entered as a guest.
bool IsEventGuest();

// ---- Flags, values and points
// False for id 0 (the manager is not asked).
bool GetEventFlag(zk_uint32 flagId);
// The flag manager's guest filter, set and send to peers; false for id 0.
bool SetEventFlag(zk_uint32 flagId, bool value);
// The global event value; 0 without a global value control.
zk_int32 GetEventValue(zk_int32 index);
// Each answers whether the value changed; a change goes to the peers.
bool SetEventValue(zk_int32 index, zk_int32 value);
bool AddEventValue(zk_int32 index, zk_int32 delta);
// The event location of the map: its world matrix, or whether the entity is inside it.
bool GetEventPointTransform(Matrix44* out, zk_int32 mapId, zk_int32 locationId);
bool IsInEventPoint(GameEntity* entity, zk_int32 mapId, zk_int32 locationId);
// A location of the map's appearance-point set for the session kind: its world matrix, the
// position set down on the ground below it (kept when the probe finds none).
bool GetEventPointSpawn(Matrix44* out, zk_int32 mapId, zk_int32 setId, zk_int32 sessionKind);
// nameId / 100, or the swap row's second word while the row's flag (its first word) is unset.
zk_int32 SwapNpcName(zk_int32 nameId);

// ---- Tasks, guides, warps and notifications
// State 1 (stopped) or 5 (stop requested).
bool IsTaskEndedState(const EventTaskCtrl* task);
bool IsTaskEnded(zk_int32 mapIndex, zk_int32 taskId);
// True when the task exists (it is asked to restart).
bool RestartTask(zk_int32 mapIndex, zk_int32 taskId);
bool IsKeyGuideHeld();
// The warp request takes the warp with reason 5: to a bonfire of the bonfire table, to an event
// point of a map, or back where the map entry says.
bool RequestBonfireWarp(zk_int32 bonfireId);
bool RequestPointWarp(zk_int32 mapId, zk_int32 pointId);
bool RequestReturnWarp();
// The entity becomes the talk manager's current partner; false for an entity without a handle.
bool SetTalkPartner(GameEntity* entity);
// Only for the local player: false when the object's state-act entity refuses the player, else
// the pair (player, object) is a search notice of this frame.
bool NotifyPlayerAction(GameEntity* object, GameEntity* actor);

// ---- The attack-hit manager's registrations: (id, map index + 2, keep mark, value)
bool AddPersistentHitRegistration(zk_int32 mapIndex, zk_int32 value, zk_int32 id);
bool AddAreaHitRegistration(zk_int32 mapIndex, zk_int32 value, zk_int32 id);
// Every record of the map that does not persist, when the attack-hit manager and the enemy
// generator manager exist.
void RemoveAreaHitRegistrations(zk_int32 mapIndex);

// ---- Navigation marks for the event commands: the navigation graph of the map's area sets or
// clears the mask on the listed nodes; nothing for an empty list, a mask of 0 or a map without a
// graph.
void SetNavNodeMarks(const zk_int32* ids, zk_int32 count, zk_uint32 mask, zk_int32 mapId);
void ClearNavNodeMarks(const zk_int32* ids, zk_int32 count, zk_uint32 mask, zk_int32 mapId);
// The graph's box query of the mode (a triangle kind, -1 any) around a map object: the half
// extent of its collision box (the vertical part made non-negative) about the object's position.
// The found ids are appended; true when the query ran (the object has a collision box and its
// map a graph).
bool QueryNavAroundEntity(ZKUT::PODVector<zk_int32>& result, GameEntity* entity, zk_int32 mode);

// ---- Entity classification: 2 ordinary modes 1-5, 4 modes 6-17, 32 modes 18-19, 16 an npc,
// plain or boss type otherwise; +1 the local player (+9 online while its map-match mark is clear);
// +8 online for the host's character. 0 without a character.
zk_uint8 GetEntityEventKind(GameEntity* entity);

// ---- Event actions of the character controllers: may an action of the type act on the object,
// run it, and attach the actor to the object. Type -1 does nothing.
bool CanDoEventAction(zk_int32 type, GameEntity* object, GameEntity* actor);
bool DoEventAction(zk_int32 type, GameEntity* object, GameEntity* actor);
void AttachActorToObject(zk_int32 type, GameEntity* object, GameEntity* actor);
bool IsWhiteDoorPassable(GameEntity* entity);
bool IsWhiteDoorOwnerTest(GameEntity* door, GameEntity* actor);
void SetWhiteDoorOwner(GameEntity* door, GameEntity* actor);
bool IsBonfireActorTest(GameEntity* object, GameEntity* actor);
bool IsBonfireActorTest2(GameEntity* object, GameEntity* actor);
// Bit 0x20000 of the character's status flags.
bool HasEventLock(GameEntity* entity);
// The entity's gimmick reports state-act kind 30 or 72.
bool IsGimmickKind30or72(GameEntity* entity);

// ---- Shared routines
// Nearest first by squared distance to the point; the order of equally near entities is kept.
void SortEntitiesByDistance(std::vector<GameEntity*>& entities, const Vector4& point);

struct ProbabilityRecord {
    zk_int32 chance = 0;
    zk_int32 range = 1;
    zk_int32 result = 0;
};
// Chance 0, range 1, result 0.
void ProbabilityRecordInit(ProbabilityRecord* record);
// One draw of the game's random generator: with range -1 whether the draw is below the chance,
// else whether draw % (range + 1) is; stored in the record and answered (false without a game).
bool ProbabilityRoll(ProbabilityRecord* record);
// Removes the 32-bit element at the index; nothing for an index outside the vector.
void PodVectorEraseOne(ZKUT::PODVectorBase& vector, zk_uint32 index);

// What event tasks and map objects are built with: their entries (32-bit words: nothing asks
// more of them yet), two counters, the bonfire manager, the caller's value and whether the world
// was entered as a guest.
struct EventBuildContext {
    ZKUT::PODVector<zk_uint32> entries;
    zk_uint16 counters[2] = {0, 0};
    EventBonfireManager* bonfires = nullptr;
    zk_int32 value = 0;
    bool guest = false;
};
// Empties the entries onto the allocator (storage held before is freed), counters 0, the game's
// bonfire manager (null without an event manager).
void EventBuildContextInit(EventBuildContext* context, ZKKR::ZKAllocator* allocator, zk_int32 value);

// The event-system slot table: global event values 240-243 dress equipment slots 6-9, each with
// its default item where its value is not above 0.
struct EventEquipmentSlot {
    zk_int32 valueIndex;
    zk_int32 slot;
    zk_int32 defaultItem;
};
inline constexpr zk_int32 kEventEquipmentSlotCount = 4;
const EventEquipmentSlot& GetEventEquipmentSlot(zk_int32 index);
// out = in; then, when any of global values 240-243 is above 0, slot 6 + k holds the value (or
// the default item 11001100 + k when it is not above 0), one of it, durability -1.
void ApplyEventEquipment(EquipSetEntry (&out)[kEquipSlotCount], const EquipSetEntry (&in)[kEquipSlotCount]);

// The item-get window of the front end: closed without a front end or while it does not show.
bool IsItemWindowClosed();
void CloseItemWindow();

// ---- The area event values as map objects and scripts reach them (the item-drop watcher among
// them), and the map-entity look-ups of the death spots.
// Row 0-41 with values bound and column 1 to count - 1; 0 / nothing otherwise (column 0 is never
// addressed). A change goes to the peers.
zk_int32 GetAreaValue(zk_int32 row, zk_int32 column);
void SetAreaValue(zk_int32 row, zk_int32 column, zk_int32 value);
// The entity's event id when its location record is of kind 1; 0 otherwise and for null.
zk_int32 MapEntityEventId(const MapEntity* entity);
// A kind-1 handle's map entity or a kind-7 handle's map hit; null for other kinds.
MapEntity* ResolveMapEntityOrHit(const GameEntityHandle& handle);
