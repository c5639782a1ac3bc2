/*
 * Answers event questions and carries out event requests for the rest of the game, through free
 * functions that look up the game world and its managers when called and keep no manager pointer
 * of their own. An absent event manager is met with a fallback answer or no action. An event
 * action takes two steps: CanDoEventAction accepts it, and for several types already performs its
 * effect, then DoEventAction finishes it and notifies the object's state-act component. The
 * helpers in the detail namespace hold the look-ups and component tests that both steps share.
 */
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/Map/Gimmick/MapObjWhiteDoorComponent.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorSpawning.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventNotifyManager.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Event/Talk/EventTalkManager.h"
#include "Title/Source/Game/Event/Script/EventTaskManager.h"
#include "Title/Source/Game/Event/Flag/EventValueManager.h"
#include "Title/Source/Game/Event/Scene/EventWarpRequest.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Gimmick/MapObjBonfireComponent.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphSpatial.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/Sign/SignKeyGuideCtrl.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"

namespace EventServicesDetail {

// Goes into the records of bonfire and point warps; the return warp is built without it.
constexpr zk_int32 kWarpReason = 5;
// The keep marks of the attack-hit registrations, and the kind byte's offset from the map index.
constexpr zk_uint8 kKeepPersistent = 1;
constexpr zk_uint8 kKeepArea = 0;
constexpr zk_int32 kHitKindOffset = 2;
// The ground below an appearance point: probed from 0.6 above over 5.0 down.
constexpr zk_float32 kSpawnProbeUp = 0.6f;
constexpr zk_float32 kSpawnProbeLength = 5.0f;
// The host's member id in the session's player table.
constexpr zk_int32 kHostPlayerId = 0x7F00;

// Each row ties an event value index to an equipment slot and to the item worn when that value is
// not positive. Value 242, for instance, drives slot 2 of group 6 and falls back to the bare
// armour base id plus 2.
constexpr EventEquipmentSlot kEventEquipmentSlots[kEventEquipmentSlotCount] = {
    {240, EquipSlotOfGroup6(0), kEquipBareArmourBaseId},
    {241, EquipSlotOfGroup6(1), kEquipBareArmourBaseId + 1},
    {242, EquipSlotOfGroup6(2), kEquipBareArmourBaseId + 2},
    {243, EquipSlotOfGroup6(3), kEquipBareArmourBaseId + 3},
};

// Null without a game world as well as without an event manager, so callers have a single pointer
// to test.
EventFlagManager* Flags() {
    EventManager* events = GetEventManagerOfGame();
    return events != nullptr ? events->GetFlagManager() : nullptr;
}

EventValueManager* Values() {
    EventManager* events = GetEventManagerOfGame();
    return events != nullptr ? events->GetValueManager() : nullptr;
}

// Null covers a missing manager as well as an unknown location id; callers cannot tell the two
// apart.
const MapGeneralLocation* FindLocation(zk_int32 mapId, zk_int32 locationId) {
    EventManager* events = GetEventManagerOfGame();
    const EventPointManager* points = events != nullptr ? events->GetPointManager() : nullptr;
    return points != nullptr ? points->Evaluate(mapId, locationId) : nullptr;
}

// Tasks are looked up by map id while callers hold a map index, so the map manager translates the
// index first. An index that yields -1 has no map, and no search is made.
EventTaskCtrl* FindTask(zk_int32 mapIndex, zk_int32 taskId) {
    GameWorld* game = GetGameWorld();
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    const EventTaskManager* tasks = events != nullptr ? events->GetTaskManager() : nullptr;
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (tasks == nullptr || maps == nullptr) return nullptr;
    const zk_int32 mapId = maps->GetAreaMapId(mapIndex);
    return mapId != -1 ? tasks->FindTask(mapId, taskId) : nullptr;
}

// True means that the record was handed to the warp request, not that the warp has taken place.
bool SetWarp(const EventWarpRecord& record) {
    EventManager* events = GetEventManagerOfGame();
    EventWarpRequest* warp = events != nullptr ? events->GetWarpRequest() : nullptr;
    if (warp == nullptr) return false;
    warp->SetWarp(record);
    return true;
}

bool AddHitRegistration(zk_int32 mapIndex, zk_int32 value, zk_int32 id, zk_uint8 keep) {
    // The event manager is reached through the game world, so a non-null one also proves that the
    // world exists. The next line relies on this when it uses the world without a test.
    if (GetEventManagerOfGame() == nullptr) return false;
    AttackHitManager* hits = GetGameWorld()->GetAttackHitManager();
    if (hits == nullptr) return false;
    const zk_int32 before = hits->GetDamageExclusionSize();
    // The kind byte is the map index plus 2, so map index 3 registers under kind 5.
    // RemoveAreaHitRegistrations has to build the same byte, or it would miss the entries added
    // here.
    hits->AddDamageExclusion(id, static_cast<zk_uint8>(mapIndex + kHitKindOffset), keep, value);
    // Success is judged by the size of the table: a call that adds no entry leaves it unchanged
    // and answers false.
    return hits->GetDamageExclusionSize() != before;
}

CharacterCtrl* LocalPlayer() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
}

