// Stand-in for: map objects
// Recording stand-ins for the map objects as the characters use them, until the map-object and
// event layers land:
//   - what the rope and event-action controls ask (GetChrMapActionServices; SetChrMapActionServices
//     installs a test's fake and null restores the default, which answers "none" and "no"
//     everywhere): the map object's rope, state-act and gimmick components and the floor material
//     under it, its target points, the action- and interaction-start tests, the weapon stow and
//     restore of both hands, the event kind of a request, the event system's interaction calls and
//     the network notices of rope and event-action changes; ChrMapActionServicesFake answers from
//     public fields and keeps what it was handed;
//   - the door and white-door components of a map object and the event calls that start, end and
//     finish an interaction on a map object with the event manager's lock (MapObjEventServices;
//     the recording services answer what the test sets and log every call);
//   - the ladder map object's gimmick component (its model, dummy polygons, parameter word, gimmick
//     state and the floor material under it);
//   - the map's dummy-polygon animation player that carries a character attached to an animated
//     point of a map object (logs "<Class>.<Hook>" in the shared GameCallLog);
//   - the map layer's part and hit data the physical proxy reads (parameter types, map and
//     material ids, linked parts, moving supports).
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Input/GuiStandIn.h"
#include "Title/Source/Game/World/PrefabEvaluationLibrary.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Demo/DemoStandIn.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

class CharacterCtrl;
class GameEntity;

// A door's component: the kind of its reaction (3: locked). Delete when the map-object components
// land.
class MapObjDoorComponent : public MapEntityComponent {
public:
    static constexpr zk_int32 kReactionLocked = 3;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    zk_int32 GetReactionKind() const { return reactionKind; }

    zk_int32 reactionKind = 0;
};

// A white door's (fog wall's) component: whether a character may pass it now. Delete when the
// map-object components land.
class MapObjWhiteDoorComponent : public MapEntityComponent {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    bool CanPass() const { return passable; }

    bool passable = false;
};

// The event calls on a map object. Delete when the event layer lands.
class MapObjEventServices {
public:
    virtual ~MapObjEventServices();
    // Start and end answer whether the object took the call.
    virtual bool StartMapObjEvent(zk_int32 requestId, GameEntity* target, CharacterCtrl* character) = 0;
    virtual bool EndMapObjEvent(zk_int32 requestId, GameEntity* target, CharacterCtrl* character) = 0;
    virtual void FinishMapObjEvent(zk_int32 requestId, GameEntity* target, CharacterCtrl* character) = 0;
    // While the event manager holds its lock no interaction may be broken off.
    virtual bool IsEventManagerLocked() const = 0;
};

// The installed services (null: every start and end fails and there is no lock).
void SetMapObjEventServices(MapObjEventServices* services);

MapObjEventServices* GetMapObjEventServices();

class RecordingMapObjEventServices : public MapObjEventServices {
public:
    enum CallKind : zk_int32 { kStart = 0, kEnd = 1, kFinish = 2 };
    struct Call {
        CallKind kind;
        zk_int32 requestId;
        GameEntity* target;
        CharacterCtrl* character;
    };
    bool StartMapObjEvent(zk_int32 requestId, GameEntity* target, CharacterCtrl* character) override;
    bool EndMapObjEvent(zk_int32 requestId, GameEntity* target, CharacterCtrl* character) override;
    void FinishMapObjEvent(zk_int32 requestId, GameEntity* target, CharacterCtrl* character) override;
    bool IsEventManagerLocked() const override { return locked; }
    zk_int32 Count(CallKind kind) const;

    bool startResult = true;
    bool endResult = true;
    bool locked = false;
    std::vector<Call> calls;
};

// Names the stand-in components' runtime classes.
void RegisterChrEventSubActionStandIns();

// Moves its owner with an animated attachment point of a map object: while its animation plays it
// places the owner so that the owner's attach point meets the target's point.
class MapDmyPolyAnimPlayer {
public:
    explicit MapDmyPolyAnimPlayer(CharacterCtrl* owner) : owner(owner) {}
    virtual ~MapDmyPolyAnimPlayer();
    // Moves the animation on by the step time (logged with the time).
    virtual void Advance(zk_float32 stepTime);
    virtual bool IsPlaying() const { return playing; }
    // The owner's world matrix that puts its attach point (id, offset) on the target's point: the
    // matrix tests set; false, out untouched, when placeable is cleared.
    virtual bool ComputeMatrix(zk_int32 attachPointId, const Vector4& attachOffset, Matrix44* out);
    // ---- What the rope control drives: the target model, the animation and its speed.
    virtual void Bind(zk_uint32 targetHandleWord) { boundTarget = targetHandleWord; }
    virtual void StartAnimation(zk_int32 animationId) {
        startedAnimation = animationId;
        playing = true;
        atEnd = false;
    }
    virtual void SetSpeed(zk_float32 value) { speed = value; }
    virtual bool IsAtEnd() const { return atEnd; }
    virtual void Stop() {
        playing = false;
        boundTarget = 0;
    }

