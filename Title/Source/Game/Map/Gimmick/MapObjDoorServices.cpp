/*
 * Forwards what doors and fog gates ask for to the game world's managers, the object's components,
 * the character services and the network layer. A typical call starts at the game world or the
 * object, walks down one pointer at a time, and falls back to a neutral answer or does nothing as
 * soon as a link is null. No manager or component found this way is kept between calls, so a
 * manager that appears or goes away is noticed on the next call. Several methods work as pairs
 * that the caller must balance: acquire and release, begin and end of the pass count, creating and
 * ending a slot effect, showing and hiding a guide.
 */
#include "Title/Source/Game/Map/Gimmick/MapObjDoorServices.h"

#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Scene/EventBossBattleManager.h"
#include "Title/Source/Game/Event/Result/EventPacketCtrls.h"
#include "Title/Source/Game/Event/Result/EventResultManager.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Scene/EventSoundManager.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Object/MapSfxSlotComponent.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetParamContainer.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/StateAct/IStateActCtrl.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"
#include "Title/Source/Graphics/Model/ModelDataBase.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace MapObjDoorServicesDetail {

// Shared by CreateSlotSfx and EndSlotSfx, so a change here alters how slot effects come in as well
// as how they go out.
constexpr zk_float32 kEffectFade = 1.25f;
constexpr zk_int32 kEffectDummyPoly = 200;
// IsLockOwner looks this id up in the player manager and compares the character found there with
// the actor.
constexpr zk_uint32 kLocalHostId = 0x7F00;

// Null while there is no game world, and also when the world has no event manager. Callers treat
// both cases alike.
EventManager* Events() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

// Folds three cases into one null: no object, no state-act component, and a component without a
// control.
IStateActCtrl* StateAct(MapEntity* object) {
    MapObjStateActComponent* stateAct = object != nullptr ? GetMapObjStateActComponent(object) : nullptr;
    return stateAct != nullptr ? stateAct->GetCtrl() : nullptr;
}

MapObjChrOwnershipComponent* Ownership(MapEntity* object) {
    return object != nullptr ? object->FindComponent<MapObjChrOwnershipComponent>() : nullptr;
}

// The pointer leads to slots reached through the component, so use it at once and don't store it.
SfxSlotCtrl* Slots(MapEntity* object) {
    MapSfxSlotComponent* slots = object != nullptr ? object->FindComponent<MapSfxSlotComponent>() : nullptr;
    return slots != nullptr ? &slots->GetSlots() : nullptr;
}

// Starts from -1, which is what a null object yields and what the callers then pass on as the map
// id.
zk_int32 MapIdOf(MapEntity* object) {
    zk_int32 mapId = -1;
    if (object != nullptr) object->GetMapId(&mapId);
    return mapId;
}

}  // namespace MapObjDoorServicesDetail

MapObjDoorServices::~MapObjDoorServices() = default;

bool MapObjDoorServices::IsInGame() {
    GameWorld* game = GetGameWorld();
    return game != nullptr && game->IsInGame();
}

bool MapObjDoorServices::HasEventManager() { return MapObjDoorServicesDetail::Events() != nullptr; }

bool MapObjDoorServices::HasEffectSystem() {
    GameWorld* game = GetGameWorld();
    return game != nullptr && game->GetSfxSystem() != nullptr;
}

// A result of 0 can mean state 0 or no control at all. A caller that must tell them apart needs
// another check.
zk_uint8 MapObjDoorServices::GetStateActState(MapEntity* object) {
    IStateActCtrl* ctrl = MapObjDoorServicesDetail::StateAct(object);
    return ctrl != nullptr ? ctrl->GetState() : 0;
}

// Uses RequestState on the control, whereas MapObjGimmickComponent::SetStateActState uses
// SetSignal. They are separate entry points, so don't swap one for the other without checking the
// control.
void MapObjDoorServices::SetStateActState(MapEntity* object, zk_uint8 state) {
    if (IStateActCtrl* ctrl = MapObjDoorServicesDetail::StateAct(object)) ctrl->RequestState(state);
}