// The map entity's gimmick and state-act entity: an entity that is a map entity with a gimmick.
bool HasGimmick(GameEntity* entity) {
    return MapEntity::CastFrom(entity) != nullptr && GetMapObjGimmickComponent(entity) != nullptr;
}

// An entity without a state-act component accepts nobody.
bool StateActAccepts(GameEntity* entity, const GameEntity* other) {
    MapObjStateActComponent* stateAct = GetMapObjStateActComponent(entity);
    return stateAct != nullptr && stateAct->AcceptsActor(other);
}

// Event action types 5 and 6 use tests 0 and 1 to start, and test 2 to finish.
bool GimmickAccepts(GameEntity* entity, zk_int32 test, const GameEntity* other) {
    return MapObjGimmickAccepts(GetMapObjGimmickComponent(entity), test, other);
}

// The action button on a sign's key-guide entity uses the sign it shows.
bool UseSignOf(GameEntity* object) {
    const SignKeyGuideEntity* sign = SignKeyGuideEntity::CastFrom(object);
    SignManager* signs = GetSignManagerOfGame();
    return sign != nullptr && signs != nullptr && signs->UseSign(sign->GetSignHandle());
}

// The end of an action on a key-guide entity: the sign it shows is still there (it was used when
// the action started).
bool SignAccepts(GameEntity* object) {
    const SignKeyGuideEntity* sign = SignKeyGuideEntity::CastFrom(object);
    const SignManager* signs = GetSignManagerOfGame();
    return sign != nullptr && signs != nullptr && signs->IsSignUsable(sign);
}

// The common start test of the map-object actions: the gimmick must exist and the state-act
// component must accept the actor.
bool MapObjectAcceptsActor(GameEntity* object, GameEntity* actor) {
    return HasGimmick(object) && StateActAccepts(object, actor);
}

// The bonfire's two actions: test 0 kindles it, test 1 rests at it.
bool BonfireAccepts(GameEntity* object, zk_int32 test, const GameEntity* actor) {
    MapObjBonfireComponent* bonfire = object != nullptr ? object->FindComponent<MapObjBonfireComponent>() : nullptr;
    if (bonfire == nullptr) return false;
    // These calls act on the bonfire itself, so a true answer means the action was taken, not
    // merely allowed. Test numbers other than 0 and 1 answer false.
    return test == 0 ? bonfire->Kindle(actor) : test == 1 && bonfire->Rest(actor);
}

MapObjWhiteDoorComponent* WhiteDoor(GameEntity* entity) {
    return entity != nullptr ? entity->FindComponent<MapObjWhiteDoorComponent>() : nullptr;
}

// The gate's ownership component takes a character actor as its owner.
void RecordWhiteDoorOwner(GameEntity* door, GameEntity* actor) {
    // The door is used without a null test, so callers must have found its white-door component
    // first. A gate without an ownership component is left as it is.
    MapObjChrOwnershipComponent* ownership = door->FindComponent<MapObjChrOwnershipComponent>();
    if (ownership != nullptr) ownership->TryAcquire(CastGameEntity<CharacterCtrlBase>(actor));
}

bool TakeItemPack(GameEntity* object, GameEntity* actor) {
    const CharacterCtrlBase* character = CharacterCtrl::CastFrom(actor);
    MapItemPackEntity* pack = MapItemPackEntity::CastFrom(object);
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (character == nullptr || pack == nullptr || maps == nullptr) return false;
    // Only the local player's character picks up packs; the same action by another character
    // answers false.
    if (ChrType::GetRole(character->GetChrType()) != kChrTypeRoleLocalPlayer) return false;
    return maps->GetItemPackSystem()->PickUp(pack->packId);
}

}  // namespace EventServicesDetail

EventManager* GetEventManagerOfGame() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

bool IsEventGuest() { return EventFlagManager::IsOnlineGuest(); }

// ---- Flags, values and points

bool GetEventFlag(zk_uint32 flagId) {
    // Id 0 stands for no flag: it reads as false without asking the flag manager, and SetEventFlag
    // refuses to write it.
    if (flagId == 0) return false;
    const EventFlagManager* flags = EventServicesDetail::Flags();
    return flags != nullptr && flags->GetFlag(flagId);
}

bool SetEventFlag(zk_uint32 flagId, bool value) {
    if (flagId == 0) return false;
    EventFlagManager* flags = EventServicesDetail::Flags();
    return flags != nullptr && flags->SetEventFlag(flagId, value);
}