    CharacterCtrl* owner;
    bool playing = false;
    bool placeable = true;
    Matrix44 matrix = Matrix44::Identity();
    zk_float32 advancedTime = 0.0f;
    zk_int32 lastAttachPointId = -1;
    Vector4 lastAttachOffset = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint32 boundTarget = 0;
    zk_int32 startedAnimation = -1;
    zk_float32 speed = 1.0f;
    bool atEnd = false;
};

// ---- Map parts and hits (delete when the map layer's parts land)

// What the map layer knows of one map entity or map hit.
struct ChrProxyMapPart {
    // The hit's parameter type (1-10, 20, 30, 40, 50, 60, 100); -1 for none.
    zk_int32 paramType = -1;
    zk_uint16 mapId = 0;
    // The material id of the part (the same for every part index here); -1 for none.
    zk_int16 materialId = -1;
    // The part the hit's linked id names in the entity's map (null: none).
    GameEntity* linkedPart = nullptr;
    // A parameter-type-30 hit that the characters are set to ignore.
    bool ignoredByCharacters = false;
    // A moving support: its point for any sub-part, and whether it moved this frame.
    bool movingSupport = false;
    Vector4 supportPoint{0.0f, 0.0f, 0.0f, 1.0f};
    bool reportsMovement = false;
};

class ChrProxyMapParts {
public:
    // The entry of the entity; null for an entity the map layer does not know.
    const ChrProxyMapPart* Find(const GameEntity* entity) const;
    // Adds or replaces the entity's entry.
    ChrProxyMapPart& Set(const GameEntity* entity, const ChrProxyMapPart& part = ChrProxyMapPart());
    void Clear() { m_parts.clear(); }

    zk_int32 GetParamType(const GameEntity* entity) const;
    zk_uint16 GetMapId(const GameEntity* entity) const;
    zk_int16 GetMaterialId(const GameEntity* entity, zk_int32 partIndex) const;
    GameEntity* FindLinkedPart(const GameEntity* hit) const;
    bool IsIgnoredBy(const GameEntity* entity, const CharacterCtrl* character) const;
    bool IsMovingSupport(const GameEntity* entity) const;
    // The support's current point of the sub-part; false (out untouched) when it is no support.
    bool GetSupportPoint(const GameEntity* entity, zk_uint32 subId, Vector4* out) const;
    bool ReportsMovement(const GameEntity* entity) const;

private:
    std::vector<std::pair<const GameEntity*, ChrProxyMapPart>> m_parts;
};

ChrProxyMapParts& GetChrProxyMapParts();

// Empties every stand-in above.
void ResetChrPhysicalProxyStandIns();

// ---- The gimmick component of an interactive map object (delete when the map objects land)

class MapObjGimmickComponent : public MapEntityComponent {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    struct DummyPoly {
        zk_int32 id = 0;
        Matrix44 matrix = Matrix44::Identity();
    };
    // World-space matrices of the object's dummy polygons.
    std::vector<DummyPoly> dummyPolys;
    bool modelLoaded = true;
    // The word of the object's map-object parameter row.
    zk_int32 paramWord = 0;
    zk_int32 gimmickState = 0;
    // The floor material id under the object.
    zk_int8 floorMaterial = 0;
};

// The entity's gimmick component; null for null or without one.
MapObjGimmickComponent* GetMapObjGimmickComponent(GameEntity* entity);

bool IsMapObjModelLoaded(GameEntity* entity);

// False (out untouched) without the component or the dummy polygon.
bool GetMapObjDummyPolyMatrix(GameEntity* entity, zk_int32 id, Matrix44* out);

zk_int32 GetMapObjParamWord(GameEntity* entity);

// Gimmick state 2: the object does not accept climbers.
bool IsMapObjGimmickStateTwo(GameEntity* entity);

// -1 without the component.
zk_int8 GetMapObjFloorMaterial(GameEntity* entity);

void RegisterLadderStandIns();

