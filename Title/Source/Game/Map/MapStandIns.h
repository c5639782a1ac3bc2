// Stand-in for: map — map objects
// What the wind reactor helpers, the world's core, the bullets and the characters read of the map
// layer beyond its entities (MapEntity.h). Answered from the built map: the rope and event-action
// controls' map-object questions (from the object's rope, gimmick and state-act components), the
// character's bones (through the map's character services), and of the part data the physical
// proxy reads the parameter types, map ids, collision materials and enemy walls. Still stood in
// for, until the character's equipment, its network data and the map's part records land:
//   - the weapon stow and restore of both hands and the network notices of rope and event-action
//     changes do nothing (GetChrMapActionServices; SetChrMapActionServices installs a test's
//     fake and null restores the default; ChrMapActionServicesFake answers from public fields
//     and keeps what it was handed);
//   - the event actions' acceptance tests of torches and gimmicks other than doors accept;
//   - the proxy's linked parts, moving supports and the materials of parts other than collision
//     parts come from the entries tests set (ChrProxyMapParts::Set).
//
// Main thread only.

#pragma once

#include <memory>
#include <string>
#include <vector>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Map/Object/MapSfxSlotComponent.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"



#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class AppFlverModelCtrl;

class ModelCtrl;
class TargetCtrl;

class CharacterCtrl;
class MapObjReactionComponent;
class IStateActCtrl;
class EventKeyGuideCtrl;

#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjTorchComponent.h"
#include "Title/Source/Game/Map/Animation/MapDemoComponent.h"
#include "Title/Source/Game/Map/Object/MapTargetComponent.h"

// Names the map components' runtime classes and links their bases; called by the world
// module's registration.
void RegisterMapComponentStandIns();


class CharacterCtrl;
class GameEntity;

// Names the stand-in components' runtime classes.
void RegisterChrEventSubActionStandIns();

// ---- Map parts and hits (delete when the map layer's parts land)

// What the map layer knows of one map entity or map hit beyond its layout record.
struct ChrProxyMapPart {
    // The shape material id of the part (the same for every part index here); -1 for none. A
    // collision's slot ids (240-255) are answered as its material slots resolve them.
    zk_int16 materialId = -1;
    // The part the hit's linked id names in the entity's map (null: none).
    GameEntity* linkedPart = nullptr;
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

    // A map entity of a collision part: its collision kind (1-10, 20, 30, 40, 50, 60, 100); -1 for
    // any other entity.
    zk_int32 GetParamType(const GameEntity* entity) const;
    // A map entity's map id, narrowed to the 16 bits the character body keeps; 0 for any other.
    zk_uint16 GetMapId(const GameEntity* entity) const;
    // The material id at the part index (shape key): a built collision part without an entry
    // answers from its shape's material table (MapHitMaterialOf); -1 for a negative index or an
    // entity the map layer does not know.
    zk_int16 GetMaterialId(const GameEntity* entity, zk_int32 partIndex) const;
    GameEntity* FindLinkedPart(const GameEntity* hit) const;
    // An enemy wall (a collision part of kind 30) that the character may pass.
    bool IsIgnoredBy(const GameEntity* entity, const CharacterCtrl* character) const;
    bool IsMovingSupport(const GameEntity* entity) const;
    // The support's current point of the sub-part; false (out untouched) when it is no support.
    bool GetSupportPoint(const GameEntity* entity, zk_uint32 subId, Vector4* out) const;
    bool ReportsMovement(const GameEntity* entity) const;

private:
    std::vector<std::pair<const GameEntity*, ChrProxyMapPart>> m_parts;
};

ChrProxyMapParts& GetChrProxyMapParts();
// Whether the world's map is still loading: its area not yet loaded in the map world, so its
// collision may not be there. A character with no ground under it is held while it is, so that none
// falls through a floor that is not there yet (on the virtual clock loads take no frame, so the
// floor is there from the first frame of play). False without a map world.
bool IsWorldCollisionPending();

// Empties every stand-in above.
void ResetChrPhysicalProxyStandIns();

// ---- What the character and event code ask of an interactive map object beyond its gimmick
// (MapObjGimmickComponent.h)

// The floor material id under the object (the map layer's material of its part 0); -1 when none.
zk_int8 GetMapObjFloorMaterial(GameEntity* entity);

// The event actions' three acceptance tests of another entity (0 to 2) by the gimmick: a door
// answers open (0), close (1) and release (2) for a character (false for any other entity); every
// other gimmick accepts until the map objects give the tests their meaning; false for other tests.
bool MapObjGimmickAccepts(const MapObjGimmickComponent* gimmick, zk_int32 test, const GameEntity* other);

// The event actions' acceptance of an actor by a torch: every torch accepts until the map objects
// give the test its meaning.
bool MapObjTorchAccepts(const MapObjTorchComponent* torch, const GameEntity* actor);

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
    // ---- Weapons during an action.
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
    void StowWeapons(CharacterCtrl* character, zk_int32 weaponKind) override;
    void RestoreWeapons(CharacterCtrl* character, zk_int32 weaponKind) override;
    void RestoreAfterAction(CharacterCtrl* character) override;
    void ClearWeaponHoldRequests(CharacterCtrl* character) override;
    zk_int32 FindBone(const CharacterCtrl* character, const char* name) const override;
    bool GetBoneModelPosition(const CharacterCtrl* character, zk_int32 bone, Vector4* out) const override;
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

    zk_int32 stowCount = 0;
    zk_int32 restoreCount = 0;
    zk_int32 lastWeaponKind = -1;
    zk_int32 afterActionRestoreCount = 0;
    zk_int32 holdClearCount = 0;
    std::vector<Notice> gimmickReactions;
    std::vector<Notice> ropeNotices;
    std::vector<Notice> eventNotices;
};

// A dying generated character's item lot, dropped at its dead end. The drop is the generator
// entry's owner link showing the pack of its lot (MapItemLot::MakeCharacterLot), and the owner
// links are not built yet, so nothing drops.
void MapDropItemLot(CharacterCtrl* character);