zk_int32 GetEventValue(zk_int32 index) {
    const EventValueManager* values = EventServicesDetail::Values();
    // Without a value manager the answer is 0, which a caller cannot tell from a stored 0.
    return values != nullptr ? values->GetGlobalValue(index) : 0;
}

bool SetEventValue(zk_int32 index, zk_int32 value) {
    EventValueManager* values = EventServicesDetail::Values();
    return values != nullptr && values->SetGlobalValue(index, value);
}

// The value manager does the addition, so callers need not read the value, add to it and write it
// back themselves.
bool AddEventValue(zk_int32 index, zk_int32 delta) {
    EventValueManager* values = EventServicesDetail::Values();
    return values != nullptr && values->AddGlobalValue(index, delta);
}

bool GetEventPointTransform(Matrix44* out, zk_int32 mapId, zk_int32 locationId) {
    const MapGeneralLocation* location = EventServicesDetail::FindLocation(mapId, locationId);
    // The output is written only on success; on false the caller's matrix keeps what it held.
    if (location == nullptr || out == nullptr) return false;
    *out = location->GetWorldMatrix();
    return true;
}

bool IsInEventPoint(GameEntity* entity, zk_int32 mapId, zk_int32 locationId) {
    const MapGeneralLocation* location = EventServicesDetail::FindLocation(mapId, locationId);
    // An unknown location contains nobody, so the answer is false rather than an error.
    return location != nullptr && location->ContainsEntity(entity);
}

bool GetEventPointSpawn(Matrix44* out, zk_int32 mapId, zk_int32 setId, zk_int32 sessionKind) {
    using namespace EventServicesDetail;
    EventManager* events = GetEventManagerOfGame();
    const EventPointManager* points = events != nullptr ? events->GetPointManager() : nullptr;
    const MapGeneralLocation* location = points != nullptr ? points->ChooseSpawnPoint(mapId, setId, sessionKind) : nullptr;
    if (location == nullptr || out == nullptr) return false;
    *out = location->GetWorldMatrix();
    // The probe writes to a copy, so when it finds no floor the point's own position stays and the
    // call still succeeds. For a point at height 10 it starts at 10.6 and reaches down to 5.6.
    Vector4 ground = out->row[3];
    // Only x, y and z are taken from the floor hit. The matrix row keeps its own w, whatever the
    // probe left in the copy.
    if (EnemyGeneratorSpawning::DropToFloor(&ground, out->row[3], kSpawnProbeUp, kSpawnProbeLength))
        out->row[3] = Vector4{ground.x, ground.y, ground.z, out->row[3].w};
    return true;
}

zk_int32 SwapNpcName(zk_int32 nameId) {
    const EventManager* events = GetEventManagerOfGame();
    if (events == nullptr) return 0;
    // Integer division drops the last two digits: name id 123456 looks up row 1234. That shortened
    // number, not the full id, is returned when no swap applies.
    const zk_int32 number = nameId / 100;
    const auto* row = static_cast<const zk_uint8*>(events->FindNpcNameSwapRow(number));
    if (row == nullptr) return number;
    const zk_uint32 flagId = ZKUT::LoadLittleEndian32(row);
    // The row starts with two little-endian 32-bit words, a flag id and a replacement number. The
    // replacement holds while the flag is not set; once it is set, or when the flag id is 0, the
    // plain number is returned.
    if (flagId != 0 && !GetEventFlag(flagId)) return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(row + 4));
    return number;
}

// ---- Tasks, guides, warps and notifications

bool IsTaskEndedState(const EventTaskCtrl* task) {
    // A missing task does not count as ended, so waiting for an unknown task id never completes
    // through this test.
    return task != nullptr && (task->GetState() == 1 || task->GetState() == 5);
}

bool IsTaskEnded(zk_int32 mapIndex, zk_int32 taskId) {
    return IsTaskEndedState(EventServicesDetail::FindTask(mapIndex, taskId));
}

// True says that the task was found and told to restart; it says nothing about the state the task
// is in afterwards.
bool RestartTask(zk_int32 mapIndex, zk_int32 taskId) {
    EventTaskCtrl* task = EventServicesDetail::FindTask(mapIndex, taskId);
    if (task == nullptr) return false;
    task->Restart();
    return true;
}

bool IsKeyGuideHeld() {
    const EventManager* events = GetEventManagerOfGame();
    const EventKeyGuideManager* guides = events != nullptr ? events->GetKeyGuideManager() : nullptr;
    // The holds are counted, so with several at once the answer stays true until the count is back
    // at 0.
    return guides != nullptr && guides->GetHoldCount() > 0;
}

bool RequestBonfireWarp(zk_int32 bonfireId) {
    using namespace EventServicesDetail;
    const EventManager* events = GetEventManagerOfGame();
    const EventBonfireManager* bonfires = events != nullptr ? events->GetBonfireManager() : nullptr;
    // The bonfire is checked before a record is built, so an unknown id leaves the warp request
    // untouched.
    if (bonfires == nullptr || !bonfires->Exists(bonfireId)) return false;
    return SetWarp(EventWarpRecord::MakeBonfireWarp(*bonfires, bonfireId, kWarpReason));
}

