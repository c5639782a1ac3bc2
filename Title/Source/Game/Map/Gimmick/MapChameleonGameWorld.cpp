/*
 * Connects the disguise logic to the running game: it reads the chameleon mode and the ground
 * under a character, and it moves, fades and switches the placed objects. The free functions work
 * on entities directly, while the MapChameleonGameWorld methods first turn a handle word or object
 * handle into an entity and then call them. No pointer is kept between calls. A character or
 * object that no longer resolves gives -1, false or null, or makes the call do nothing, and the
 * disguise controller relies on this to notice that one of them is gone.
 */
#include "Title/Source/Game/Map/Gimmick/MapChameleonGameWorld.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Physics/ChrNaviGraphLocationComponent.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaObjectBuilder.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/Map/Environment/MapStandingGroup.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/StateAct/IStateActCtrl.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapChameleonGameWorldDetail {

constexpr zk_uint8 kChameleonInstanceKind = 34;
// The mode of a floor that says nothing: no disguise.
constexpr zk_int32 kNoDisguiseMode = 1;

// Goes from the handle word to the active character and then through AsCharacter, so null means
// either that nothing is there or that it is not a character these services accept.
CharacterCtrl* CharacterOf(zk_uint32 word) {
    return GetMapCharacterServices().AsCharacter(ChrHandle::FromWord(word).GetActiveCharacter());
}

// The kind is tested before the entity is read, as a handle can name other things than map
// entities. Callers get null for those and must cope with it.
MapEntity* ObjectOf(const GameEntityHandle& object) {
    return object.GetKind() == kGameEntityHandleMapEntity ? object.GetMapEntity() : nullptr;
}

// The id starts at -1 and stays so for an entity that is not a map entity; the disguise code reads
// -1 as standing in no map.
zk_int32 MapIdOf(const GameEntity* entity) {
    const MapEntity* map = MapEntity::CastFrom(entity);
    zk_int32 mapId = -1;
    if (map != nullptr) map->GetMapId(&mapId);
    return mapId;
}

// The area whose groups the object is drawn in: its own, else the map manager's at its slot.
const MapAreaCtrl* AreaOf(const MapEntity& object) {
    if (object.GetArea() != nullptr) return object.GetArea();
    const GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? maps->GetAreaCtrl(object.GetBlockSlot()) : nullptr;
}

MapFlverModelCtrl* ModelOf(const MapEntity* object) {
    const MapModelComponent* model = object != nullptr ? GetMapModelComponent(object) : nullptr;
    return model != nullptr ? model->GetModel() : nullptr;
}

}  // namespace MapChameleonGameWorldDetail

// The part's byte is handed on as it is, without a range check, so values such as 0 can come out.
// Callers must test for the modes they accept, as Begin does with 2 and 3.
zk_int32 GetChameleonMode(const MapEntity* observed) {
    if (observed == nullptr || observed->GetKind() != MapEntity::kKindCollision)
        return MapChameleonGameWorldDetail::kNoDisguiseMode;
    const MsbPartEntry* part = observed->GetLayoutPartRecord();
    zk_uint8 mode = 0;
    return part != nullptr && part->GetChameleonMode(&mode) ? mode
                                                            : MapChameleonGameWorldDetail::kNoDisguiseMode;
}

zk_int32 GetChameleonMode() {
    const GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return GetChameleonMode(maps != nullptr ? maps->GetObserverEntity() : nullptr);
}

GameEntity* GetGroundEntity(const ChrPhysicalProxy* proxy) {
    return proxy != nullptr ? proxy->GetStandingMapEntity() : nullptr;
}

