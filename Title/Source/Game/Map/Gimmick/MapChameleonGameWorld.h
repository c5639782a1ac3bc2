// The world of the map's disguises as the game holds it: the chameleon mode of the collision the
// map manager observes, what a character's physical proxy stands on, which placed objects may
// serve as disguises, their state requests, and an object carried on its character (placed on
// its matrix, out of the physics world, drawn in its area's groups, on the character's place of
// the navigation graph). Characters are named by their handle word (ChrHandle); objects by
// map-entity handles. Main thread only; every look-up resolves its handles again, so nothing
// here outlives the entities it names.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Gimmick/MapChameleonManager.h"

class CharacterCtrl;
class ChrPhysicalProxy;
class GameEntity;
class MapEntity;
class MapObjPhysicsComponent;

// The chameleon mode of the observed entity: for a collision entity the disguise-mode byte of its
// layout part, else (and when the part has no such byte) 1, which allows no disguise.
zk_int32 GetChameleonMode(const MapEntity* observed);
// The same for the map manager's observed entity (1 without a game or map manager).
zk_int32 GetChameleonMode();
// What the proxy stands on: the map entity (handle kind 1) or map hit (kind 7) its ground handle
// names; null for other kinds, a handle that does not resolve, or no proxy.
GameEntity* GetGroundEntity(const ChrPhysicalProxy* proxy);
// The physics component of a placed object whose instance kind is 34 (for a prefab owner, that of
// its part 0, which carries the object id); null for any other entity.
const MapObjPhysicsComponent* GetChameleonObjectPhysics(const GameEntity* entity);
// A placed object whose instance kind is 34; for a prefab owner, the test is made on its part 0.
bool IsChameleonObject(const GameEntity* entity);
// Requests the state on the object's state-act control; false without one.
bool RequestChameleonObjectState(MapEntity* object, zk_int32 state);
// Carries the object on the character: the character's world matrix with the object's layout
// scale on its axes, turned about the vertical axis by yaw (radians) and raised by height; the
// model told to take the new matrix, physics off, the display groups and draw mask set to the
// first group mask of the object's area, and the object's navigation location set to the
// character's.
void PlaceChameleonObject(const CharacterCtrl& character, MapEntity* object, zk_float32 yaw,
                          zk_float32 height);
// The object's model fades to the light map of a collision ground: the entry of the part's light id
// (its standing group) in the light-map bank of the ground's area; nothing without a model, for
// another ground, or without an id or entry.
void CrossFadeChameleonObject(MapEntity* object, const GameEntity* ground);

class MapChameleonGameWorld : public MapChameleonWorld {
public:
    // The model's local-view value while the local player wears it.
    static constexpr zk_int32 kLocalViewValue = 10;

    zk_int32 GetChameleonMode() override;
    MapChameleonGround GetGround(zk_uint32 character) override;
    // Characters of type class 1 or 2 only.
    bool IsCharacterPresent(zk_uint32 character) override;
    zk_int32 GetObjectMapId(const GameEntityHandle& object) override;
    void RequestObjectState(const GameEntityHandle& object, zk_int32 state) override;
    void PlaceOnCharacter(zk_uint32 character, const GameEntityHandle& object, zk_float32 yaw,
                          zk_float32 height) override;
    void CrossFadeToGround(const GameEntityHandle& object, const GameEntity* ground) override;
    void ShowToLocalView(zk_uint32 character, const GameEntityHandle& object) override;
    // The game manager's generator (0 without a game manager).
    zk_uint32 NextRandom() override;
};