// Unlike the bonfire warp, this does not look the target up before making the request.
bool RequestPointWarp(zk_int32 mapId, zk_int32 pointId) {
    return EventServicesDetail::SetWarp(EventWarpRecord::MakePointWarp(mapId, pointId, EventServicesDetail::kWarpReason));
}

bool RequestReturnWarp() {
    const EventManager* events = GetEventManagerOfGame();
    if (events == nullptr) return false;
    // The way back is taken from the map entry that the event manager holds, so the answer depends
    // on how the current map was entered.
    const EventMapEntry& entry = events->GetMapEntry();
    return EventServicesDetail::SetWarp(
        EventWarpRecord::MakeReturnWarp(events->GetBonfireManager(), entry.mapId, entry.mode, entry.value));
}

bool SetTalkPartner(GameEntity* entity) {
    const EventManager* events = GetEventManagerOfGame();
    EventTalkManager* talk = events != nullptr ? events->GetTalkManager() : nullptr;
    const GameEntityHandle handle = GameEntityHandle::FromEntity(entity);
    // An entity that yields an empty handle is refused, which leaves the current partner in place
    // instead of clearing it.
    if (talk == nullptr || handle.IsEmpty()) return false;
    talk->SetPartner(handle);
    return true;
}

bool NotifyPlayerAction(GameEntity* object, GameEntity* actor) {
    const EventManager* events = GetEventManagerOfGame();
    EventNotifyManager* notices = events != nullptr ? events->GetNotifyManager() : nullptr;
    CharacterCtrl* player = EventServicesDetail::LocalPlayer();
    // Only the local player's own actions are noted; any other actor gets false and no notice is
    // added.
    if (notices == nullptr || player == nullptr || actor != player) return false;
    MapObjStateActComponent* stateAct = GetMapObjStateActComponent(object);
    // An object without a state-act component cannot block the player, so the notice is still
    // added for it.
    if (stateAct != nullptr && stateAct->IsBlockedFor(player)) return false;
    notices->AddSearch(GameEntityHandle::FromEntity(player), GameEntityHandle::FromEntity(object));
    return true;
}

// ---- Attack-hit registrations

bool AddPersistentHitRegistration(zk_int32 mapIndex, zk_int32 value, zk_int32 id) {
    return EventServicesDetail::AddHitRegistration(mapIndex, value, id, EventServicesDetail::kKeepPersistent);
}

bool AddAreaHitRegistration(zk_int32 mapIndex, zk_int32 value, zk_int32 id) {
    return EventServicesDetail::AddHitRegistration(mapIndex, value, id, EventServicesDetail::kKeepArea);
}

void RemoveAreaHitRegistrations(zk_int32 mapIndex) {
    using namespace EventServicesDetail;
    if (GetEventManagerOfGame() == nullptr) return;
    GameWorld* game = GetGameWorld();
    AttackHitManager* hits = game->GetAttackHitManager();
    if (hits == nullptr || game->GetEnemyGeneratorManager() == nullptr) return;
    // Both the kind byte and the keep mark select what goes: the persistent registrations of the
    // same map carry mark 1 and stay.
    hits->RemoveDamageExclusions(static_cast<zk_uint8>(mapIndex + kHitKindOffset), kKeepArea);
}


// ---- Navigation marks

namespace EventServicesDetail {

// The navigation graph of the map's area (the area number is the map id's first part).
NvNaviGraphData* NavGraphOfMap(zk_int32 mapId) {
    GameWorld* game = GetGameWorld();
    NvNavigationSystem* navigation = game != nullptr ? game->GetNavigationSystem() : nullptr;
    const NvNaviGraphWorld* world = navigation != nullptr ? navigation->GetGraphWorld() : nullptr;
    // A map id of -1 means no map. It has to be caught before the shift below, which would turn it
    // into area 255.
    if (world == nullptr || mapId == -1) return nullptr;
    // The unsigned cast keeps the shift from spreading the sign bit, so the area number always
    // lies between 0 and 255. Map id 0x1E010000 gives 0x1E, which is area 30.
    return world->FindGraphData(NvAreaKey(static_cast<zk_int32>(static_cast<zk_uint32>(mapId) >> 24)));
}

}  // namespace EventServicesDetail

void SetNavNodeMarks(const zk_int32* ids, zk_int32 count, zk_uint32 mask, zk_int32 mapId) {
    // An empty list or a zero mask would change nothing, so the graph is not even looked up.
    if (ids == nullptr || count <= 0 || mask == 0) return;
    // The ids are triangles of this map's graph. When the area has no graph the call does nothing
    // and the caller is not told.
    if (NvNaviGraphData* graph = EventServicesDetail::NavGraphOfMap(mapId)) graph->SetTriangleFlags(ids, count, mask);
}