// The flag belongs to the component, not its control, so this works even while the component has
// no control. That is why the StateAct helper isn't used here.
void MapObjDoorServices::SetStateActUserFlag(MapEntity* object, bool on) {
    MapObjStateActComponent* stateAct = object != nullptr ? GetMapObjStateActComponent(object) : nullptr;
    if (stateAct != nullptr) stateAct->SetUserFlag(on);
}

// Gives 0 without a reaction or state-act component or with break mode 0, then 2 in the broken
// state and 1 otherwise.
zk_int32 MapObjDoorServices::GetGimmickState(MapEntity* object) { return GetMapObjGimmickState(object); }

bool MapObjDoorServices::IsLevelAvailable(MapEntity* object) { return object != nullptr && object->IsLevelAvailable(-1); }

// Without a gimmick component out is not written at all, so look at the result before using the
// matrix.
bool MapObjDoorServices::GetTargetPoint(MapEntity* object, zk_int32 id, Matrix44* out) {
    const MapObjGimmickComponent* gimmick = GetMapObjGimmickComponent(object);
    return gimmick != nullptr && gimmick->GetMapObjTargetPoint(out, id);
}

// Row 3 of the world matrix is the translation. A null object gives the origin with w = 1, which
// looks like a real position, so check the object first where that matters.
Vector4 MapObjDoorServices::GetObjectPosition(MapEntity* object) {
    return object != nullptr ? object->GetMatrix().row[3] : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

bool MapObjDoorServices::GetModelBounds(MapEntity* object, Vector4* minimum, Vector4* maximum, Matrix44* world) {
    MapModelComponent* model = object != nullptr ? GetMapModelComponent(object) : nullptr;
    MapFlverModelCtrl* control = model != nullptr ? model->GetModel() : nullptr;
    // The part is asked whether it provides bounds before a box is requested. A model without them
    // ends here.
    if (control == nullptr || !control->PartProvidesBounds()) return false;
    // The box in the model's own space: under the identity, the local bounds.
    ModelBox box;
    control->GetBoundingBox(box, Matrix44::Identity());
    // Tested before any output is written, so a false result leaves minimum, maximum and world
    // untouched. On success the box is still in model space and the caller has to apply world to
    // place it.
    if (box.IsEmpty()) return false;
    *minimum = box.minimum;
    *maximum = box.maximum;
    *world = object->GetMatrix();
    return true;
}

// False covers both a refused claim and an object without an ownership component. After a true
// result the caller has to hand the object back through Release with the same actor.
bool MapObjDoorServices::TryAcquire(MapEntity* object, CharacterCtrl* actor) {
    MapObjChrOwnershipComponent* ownership = MapObjDoorServicesDetail::Ownership(object);
    return ownership != nullptr && ownership->TryAcquire(GetMapCharacterServices().AsBase(actor));
}

void MapObjDoorServices::Release(MapEntity* object, CharacterCtrl* actor) {
    if (MapObjChrOwnershipComponent* ownership = MapObjDoorServicesDetail::Ownership(object))
        ownership->Release(GetMapCharacterServices().AsBase(actor));
}

// Ownership is held as a handle and resolved to the active character on each call, so use the
// result at once instead of storing the pointer.
CharacterCtrl* MapObjDoorServices::GetOwner(MapEntity* object) {
    MapObjChrOwnershipComponent* ownership = MapObjDoorServicesDetail::Ownership(object);
    return ownership != nullptr ? GetMapCharacterServices().AsCharacter(ownership->GetOwnerHandle().GetActiveCharacter())
                                : nullptr;
}

void MapObjDoorServices::CreateSlotSfx(MapEntity* object, zk_int32 slot, zk_int32 effectId) {
    using namespace MapObjDoorServicesDetail;
    // The call's result is dropped. The slot number is what the caller must keep, because
    // EndSlotSfx ends the effect by slot.
    if (SfxSlotCtrl* slots = Slots(object)) (void)slots->CreateSlotSfx(slot, effectId, kEffectDummyPoly, false, kEffectFade, 0);
}

void MapObjDoorServices::EndSlotSfx(MapEntity* object, zk_int32 slot) {
    using namespace MapObjDoorServicesDetail;
    if (SfxSlotCtrl* slots = Slots(object)) slots->EndSlotSfx(slot, kEffectFade);
}

// The null test comes first, so a null object leaves the list as it was. The out pointer is
// dereferenced without a test and must be valid.
bool MapObjDoorServices::CollectNaviNodes(MapEntity* object, zk_int32 filter, ZKUT::PODVector<zk_int32>* out) {
    return object != nullptr && QueryNavAroundEntity(*out, object, filter);
}

void MapObjDoorServices::SetNaviNodeBits(MapEntity* object, const zk_int32* nodes, zk_int32 count, zk_uint32 bits,
                                         bool on) {
    // The node numbers are passed together with the map id of object, so nodes and object have to
    // belong to the same map. A null object passes -1.
    const zk_int32 mapId = MapObjDoorServicesDetail::MapIdOf(object);
    if (on)
        SetNavNodeMarks(nodes, count, bits, mapId);
    else
        ClearNavNodeMarks(nodes, count, bits, mapId);
}

// Ids of 0 or below mean "no flag" and read as false. The test must precede the cast, since -1
// would become 4294967295. The leading :: selects the global function; without it the call would
// find this member again and recurse without end.
bool MapObjDoorServices::GetEventFlag(zk_int32 flagId) {
    return flagId > 0 && ::GetEventFlag(static_cast<zk_uint32>(flagId));
}

void MapObjDoorServices::SetEventFlag(zk_int32 flagId, bool on) {
    // Same range rule as in GetEventFlag: a write to id 0 or below is dropped silently, so
    // optional flag ids can be passed without a check.
    if (flagId > 0) (void)::SetEventFlag(static_cast<zk_uint32>(flagId), on);
}

zk_float32 MapObjDoorServices::GetEventCommonFloat(zk_int32 index) {
    const EventManager* events = MapObjDoorServicesDetail::Events();
    // The fallback of 0.0 looks the same as a stored 0.0. Ask HasEventManager first if the
    // difference matters.
    return events != nullptr ? events->GetEventCommonFloat(index) : 0.0f;
}

// Translates the door's window layout into the event system's request, field by field. Without a
// window manager nothing is shown and the caller isn't told.
void MapObjDoorServices::ShowEventWindow(const MapObjDoorWindow& window) {
    EventManager* events = MapObjDoorServicesDetail::Events();
    EventWindowManager* windows = events != nullptr ? events->GetWindowManager() : nullptr;
    if (windows == nullptr) return;
    EventWindowRequest request;
    // Kind and option are narrowed to one byte. The default kind 6 passes unchanged, but 256 would
    // wrap to 0, so both must stay within 0 to 255.
    request.category = static_cast<zk_uint8>(window.kind);
    request.formatKind = static_cast<zk_uint8>(window.option);
    request.messageId = window.messageId;
    request.argument = window.itemId;
    request.closeDistance = window.values[0];
    request.second = window.values[1];
    request.position = window.position;
    (void)windows->OpenMessage(request.FromRequest());
}

// The location is looked up in the map of object, not in the map of the actor. The result has
// three values, and -1 counts as true in a plain condition, so compare it with 1 to ask whether
// the actor is inside.
zk_int32 MapObjDoorServices::IsInEventLocation(MapEntity* object, zk_int32 locationId, CharacterCtrl* actor) {
    const EventManager* events = MapObjDoorServicesDetail::Events();
    const EventPointManager* points = events != nullptr ? events->GetPointManager() : nullptr;
    const MapGeneralLocation* location =
        points != nullptr ? points->Evaluate(MapObjDoorServicesDetail::MapIdOf(object), locationId) : nullptr;
    if (location == nullptr) return -1;
    return location->ContainsEntity(GetMapCharacterServices().AsEntity(actor)) ? 1 : 0;
}

// Just the translation row of the matrix is used; its rotation has no effect on the sound.
void MapObjDoorServices::PlayEventSound(zk_int32 kind, zk_int32 id, const Matrix44& at) {
    EventManager* events = MapObjDoorServicesDetail::Events();
    EventSoundManager* sounds = events != nullptr ? events->GetSoundManager() : nullptr;
    if (sounds != nullptr) sounds->PlaySoundAt(kind, id, at.row[3]);
}

void MapObjDoorServices::CreateSfxAt(zk_int32 effectId, const Matrix44& at) {
    GameWorld* game = GetGameWorld();
    RaveloSfxSystem* effects = game != nullptr ? game->GetSfxSystem() : nullptr;
    // The effect runs on by itself: no handle is kept.
    if (effects != nullptr) (void)effects->CreateSfxAtMatrix(nullptr, effectId, at, 0, 255, false);
}

// Each call needs one matching EndPassCount. Both pass the same argument 0, and the two must be
// changed together or the raise and the lower no longer pair up.
void MapObjDoorServices::BeginPassCount() {
    // The event manager's pass counter: while a gate holds a count, the player's position stays
    // out of the save.
    if (EventManager* events = MapObjDoorServicesDetail::Events()) events->RaisePositionSaveBlock(0);
}

void MapObjDoorServices::EndPassCount() {
    if (EventManager* events = MapObjDoorServicesDetail::Events()) events->LowerPositionSaveBlock(0);
}

bool MapObjDoorServices::IsBossBattleFlagSet() {
    // The battle flag: a boss battle is under way.
    EventManager* events = MapObjDoorServicesDetail::Events();
    const EventBossBattleManager* battles = events != nullptr ? events->GetBossBattleManager() : nullptr;
    // A battle id of 0 or below counts as no battle, as does a missing manager.
    return battles != nullptr && battles->GetBattleId() > 0;
}

void MapObjDoorServices::SendGatePacket(zk_uint8 type, zk_uint32 handle) {
    EventManager* events = MapObjDoorServicesDetail::Events();
    EventPacketResultCtrl* packets = events != nullptr ? events->GetPacketResultCtrl() : nullptr;
    if (packets != nullptr) packets->SendResult(type, handle);
}

void MapObjDoorServices::AddEventResult(zk_int32 kind, zk_uint32 handle) {
    EventManager* events = MapObjDoorServicesDetail::Events();
    EventResultManager* results = events != nullptr ? events->GetResultManager() : nullptr;
    if (results == nullptr) return;
    EventResultBase::RESULT_INFO result;
    result.type = kind;
    // The handle is stored in a signed word with its bits kept, so a handle of 0x80000001 shows as
    // a negative number. Cast it back to unsigned before comparing it with GetEntityHandle.
    result.word1 = static_cast<zk_int32>(handle);
    results->AddResult(result);
}

void MapObjDoorServices::SetBossBattleGate(zk_uint32 handle) {
    EventManager* events = MapObjDoorServicesDetail::Events();
    if (EventBossBattleManager* battles = events != nullptr ? events->GetBossBattleManager() : nullptr)
        battles->SetGateHandle(handle);
}

void MapObjDoorServices::ShowGuide(EventKeyGuideCtrl* guide, const EventKeyGuideRequest& request, MapEntity* object) {
    if (guide == nullptr) return;
    // Placing depends on the set-up: when Setup refuses the request, the guide isn't placed at the
    // object.
    if (guide->Setup(request)) (void)guide->Place(object);
}

// Undoes ShowGuide, so the next showing has to pass a full request again.
void MapObjDoorServices::HideGuide(EventKeyGuideCtrl* guide) {
    if (guide == nullptr) return;
    guide->Hide();
    guide->Reset();
}

// Switches the hidden state and calls neither Setup nor Reset, unlike ShowGuide and HideGuide.
void MapObjDoorServices::SetGuideDisabled(EventKeyGuideCtrl* guide, bool disabled) {
    if (guide != nullptr) (void)guide->SetHidden(disabled);
}

bool MapObjDoorServices::HasOperator(CharacterCtrl* actor) {
    return actor != nullptr && GetMapCharacterServices().HasOperator(actor);
}

bool MapObjDoorServices::IsOperatorMode(CharacterCtrl* actor) {
    return actor != nullptr && GetMapCharacterServices().GetOperatorModeFlag(actor);
}

// The tests run from actor to session: the actor needs role 0, online play must be set up, and
// then either the actor is the character under the host id or there is no session with others. For
// example, a role 0 actor not found under that id gets true while no remote is connected and false
// once one is.
bool MapObjDoorServices::IsLockOwner(CharacterCtrl* actor) {
    if (actor == nullptr || ChrType::GetRole(ChrType::FromCharacter(GetMapCharacterServices().AsBase(actor))) != 0)
        return false;
    if (!NetIsOnlineSetUp()) return false;
    NetPlayerManager* players = NetGetPlayerManager();
    // The actor is known to be non-null here, so a look-up that finds nobody cannot match it by
    // accident.
    if (players != nullptr && players->FindCharacterById(static_cast<zk_int32>(MapObjDoorServicesDetail::kLocalHostId)) == actor)
        return true;
    GameWorld* game = GetGameWorld();
    NetBasicManager* net = game != nullptr ? game->GetNetBasicManager() : nullptr;
    // Reached when the actor isn't the host's character. A missing network manager counts as
    // having no session, which grants the lock.
    return net == nullptr || !NetAnyRemoteConnected();
}

// HasItem answers false both for a missing item and for a missing inventory. This call separates
// the two.
bool MapObjDoorServices::HasInventory() {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    return data != nullptr && data->GetItemInventory() != nullptr;
}

// The actor parameter is ignored: the inventory comes from the game data manager, whichever
// character is passed. The category is narrowed to one byte before the count.
bool MapObjDoorServices::HasItem(CharacterCtrl*, zk_int32 itemId, zk_int32 category) {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    ItemInventory2* inventory = data != nullptr ? data->GetItemInventory() : nullptr;
    return inventory != nullptr && inventory->CountHeld(itemId, static_cast<zk_uint8>(category)) > 0;
}

bool MapObjDoorServices::IsLocalPlayer(CharacterCtrl* actor) {
    // The null test is needed because GetLocalPlayer returns null without a world, and two nulls
    // would otherwise compare equal.
    return actor != nullptr && actor == GetLocalPlayer();
}

CharacterCtrl* MapObjDoorServices::GetLocalPlayer() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
}