class ChrMapActionServices {
public:
    virtual ~ChrMapActionServices();
    // ---- Map objects.
    virtual bool HasRopeComponent(const GameEntityHandle& object) const;
    // The floor material under the object; -1 when unknown.
    virtual zk_int8 GetFloorMaterial(const GameEntityHandle& object) const;
    // The world matrix of the object's dummy polygon; false when it has none.
    virtual bool GetTargetPoint(const GameEntityHandle& object, zk_int32 dummyId, Matrix44* out) const;
    // The object's speed factor; false when it has none.
    virtual bool GetSpeedFactor(const GameEntityHandle& object, zk_float32* out) const;
    // The flag word of the object's state-act component; false when the handle does not resolve
    // or the object has no such component.
    virtual bool GetStateActFlags(const GameEntityHandle& object, zk_uint32* out) const;
    // Asks the object's gimmick to react to the character.
    virtual void ReactGimmick(const GameEntityHandle& object, CharacterCtrl* character);
    // ---- Action rules.
    virtual bool CanStartAction(CharacterCtrl* character, zk_int32 weaponKind) const;
    virtual bool CanStartInteraction(CharacterCtrl* character) const;
    // The event type of a request kind; 0 for a kind without an event.
    virtual zk_int32 GetEventTypeOfRequest(zk_int32 requestKind) const;
    // Both hands; the weapon kind says how (0 for the rope).
    virtual void StowWeapons(CharacterCtrl* character, zk_int32 weaponKind);
    virtual void RestoreWeapons(CharacterCtrl* character, zk_int32 weaponKind);
    // The restore after any action, and the clearing of both hands' weapon-hold requests.
    virtual void RestoreAfterAction(CharacterCtrl* character);
    virtual void ClearWeaponHoldRequests(CharacterCtrl* character);
    // ---- The character's skeleton: the bone of the name (-1 when missing) and its model-space
    // position (false for an index the model does not have).
    virtual zk_int32 FindBone(const CharacterCtrl* character, const char* name) const;
    virtual bool GetBoneModelPosition(const CharacterCtrl* character, zk_int32 bone, Vector4* out) const;
    // ---- The event system.
    virtual void StartRawInteraction(CharacterCtrl* character, zk_int32 kind, const GameEntityHandle& target);
    virtual void EndEventAction(CharacterCtrl* character, zk_int32 eventId, const GameEntityHandle& target);
    // ---- The character's network data controller.
    virtual void NotifyRope(CharacterCtrl* character, const GameEntityHandle& rope, zk_int32 state,
                            zk_int32 subState);
    virtual void NotifyEventAction(CharacterCtrl* character, const GameEntityHandle& target, zk_int32 eventId,
                                   zk_int32 eventType, zk_int32 phase);
};

// Null restores the default.
void SetChrMapActionServices(ChrMapActionServices* services);

ChrMapActionServices* GetChrMapActionServices();

class ChrMapActionServicesFake : public ChrMapActionServices {
public:
    struct MapObject {
        GameEntityHandle handle;
        bool rope = false;
        zk_int8 floorMaterial = -1;
        // Dummy polygon 191 (the rope's grab point) and whatever else a test needs, by id.
        std::vector<std::pair<zk_int32, Matrix44>> targetPoints;
        bool hasSpeed = false;
        zk_float32 speed = 1.0f;
        bool hasStateAct = false;
        zk_uint32 stateActFlags = 0;
    };
    struct Notice {
        GameEntityHandle handle;
        zk_int32 a = 0;
        zk_int32 b = 0;
        zk_int32 c = 0;
        zk_int32 d = 0;
    };

    const MapObject* Find(const GameEntityHandle& object) const;
    bool HasRopeComponent(const GameEntityHandle& object) const override;
    zk_int8 GetFloorMaterial(const GameEntityHandle& object) const override;
    bool GetTargetPoint(const GameEntityHandle& object, zk_int32 dummyId, Matrix44* out) const override;
    bool GetSpeedFactor(const GameEntityHandle& object, zk_float32* out) const override;
    bool GetStateActFlags(const GameEntityHandle& object, zk_uint32* out) const override;
    void ReactGimmick(const GameEntityHandle& object, CharacterCtrl* character) override;
    bool CanStartAction(CharacterCtrl* character, zk_int32 weaponKind) const override;
    bool CanStartInteraction(CharacterCtrl* character) const override;
    zk_int32 GetEventTypeOfRequest(zk_int32 requestKind) const override;
    void StowWeapons(CharacterCtrl* character, zk_int32 weaponKind) override;
    void RestoreWeapons(CharacterCtrl* character, zk_int32 weaponKind) override;
    void RestoreAfterAction(CharacterCtrl* character) override;
    void ClearWeaponHoldRequests(CharacterCtrl* character) override;
    zk_int32 FindBone(const CharacterCtrl* character, const char* name) const override;
    bool GetBoneModelPosition(const CharacterCtrl* character, zk_int32 bone, Vector4* out) const override;
    void StartRawInteraction(CharacterCtrl* character, zk_int32 kind,
                             const GameEntityHandle& target) override;
    void EndEventAction(CharacterCtrl* character, zk_int32 eventId, const GameEntityHandle& target) override;
    void NotifyRope(CharacterCtrl* character, const GameEntityHandle& rope, zk_int32 state,
                    zk_int32 subState) override;
    void NotifyEventAction(CharacterCtrl* character, const GameEntityHandle& target, zk_int32 eventId,
                           zk_int32 eventType, zk_int32 phase) override;

    struct Bone {
        const char* name = "";
        Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    };
    std::vector<MapObject> objects;
    // The skeleton every character has; a bone's index is its place in the list.
    std::vector<Bone> bones;
    bool actionAllowed = true;
    bool interactionAllowed = true;
    // Request kind → event type pairs; kinds not listed give 0.
    std::vector<std::pair<zk_int32, zk_int32>> eventTypes;

    zk_int32 stowCount = 0;
    zk_int32 restoreCount = 0;
    zk_int32 lastWeaponKind = -1;
    zk_int32 afterActionRestoreCount = 0;
    zk_int32 holdClearCount = 0;
    std::vector<Notice> gimmickReactions;
    std::vector<Notice> rawInteractions;
    std::vector<Notice> endedActions;
    std::vector<Notice> ropeNotices;
    std::vector<Notice> eventNotices;
};