void ClearNavNodeMarks(const zk_int32* ids, zk_int32 count, zk_uint32 mask, zk_int32 mapId) {
    if (ids == nullptr || count <= 0 || mask == 0) return;
    if (NvNaviGraphData* graph = EventServicesDetail::NavGraphOfMap(mapId)) graph->ClearTriangleFlags(ids, count, mask);
}

// False means that no query was made. True comes back even when no triangle was found, so callers
// must look at the list itself.
bool QueryNavAroundEntity(ZKUT::PODVector<zk_int32>& result, GameEntity* entity, zk_int32 mode) {
    const MapEntity* object = MapEntity::CastFrom(entity);
    if (object == nullptr || !object->hasCollisionBox) return false;
    zk_int32 mapId = -1;
    object->GetMapId(&mapId);
    const NvNaviGraphData* graph = EventServicesDetail::NavGraphOfMap(mapId);
    if (graph == nullptr) return false;
    const Vector4& low = object->collisionBoxMin;
    const Vector4& high = object->collisionBoxMax;
    // The y half is made positive here, the x and z halves where they are used, so swapped corners
    // still give a proper box. Corners at x 3 and -1 give -2 here and 2 below.
    const Vector4 half = {(high.x - low.x) * 0.5f, std::fabs(high.y - low.y) * 0.5f, (high.z - low.z) * 0.5f, 0.0f};
    Matrix44 world;
    GetEntityWorldMatrix(&world, entity);
    // The box lies along the world axes around the entity's position and does not turn with it. An
    // entity at x 10 with a half width of 2 covers 8 to 12.
    const Vector4& at = world.row[3];
    Aabb box;
    box.min = {at.x - std::fabs(half.x), at.y - half.y, at.z - std::fabs(half.z), 1.0f};
    box.max = {at.x + std::fabs(half.x), at.y + half.y, at.z + std::fabs(half.z), 1.0f};
    NvCollectTrianglesInBox(graph, box, mode, result);
    return true;
}

// ---- Entity classification

zk_uint8 GetEntityEventKind(GameEntity* entity) {
    using namespace EventServicesDetail;
    CharacterCtrl* character = CharacterCtrl::CastFrom(entity);
    // Kind 0 is the answer for an entity that is no character, and for a character without an
    // attribute record.
    if (character == nullptr || character->GetAttributeRecord() == nullptr) return 0;
    const zk_uint8 mode = character->GetMode();
    zk_uint8 kind = 0;
    // The mode goes before the role. The role is read only for mode 0 and modes above 19, and a
    // role outside the three listed leaves the kind at 0.
    if (mode >= 1 && mode <= 5) {
        kind = 2;
    } else if (mode >= 6 && mode <= 17) {
        kind = 4;
    } else if (mode == 18 || mode == 19) {
        kind = 32;
    } else {
        const zk_uint8 role = ChrType::GetRole(character->GetChrType());
        if (role == kChrTypeRoleNpc || role == kChrTypeRolePlain || role == kChrTypeRoleBoss) kind = 16;
    }
    const bool online = NetIsOnlineSetUp();
    if (character == LocalPlayer()) {
        // The world needs no test here: the character is not null, and LocalPlayer can only have
        // returned it from an existing world.
        GameWorld* game = GetGameWorld();
        const NetBasicManagerGame* net = game->GetNetBasicManagerGame();
        const bool mapMatch = net != nullptr && net->GetMapMatchMark();
        // The local player's mark is added to the base kind as a number. In mode 3 the player gets
        // 2 + 1 = 3 offline, and 2 + 9 = 11 online without the map match mark.
        kind = static_cast<zk_uint8>(kind + (online && !mapMatch ? 9 : 1));
    }
    if (online) {
        const NetPlayerManager* players = NetGetPlayerManager();
        // The host is recognised by its fixed id in the player table. Another player's character
        // in mode 8 that is listed there gets 4 + 8 = 12.
        if (players != nullptr && players->FindCharacterById(kHostPlayerId) == character)
            kind = static_cast<zk_uint8>(kind + 8);
    }
    return kind;
}

// ---- Event actions