Vector4 MapObjDoorServices::GetPosition(CharacterCtrl* actor) {
    // Preset to the origin with w = 1, which is what a null actor returns.
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    if (actor != nullptr) GetMapCharacterServices().GetPosition(actor, &position);
    return position;
}

zk_int32 MapObjDoorServices::GetMode(CharacterCtrl* actor) {
    return actor != nullptr ? GetMapCharacterServices().GetMode(actor) : 0;
}

bool MapObjDoorServices::GetDummyPolyMatrix(CharacterCtrl* actor, zk_int32 id, Matrix44* out) {
    return actor != nullptr && GetMapCharacterServices().GetDummyPolyMatrix(actor, id, out, true);
}

// A null actor yields a default handle, not a failure.
ChrHandle MapObjDoorServices::MakeHandle(CharacterCtrl* actor) {
    ChrHandle handle;
    if (actor != nullptr) handle.Assign(GetMapCharacterServices().AsBase(actor));
    return handle;
}

// The handle is resolved anew on each call, so a caller may keep it across frames. No status
// record means false, the same answer as for an action that has ended.
bool MapObjDoorServices::IsInPassageAction(const ChrHandle& handle) {
    const MapCharacterServices& characters = GetMapCharacterServices();
    const ChrStatusRecord* status = characters.GetStatusRecord(characters.AsCharacter(handle.GetCharacter()));
    return status != nullptr && status->GetStatusFlag(ChrStatusFlag::EventRunning);
}