// A prefab owner is swapped for its part 0 before the physics component is looked up, and that
// part may be missing, hence the second null test. The const is cast away only for these look-ups;
// the component is returned as const again.
const MapObjPhysicsComponent* GetChameleonObjectPhysics(const GameEntity* entity) {
    MapEntity* map = MapEntity::CastFrom(const_cast<GameEntity*>(entity));
    if (map != nullptr && map->GetKind() == MapEntity::kKindPrefabOwner)
        map = MapAreaObjectBuilder::PrefabPartOf(map);
    const MapObjPhysicsComponent* physics = map != nullptr ? GetMapObjPhysicsComponent(map) : nullptr;
    return physics != nullptr &&
                   physics->GetInstanceKind() == MapChameleonGameWorldDetail::kChameleonInstanceKind
               ? physics
               : nullptr;
}

bool IsChameleonObject(const GameEntity* entity) {
    return GetChameleonObjectPhysics(entity) != nullptr;
}

// The control takes the state as one byte, so the range is checked before the cast. Without the
// check a request for 326 would wrap to 70 and start a different state. True means only that the
// request was made, not that the state was reached.
bool RequestChameleonObjectState(MapEntity* object, zk_int32 state) {
    MapObjStateActComponent* stateAct = object != nullptr ? GetMapObjStateActComponent(object) : nullptr;
    IStateActCtrl* ctrl = stateAct != nullptr ? stateAct->GetCtrl() : nullptr;
    if (ctrl == nullptr || state < 0 || state > 255) return false;
    ctrl->RequestState(static_cast<zk_uint8>(state));
    return true;
}

// Sets the object's whole pose from the character's current matrix, with nothing carried over from
// the previous call. It must therefore run again each time the character moves, which the
// disguise's Update does.
void PlaceChameleonObject(const CharacterCtrl& character, MapEntity* object, zk_float32 yaw,
                          zk_float32 height) {
    if (object == nullptr) return;
    const MapCharacterServices& characters = GetMapCharacterServices();
    Matrix44 carried = characters.GetWorldMatrix(&character);
    // The character's matrix knows nothing of the size the object was laid out with, so that scale
    // is put back here. An object without a layout part keeps the character's axes unchanged.
    if (const MsbPartEntry* part = object->GetLayoutPartRecord()) {
        const Vector4 scale = part->GetScale();
        const zk_float32 factors[3] = {scale.x, scale.y, scale.z};
        // Each factor scales one axis row, and row 3, the position, is left alone. With a scale of
        // (2, 1, 1) only row 0 doubles in length, and the object stays at the character's position
        // instead of moving away from it.
        for (zk_int32 axis = 0; axis < 3; ++axis) {
            carried.row[axis].x *= factors[axis];
            carried.row[axis].y *= factors[axis];
            carried.row[axis].z *= factors[axis];
        }
    }
    Matrix44 turn;
    MatrixRotationY(&turn, yaw);
    Matrix44 world = turn.Multiply(&carried);
    // Added to the finished matrix, so the lift runs along the world's vertical and is not
    // stretched by the layout scale: a height of 0.5 raises the object by 0.5 even at scale 2.
    world.row[3].y += height;
    object->SetMatrix(world);
    // The model has to be told after SetMatrix, so that it picks up the new matrix and not the one
    // before.
    if (MapModelComponent* model = GetMapModelComponent(object)) model->SetWorldMatrixDirty();
    if (MapObjPhysicsComponent* physics = GetMapObjPhysicsComponent(object)) physics->SetEnabled(false);
    if (const MapAreaCtrl* area = MapChameleonGameWorldDetail::AreaOf(*object)) {
        // One mask serves both calls, so the object is drawn by its area's groups and no longer by
        // those of the spot where it was laid out.
        const MapGroupMask groups = area->groupMasks[MapAreaInfo::kFloorGroups];
        object->SetDisplayGroups(groups);
        object->SetDrawMask(groups);
    }
    const ChrNaviGraphLocationComponent* from = characters.GetNaviLocation(&character);
    MapObjNaviGraphLocationComponent* to = object->FindComponent<MapObjNaviGraphLocationComponent>();
    // Needs both components; if either is missing, the object's navigation location stays as it
    // was.
    if (from != nullptr && to != nullptr) to->Activate(from->GetLocationValue());
}