bool CanDoEventAction(zk_int32 type, GameEntity* object, GameEntity* actor) {
    using namespace EventServicesDetail;
    // Several branches act instead of only asking: a sign is used, a talk partner is set, a
    // bonfire is kindled or a pack is picked up. Call this once, when the action really starts,
    // and do not poll it.
    switch (type) {
        case 0:
        case 12:
        case 15:
        case 16:
        case 43:
        case 44:
        case 45:
        case 46:
            return UseSignOf(object);
        case 5:
        case 6:
            // The roles are swapped for these two types: the actor carries the gimmick and
            // state-act components, and the object is what they judge. Type 5 becomes test 0 and
            // type 6 test 1.
            return GimmickAccepts(actor, type - 5, object) && StateActAccepts(actor, object);
        case 9:
            return SetTalkPartner(object);
        case 11:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 22:
        case 38:
        case 40:
        case 41:
        case 42:
            return MapObjectAcceptsActor(object, actor);
        case 13:
        case 14:
            // Type 13 becomes test 0, the kindling, and type 14 test 1, the rest.
            return BonfireAccepts(object, type - 13, actor);
        case 23:
        case 24:
        case 37: {
            MapObjWhiteDoorComponent* door = WhiteDoor(object);
            CharacterCtrl* character = CharacterCtrl::CastFrom(actor);
            // BeginPass stands last so that it is reached only with both a white door and a
            // character. Its own answer then decides.
            return door != nullptr && character != nullptr && door->BeginPass(character);
        }
        case 26:
        case 33:
        case 34:
            return NotifyPlayerAction(object, actor);
        case 27:
        case 30:
        case 31:
            return TakeItemPack(object, actor);
        case 36: {
            // The character's generator entry finishes it as reported dead and tells the peers.
            GameWorld* game = GetGameWorld();
            CharacterCtrl* character = CharacterCtrl::CastFrom(object);
            EnemyGeneratorManager* generators = game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
            if (character == nullptr || generators == nullptr) return false;
            generators->OnDeathActionFinished(character, true, true);
            return true;
        }
        case 39: {
            const MapObjTorchComponent* torch =
                MapEntity::CastFrom(object) != nullptr ? object->FindComponent<MapObjTorchComponent>() : nullptr;
            // A torch is judged by its own test; an object of this type without a torch component
            // goes through the common map-object test.
            return torch != nullptr ? MapObjTorchAccepts(torch, actor) : MapObjectAcceptsActor(object, actor);
        }
        default:
            return false;
    }
}

bool DoEventAction(zk_int32 type, GameEntity* object, GameEntity* actor) {
    using namespace EventServicesDetail;
    // Type -1 is no action. Returning here also keeps the notice at the end from being sent.
    if (type == -1) return false;
    bool done = false;
    switch (type) {
        case 5:
        case 6:
            // Test 2 closes what tests 0 and 1 opened in CanDoEventAction, again with the actor as
            // the one that carries the gimmick. The actor's state-act component hears of the
            // object here, and the object's hears of the actor at the end.
            if (GimmickAccepts(actor, 2, object)) {
                if (MapObjStateActComponent* stateAct = GetMapObjStateActComponent(actor)) stateAct->OnActorNotice(object);
                done = true;
            }
            break;
        case 11:
        case 13:
        case 14:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 22:
        case 26:
        case 33:
        case 38:
        case 39:
        case 40:
        case 41:
        case 42:
            // Finishing asks only that the object has a gimmick; whether the actor is accepted is
            // not tested again.
            done = HasGimmick(object);
            break;
        case 23:
        case 24:
        case 37:
            if (WhiteDoor(object) != nullptr) {
                // From here on IsWhiteDoorOwnerTest can recognise the actor, provided the gate has
                // an ownership component and that component takes the actor.
                RecordWhiteDoorOwner(object, actor);
                done = true;
            }
            break;
        case 36:
            done = true;
            break;
        case 46:
            // Of the sign actions only type 46 is confirmed at its end. Types 0, 12, 15, 16 and 43
            // to 45 reach the default and answer false.
            done = SignAccepts(object);
            break;
        default:
            break;
    }
    // This runs whatever the switch decided, so the object's component hears of the actor even
    // when the answer is false or the type has no case above.
    if (MapObjStateActComponent* stateAct = GetMapObjStateActComponent(object)) stateAct->OnActorNotice(actor);
    return done;
}

void AttachActorToObject(zk_int32 type, GameEntity* object, GameEntity* actor) {
    if (object == nullptr || actor == nullptr || type == -1) return;
    // Ownership is tried before the notice below, so the state-act component is told about the
    // actor after any change of owner. Each component is optional, and one works without the
    // other.
    if (MapObjChrOwnershipComponent* ownership = object->FindComponent<MapObjChrOwnershipComponent>())
        ownership->TryAcquire(CastGameEntity<CharacterCtrlBase>(actor));
    if (MapObjStateActComponent* stateAct = GetMapObjStateActComponent(object)) stateAct->OnActorNotice(actor);
}

bool IsWhiteDoorPassable(GameEntity* entity) {
    MapObjWhiteDoorComponent* door = EventServicesDetail::WhiteDoor(entity);
    return door != nullptr && door->IsPassable();
}