bool MapObjDoorServices::IsOnlineSetUp() { return NetIsOnlineSetUp(); }

bool MapObjDoorServices::GetGameManagerFlag() { return NetGetGameManagerFlag(); }

zk_int32 MapObjDoorServices::GetMultiplayStateCode() {
    GameWorld* game = GetGameWorld();
    NetBasicManager* net = game != nullptr ? game->GetNetBasicManager() : nullptr;
    NetManagerContext* context = net != nullptr ? net->GetNetContext() : nullptr;
    return context != nullptr ? context->multiplayState : 0;
}

bool MapObjDoorServices::GetPassWidth(zk_float32* out) {
    // The float at byte 428 of the current network row.
    constexpr zk_size_t kPassWidthOffset = 428;
    // The parameter container is asked for after online play is known to be set up.
    const NetParamContainer* params = NetIsOnlineSetUp() ? NetGetParamContainer() : nullptr;
    if (params == nullptr) return false;
    const NetParamRow row = params->GetCurrentParam();
    // The float takes bytes 428 to 431, so the row has to reach at least 432 bytes. A shorter row
    // returns false and leaves out untouched.
    if (!row.Holds(kPassWidthOffset, 4)) return false;
    *out = row.F32(kPassWidthOffset, 0.0f);
    return true;
}

