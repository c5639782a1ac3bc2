// What the door and fog-gate components ask of the rest of the game: the object's state-act
// control, ownership, model, effect slots and navigation nodes; event flags, windows, sounds,
// key guides, the pass counter and packets; the characters that act on the object; the online
// state; saves and the enemy generators' gate hold. The default reaches the game's own managers
// and answers neutrally (false, 0, null) whenever one is missing; tests install a fake through
// MapReplaceableService<MapObjDoorServices>.
//
// Contract: main thread only; every call is O(1) but for the look-ups it forwards to.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Map/MapReplaceableService.h"

class CharacterCtrl;
class EventKeyGuideCtrl;
class MapEntity;
enum class SaveRequestCode : zk_int32;
struct EventKeyGuideRequest;

// The shown layout of a door's lock and unlock messages.
struct MapObjDoorWindow {
    zk_int32 kind = 6;
    zk_int32 messageId = 0;
    zk_int32 option = 0;
    zk_int32 itemId = 0;
    zk_float32 values[2] = {0.0f, 0.0f};
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
};

class MapObjDoorServices {
public:
    virtual ~MapObjDoorServices();

    // ---- The game.
    virtual bool IsInGame();
    virtual bool HasEventManager();
    virtual bool HasEffectSystem();

    // ---- The object.
    // The state-act control's state (0 without one) and a state request (nothing without one).
    virtual zk_uint8 GetStateActState(MapEntity* object);
    virtual void SetStateActState(MapEntity* object, zk_uint8 state);
    virtual void SetStateActUserFlag(MapEntity* object, bool on);
    virtual zk_int32 GetGimmickState(MapEntity* object);
    virtual bool IsLevelAvailable(MapEntity* object);
    // The world matrix of a point of the object (-1 its root, else a dummy polygon); false when
    // there is none (out then holds the object's world matrix where one is known).
    virtual bool GetTargetPoint(MapEntity* object, zk_int32 id, Matrix44* out);
    virtual Vector4 GetObjectPosition(MapEntity* object);
    // The model's local bounds and its world matrix; false without model or bounds.
    virtual bool GetModelBounds(MapEntity* object, Vector4* minimum, Vector4* maximum, Matrix44* world);
    // The ownership component: false without one.
    virtual bool TryAcquire(MapEntity* object, CharacterCtrl* actor);
    virtual void Release(MapEntity* object, CharacterCtrl* actor);
    virtual CharacterCtrl* GetOwner(MapEntity* object);
    // Effect slots of the object's effect-slot component (nothing without one).
    virtual void CreateSlotSfx(MapEntity* object, zk_int32 slot, zk_int32 effectId);
    virtual void EndSlotSfx(MapEntity* object, zk_int32 slot);
    // The navigation nodes under the object's physics box (filter: the triangle kind, -1 any);
    // false when the query could not run.
    virtual bool CollectNaviNodes(MapEntity* object, zk_int32 filter, ZKUT::PODVector<zk_int32>* out);
    virtual void SetNaviNodeBits(MapEntity* object, const zk_int32* nodes, zk_int32 count, zk_uint32 bits, bool on);

    // ---- Events.
    virtual bool GetEventFlag(zk_int32 flagId);
    virtual void SetEventFlag(zk_int32 flagId, bool on);
    virtual zk_float32 GetEventCommonFloat(zk_int32 index);
    virtual void ShowEventWindow(const MapObjDoorWindow& window);
    // -1 when the object's map has no event location of the id; else whether it holds the actor.
    virtual zk_int32 IsInEventLocation(MapEntity* object, zk_int32 locationId, CharacterCtrl* actor);
    virtual void PlayEventSound(zk_int32 kind, zk_int32 id, const Matrix44& at);
    virtual void CreateSfxAt(zk_int32 effectId, const Matrix44& at);
    virtual void BeginPassCount();
    virtual void EndPassCount();
    virtual bool IsBossBattleFlagSet();
    virtual void SendGatePacket(zk_uint8 type, zk_uint32 handle);
    virtual void AddEventResult(zk_int32 kind, zk_uint32 handle);
    virtual void SetBossBattleGate(zk_uint32 handle);
    // The key guides: set up and shown at the object, hidden and reset, disabled.
    virtual void ShowGuide(EventKeyGuideCtrl* guide, const EventKeyGuideRequest& request, MapEntity* object);
    virtual void HideGuide(EventKeyGuideCtrl* guide);
    virtual void SetGuideDisabled(EventKeyGuideCtrl* guide, bool disabled);

    // ---- Characters.
    virtual bool HasOperator(CharacterCtrl* actor);
    virtual bool IsOperatorMode(CharacterCtrl* actor);
    // The character type's owner trait (column 2 is 0), online set-up and host or no session.
    virtual bool IsLockOwner(CharacterCtrl* actor);
    virtual bool HasItem(CharacterCtrl* actor, zk_int32 itemId, zk_int32 category);
    // Whether the inventory the item conditions search exists.
    virtual bool HasInventory();
    virtual bool IsLocalPlayer(CharacterCtrl* actor);
    virtual CharacterCtrl* GetLocalPlayer();
    virtual Vector4 GetPosition(CharacterCtrl* actor);
    virtual zk_int32 GetMode(CharacterCtrl* actor);
    virtual bool GetDummyPolyMatrix(CharacterCtrl* actor, zk_int32 id, Matrix44* out);
    virtual ChrHandle MakeHandle(CharacterCtrl* actor);
    // The character still exists and is in its passage action (top bit of its status flags).
    virtual bool IsInPassageAction(const ChrHandle& handle);

    // ---- Online, saves, generators.
    virtual bool IsOnlineSetUp();
    virtual bool GetGameManagerFlag();
    virtual zk_int32 GetMultiplayStateCode();
    // The current online parameter block's pass width; false without online play or a block.
    virtual bool GetPassWidth(zk_float32* out);
    virtual void MarkWhiteDoorContact(MapEntity* object);
    virtual void NotifyWhiteDoorPassed(zk_int32 event);
    virtual void RequestSave(SaveRequestCode code);
    // The generator manager exists and its gate-hold flag is clear.
    virtual bool IsGateHoldClear();
    // The gate's kind-1 entity handle word.
    virtual zk_uint32 GetEntityHandle(MapEntity* object);
};

using MapObjDoorServiceSlot = MapReplaceableService<MapObjDoorServices>;