bool IsWhiteDoorOwnerTest(GameEntity* door, GameEntity* actor) {
    if (EventServicesDetail::WhiteDoor(door) == nullptr || actor == nullptr) return false;
    const MapObjChrOwnershipComponent* ownership = door->FindComponent<MapObjChrOwnershipComponent>();
    // The owner is kept as a handle, so it is resolved to its active character at the moment of
    // the test and then compared by identity.
    return ownership != nullptr && ownership->GetOwnerHandle().GetActiveCharacter() == CastGameEntity<CharacterCtrlBase>(actor);
}

void SetWhiteDoorOwner(GameEntity* door, GameEntity* actor) {
    // The white-door test comes first because RecordWhiteDoorOwner uses the door without a null
    // test.
    if (EventServicesDetail::WhiteDoor(door) != nullptr) EventServicesDetail::RecordWhiteDoorOwner(door, actor);
}

bool IsBonfireActorTest(GameEntity* object, GameEntity* actor) {
    // This calls Kindle, just as starting event action 13 does, so it is not a plain query and
    // asking can change the bonfire.
    return EventServicesDetail::BonfireAccepts(object, 0, actor);
}

bool IsBonfireActorTest2(GameEntity* object, GameEntity* actor) {
    // The resting counterpart: it calls Rest, on the same path as event action 14.
    return EventServicesDetail::BonfireAccepts(object, 1, actor);
}

bool HasEventLock(GameEntity* entity) {
    const CharacterCtrl* character = CharacterCtrl::CastFrom(entity);
    // An entity that is no character, or a character without a status record, counts as not
    // locked.
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    // Status flag 17 (bit 0x20000 of flag word 0) locks a character out of event actions.
    return status != nullptr && status->GetStatusFlag(ChrStatusFlag::ObjGenerate);
}

bool IsGimmickKind30or72(GameEntity* entity) {
    if (!EventServicesDetail::HasGimmick(entity)) return false;
    const MapObjStateActComponent* stateAct = GetMapObjStateActComponent(entity);
    // The numbers 30 and 72 are compared with the component's current state, so the answer for one
    // entity can change over time.
    return stateAct != nullptr && (stateAct->GetState() == 30 || stateAct->GetState() == 72);
}

// ---- Shared routines

void SortEntitiesByDistance(std::vector<GameEntity*>& entities, const Vector4& point) {
    // The distances are worked out once, before the sort, so that comparing two entities does not
    // fetch their world matrices again.
    std::vector<std::pair<GameEntity*, zk_float32>> keyed;
    keyed.reserve(entities.size());
    for (GameEntity* entity : entities) {
        Matrix44 matrix;
        const Vector4& at = GetEntityWorldMatrix(&matrix, entity)->row[3];
        const zk_float32 dx = at.x - point.x;
        const zk_float32 dy = at.y - point.y;
        const zk_float32 dz = at.z - point.z;
        // The squared distance gives the same order as the true one and needs no square root: an
        // offset of (3, 0, 4) gives 25.
        keyed.emplace_back(entity, dx * dx + dy * dy + dz * dz);
    }
    // A stable sort keeps entities at equal distance in the order in which they were listed, so
    // the result does not shift between calls.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const std::pair<GameEntity*, zk_float32>& a, const std::pair<GameEntity*, zk_float32>& b) {
                         return a.second < b.second;
                     });
    for (zk_size_t i = 0; i < keyed.size(); ++i) entities[i] = keyed[i].first;
}

void EventBuildContextInit(EventBuildContext* context, ZKKR::ZKAllocator* allocator, zk_int32 value) {
    if (context == nullptr) return;
    // The old list is destroyed and a new one is built in its place, which ties it to the given
    // allocator. The context must therefore arrive with a constructed list, and the entries it
    // held are lost.
    context->entries.~PODVector();
    new (&context->entries) ZKUT::PODVector<zk_uint32>(allocator);
    context->counters[0] = 0;
    context->counters[1] = 0;
    EventManager* events = GetEventManagerOfGame();
    // The context keeps this pointer, so it must not be used after the bonfire manager is gone. It
    // is null when there is no event manager.
    context->bonfires = events != nullptr ? events->GetBonfireManager() : nullptr;
    context->value = value;
    context->guest = IsEventGuest();
}

void ProbabilityRecordInit(ProbabilityRecord* record) {
    if (record != nullptr) *record = ProbabilityRecord{0, 1, 0};
}

bool ProbabilityRoll(ProbabilityRecord* record) {
    GameWorld* game = GetGameWorld();
    // Without a record or a world no number is drawn, and a given record keeps its earlier result.
    if (record == nullptr || game == nullptr) return false;
    const zk_uint32 draw = game->GetRandom().Next();
    const zk_uint32 chance = static_cast<zk_uint32>(record->chance);
    // A range of -1 would make the divisor 0, so the whole 32-bit draw is compared instead.
    // Otherwise the draw is reduced to 0 through range: with range 99 and chance 25, remainders 0
    // to 24 out of 100 succeed. A chance of 0 never does.
    const bool below = record->range == -1 ? draw < chance
                                           : draw % (static_cast<zk_uint32>(record->range) + 1u) < chance;
    record->result = below ? 1 : 0;
    return below;
}