// The fade is skipped, and the model keeps its present lighting, whenever a link is missing: no
// model, a ground that is not a collision part, or no environment found for it.
void CrossFadeChameleonObject(MapEntity* object, const GameEntity* ground) {
    MapFlverModelCtrl* model = MapChameleonGameWorldDetail::ModelOf(object);
    const MapEntity* under = MapEntity::CastFrom(ground);
    // Only a collision part's type data holds the light id (an object's ends before it).
    if (model == nullptr || under == nullptr || under->GetKind() != MapEntity::kKindCollision) return;
    if (const IblCubeRecord* environment = GetStandingGroupEnvironment(under)) model->CrossFadeTo(environment);
}

// ---- MapChameleonGameWorld

zk_int32 MapChameleonGameWorld::GetChameleonMode() {
    // The leading :: selects the free function. Without it the name would find this member and the
    // call would recurse without end.
    return ::GetChameleonMode();
}

// The two fields can disagree: a ground that is not a map entity is returned with a mapId of -1.
// Test mapId, not entity, before looking up an area.
MapChameleonGround MapChameleonGameWorld::GetGround(zk_uint32 character) {
    const CharacterCtrl* chr = MapChameleonGameWorldDetail::CharacterOf(character);
    MapChameleonGround ground;
    ground.entity = chr != nullptr ? GetGroundEntity(GetMapCharacterServices().GetPhysicalProxy(chr)) : nullptr;
    ground.mapId = ground.entity != nullptr ? MapChameleonGameWorldDetail::MapIdOf(ground.entity) : -1;
    return ground;
}

bool MapChameleonGameWorld::IsCharacterPresent(zk_uint32 character) {
    return MapChameleonGameWorldDetail::CharacterOf(character) != nullptr;
}

// A negative result is how the disguise's Update learns that its object is gone, so a handle that
// fails to resolve must not give 0 or more.
zk_int32 MapChameleonGameWorld::GetObjectMapId(const GameEntityHandle& object) {
    const MapEntity* entity = MapChameleonGameWorldDetail::ObjectOf(object);
    return entity != nullptr ? MapChameleonGameWorldDetail::MapIdOf(entity) : -1;
}

// The result is dropped: an object without a state-act control can still be worn, it just does not
// change state.
void MapChameleonGameWorld::RequestObjectState(const GameEntityHandle& object, zk_int32 state) {
    RequestChameleonObjectState(MapChameleonGameWorldDetail::ObjectOf(object), state);
}

void MapChameleonGameWorld::PlaceOnCharacter(zk_uint32 character, const GameEntityHandle& object,
                                             zk_float32 yaw, zk_float32 height) {
    const CharacterCtrl* chr = MapChameleonGameWorldDetail::CharacterOf(character);
    // The character is passed on by reference and so must be tested here; a null object is caught
    // by PlaceChameleonObject.
    if (chr != nullptr)
        PlaceChameleonObject(*chr, MapChameleonGameWorldDetail::ObjectOf(object), yaw, height);
}

void MapChameleonGameWorld::CrossFadeToGround(const GameEntityHandle& object, const GameEntity* ground) {
    CrossFadeChameleonObject(MapChameleonGameWorldDetail::ObjectOf(object), ground);
}

void MapChameleonGameWorld::ShowToLocalView(zk_uint32 character, const GameEntityHandle& object) {
    const GameWorld* game = GetGameWorld();
    const CharacterCtrl* chr = MapChameleonGameWorldDetail::CharacterOf(character);
    // Compared with the local player by pointer, so an object worn by another character keeps its
    // model's value.
    if (game == nullptr || chr == nullptr || chr != game->GetLocalPlayerCharacter()) return;
    if (MapFlverModelCtrl* model =
            MapChameleonGameWorldDetail::ModelOf(MapChameleonGameWorldDetail::ObjectOf(object)))
        model->localViewValue = kLocalViewValue;
}

// Without a game this gives 0 on each call, so a draw made then is constant and not random.
zk_uint32 MapChameleonGameWorld::NextRandom() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetRandom().Next() : 0;
}