// The object is ignored. The contact is marked on the network manager without saying which door it
// was.
void MapObjDoorServices::MarkWhiteDoorContact(MapEntity*) {
    GameWorld* game = GetGameWorld();
    if (NetBasicManagerGame* net = game != nullptr ? game->GetNetBasicManagerGame() : nullptr) net->MarkWhiteDoorContact();
}

void MapObjDoorServices::NotifyWhiteDoorPassed(zk_int32 event) {
    GameWorld* game = GetGameWorld();
    NetBasicManager* net = game != nullptr ? game->GetNetBasicManager() : nullptr;
    // The network manager serves just as a condition here; the summon manager itself comes from a
    // global accessor. Events other than 2 and 3 send nothing.
    NetSummonManager* summons = net != nullptr ? NetGetSummonManager() : nullptr;
    if (summons == nullptr) return;
    // Event 2: a boss gate (kind 2); event 3: a gate of a multiplay zone (kind 5).
    if (event == 2) summons->NotifyWhiteDoorKind2();
    else if (event == 3) summons->NotifyWhiteDoorKind5();
}

void MapObjDoorServices::RequestSave(SaveRequestCode code) {
    GameWorld* game = GetGameWorld();
    SaveLoadSystem* save = game != nullptr ? game->GetSaveLoadSystem() : nullptr;
    // The result of the request is dropped, so a caller cannot tell from here whether the save was
    // accepted.
    if (save != nullptr) (void)save->RequestSave(code);
}

bool MapObjDoorServices::IsGateHoldClear() {
    GameWorld* game = GetGameWorld();
    const EnemyGeneratorManager* generators = game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
    // Just the one hold bit is tested, so other hold flags don't matter. Without a manager the
    // answer is false, which reads as "still held".
    return generators != nullptr && (generators->GetHoldFlags() & EnemyGeneratorManager::kHoldGameManager) == 0;
}

zk_uint32 MapObjDoorServices::GetEntityHandle(MapEntity* object) {
    return object != nullptr ? GameEntityHandle::FromMapEntity(object).GetWord() : 0;
}