void PodVectorEraseOne(ZKUT::PODVectorBase& vector, zk_uint32 index) {
    const zk_size_t at = static_cast<zk_size_t>(index) * sizeof(zk_uint32);
    // The first test keeps the subtraction from going below zero, and the second refuses an
    // incomplete last word. In a vector of 12 bytes index 2 starts at byte 8 and is erased, while
    // index 3 starts at 12 and is ignored.
    if (at >= vector.GetByteSize() || vector.GetByteSize() - at < sizeof(zk_uint32)) return;
    vector.EraseBytes(vector.GetBegin() + at, vector.GetBegin() + at + sizeof(zk_uint32));
}

const EventEquipmentSlot& GetEventEquipmentSlot(zk_int32 index) {
    // An index outside the table gives the first row, so the returned reference is always valid.
    return EventServicesDetail::kEventEquipmentSlots[index >= 0 && index < kEventEquipmentSlotCount ? index : 0];
}

void ApplyEventEquipment(EquipSetEntry (&out)[kEquipSlotCount], const EquipSetEntry (&in)[kEquipSlotCount]) {
    // The whole set is copied first, so the output is complete even when the function returns
    // early.
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) out[slot] = in[slot];
    zk_int32 values[kEventEquipmentSlotCount];
    bool any = false;
    for (zk_int32 k = 0; k < kEventEquipmentSlotCount; ++k) {
        values[k] = GetEventValue(GetEventEquipmentSlot(k).valueIndex);
        any = any || values[k] > 0;
    }
    // With no positive event value the input set stands as it is, without any default item.
    if (!any) return;
    // One positive value is enough to replace all the slots in the table. If only value 241 is
    // set, to 5000, slot 1 of group 6 gets item 5000 and the other three get their bare armour
    // items.
    for (zk_int32 k = 0; k < kEventEquipmentSlotCount; ++k) {
        const EventEquipmentSlot& entry = GetEventEquipmentSlot(k);
        if (entry.slot >= kEquipSlotCount) continue;
        EquipSetEntry& target = out[entry.slot];
        // The entry is reset first so that nothing of the copied item remains in fields that are
        // not set below.
        target = EquipSetEntry();
        target.ref = EquipSlotRef::Init(GetEquipSlotInfo(entry.slot).itemType, values[k] > 0 ? values[k] : entry.defaultItem);
        target.quantity = 1;
        target.durability = -1.0f;
    }
}

bool IsItemWindowClosed() {
    GameWorld* game = GetGameWorld();
    const FeManager* frontEnd = game != nullptr ? game->GetFeManager() : nullptr;
    // Without a front end there is no window to wait for, so it counts as closed.
    return frontEnd == nullptr || !frontEnd->IsAdoptionItemShown();
}

void CloseItemWindow() {
    GameWorld* game = GetGameWorld();
    FeManager* frontEnd = game != nullptr ? game->GetFeManager() : nullptr;
    // The window is closed only while it is shown, so repeated calls do no more than the first.
    if (frontEnd != nullptr && frontEnd->IsAdoptionItemShown()) frontEnd->CloseAdoptionItem();
}

// ---- Area event values and map-entity look-ups of the item drops and death spots

zk_int32 GetAreaValue(zk_int32 row, zk_int32 column) {
    EventManager* events = GetEventManagerOfGame();
    const EventValueManager* values = events != nullptr ? events->GetValueManager() : nullptr;
    return values != nullptr ? values->GetAreaValue(row, column) : 0;
}

// Without a value manager the write is dropped and the caller is not told; GetAreaValue then reads
// 0.
void SetAreaValue(zk_int32 row, zk_int32 column, zk_int32 value) {
    EventManager* events = GetEventManagerOfGame();
    if (EventValueManager* values = events != nullptr ? events->GetValueManager() : nullptr)
        values->SetAreaValue(row, column, value);
}

zk_int32 MapEntityEventId(const MapEntity* entity) {
    // The event id counts only for location kind 1. Other kinds and a null entity give 0, so
    // callers can treat 0 as having no id.
    return entity != nullptr && entity->locationKind == 1 ? entity->locationEventId : 0;
}

MapEntity* ResolveMapEntityOrHit(const GameEntityHandle& handle) {
    // Only map entities and map hits resolve here. A handle of another kind gives null, so callers
    // can pass any handle and test the result.
    switch (handle.GetKind()) {
        case kGameEntityHandleMapEntity:
            return handle.GetMapEntity();
        case kGameEntityHandleMapHit:
            return handle.GetMapHit();
        default:
            return nullptr;
    }
}
