/*
 * Answers what character and event code asks about map parts and map objects, and registers the
 * runtime classes those lookups use. Questions about the ground go to one process-wide
 * ChrProxyMapParts table, which combines records stored through Set with the layout data of the
 * map entity itself. Character actions on objects go through GetChrMapActionServices, which hands
 * out the installed service or a built-in default. The default resolves a handle to its entity and
 * reads the entity's components, while the fake answers from lists filled in beforehand and
 * records the calls that would change something.
 */
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDoorComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjWhiteDoorComponent.h"

#include <cstring>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Map/Hit/MapPhysicsComponent.h"
#include "Title/Source/Game/Map/Hit/MapGround.h"
#include "Title/Source/Game/Map/Hit/MapHitContactListeners.h"
#include "Title/Source/Game/Map/Area/MapAreaRecord.h"
#include "Title/Source/Game/Map/Hit/MapHitBrightnessComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitMaterialSlotComponent.h"
#include "Title/Source/Game/Map/Object/MapObjEventAccess.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Map/Gimmick/MapObjBonfireComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjLadderComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjRopeComponent.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

// MapEntityComponent is named and linked first because it is the base that the other links made
// here refer to.
void RegisterMapComponentStandIns() {
    ZKRF::NameClass<MapEntityComponent>(ZKRF_NAMES("MapEntityComponent"));
    ZKRF::LinkBaseClass<MapEntityComponent, GameEntityComponent>();
    ZKRF::NameClass<MapPhysicsComponent>(ZKRF_NAMES("MapPhysicsComponent"));
    ZKRF::LinkBaseClass<MapPhysicsComponent, MapEntityComponent>();
    ZKRF::NameClass<MapTargetComponent>(ZKRF_NAMES("MapTargetComponent"));
    ZKRF::LinkBaseClass<MapTargetComponent, MapEntityComponent>();
    RegisterMapObjStateActComponents();
    RegisterMapObjReactionComponents();
    ZKRF::NameClass<MapSfxSlotComponent>(ZKRF_NAMES("MapSfxSlotComponent"));
    ZKRF::LinkBaseClass<MapSfxSlotComponent, MapEntityComponent>();
    ZKRF::NameClass<MapDemoComponent>(ZKRF_NAMES("MapDemoComponent"));
    ZKRF::LinkBaseClass<MapDemoComponent, MapEntityComponent>();
    RegisterMapAreaRecordClasses();
}





void RegisterChrEventSubActionStandIns() {
    // The event actions find doors, fog gates and bonfires by their runtime classes.
    RegisterMapObjDoorComponents();
    RegisterMapObjWhiteDoorComponents();
    RegisterMapObjBonfireComponent();
}

// Entities are matched by address alone and are not dereferenced. A record must therefore not
// outlive its entity, or a new entity at the same address would inherit it;
// ResetChrPhysicalProxyStandIns empties the table.
const ChrProxyMapPart* ChrProxyMapParts::Find(const GameEntity* entity) const {
    if (entity == nullptr) return nullptr;
    for (const auto& entry : m_parts)
        if (entry.first == entity) return &entry.second;
    return nullptr;
}

// An existing record is overwritten in place, which keeps one record per entity and lets Find stop
// at its first match. A record stored under a null entity can never be read back, since Find
// rejects null before searching.
ChrProxyMapPart& ChrProxyMapParts::Set(const GameEntity* entity, const ChrProxyMapPart& part) {
    for (auto& entry : m_parts) {
        if (entry.first == entity) {
            entry.second = part;
            return entry.second;
        }
    }
    m_parts.emplace_back(entity, part);
    return m_parts.back().second;
}

// Reads the layout record, not the table Set fills, so a stored record has no influence here. The
// answer is -1 when the entity is no map entity, has no layout record, or is a part of another
// type than collision.
zk_int32 ChrProxyMapParts::GetParamType(const GameEntity* entity) const {
    const MapEntity* map = MapEntity::CastFrom(entity);
    const MsbPartEntry* part = map != nullptr ? map->GetLayoutPartRecord() : nullptr;
    if (part == nullptr || part->GetPartType() != MsbPartEntry::kTypeCollision) return -1;
    return part->GetCollisionKind();
}

zk_uint16 ChrProxyMapParts::GetMapId(const GameEntity* entity) const {
    const MapEntity* map = MapEntity::CastFrom(entity);
    if (map == nullptr) return 0;
    zk_int32 mapId = 0;
    // The local starts at 0, so the answer is also 0 if the entity writes no id.
    map->GetMapId(&mapId);
    // Just the low 16 bits survive: 0x12345678 becomes 0x5678. Two maps that differ in the upper
    // half alone give the same value, so it cannot stand in for the full map id.
    return static_cast<zk_uint16>(mapId);
}

// A stored record takes precedence over the shape's material table, and its single material serves
// every part index. The index selects a material just for a collision entity without a record. A
// negative index answers -1 in both cases, even though a record would not need it.
zk_int16 ChrProxyMapParts::GetMaterialId(const GameEntity* entity, zk_int32 partIndex) const {
    const ChrProxyMapPart* part = Find(entity);
    if (partIndex < 0) return -1;
    // A built collision part answers from its shape's material table.
    const MapEntity* map = MapEntity::CastFrom(entity);
    if (part == nullptr && map != nullptr && map->GetKind() == MapEntity::kKindCollision)
        return static_cast<zk_int16>(MapHitMaterialOf(entity, partIndex));
    if (part == nullptr) return -1;
    // A collision's slot ids stand for the material its hit group currently gives the slot.
    return static_cast<zk_int16>(ResolveHitMaterialSlot(entity, part->materialId));
}

GameEntity* ChrProxyMapParts::FindLinkedPart(const GameEntity* hit) const {
    const ChrProxyMapPart* part = Find(hit);
    return part != nullptr ? part->linkedPart : nullptr;
}

bool ChrProxyMapParts::IsIgnoredBy(const GameEntity* entity, const CharacterCtrl* character) const {
    // Only an enemy wall lets characters through, those its passage test lets pass.
    const MapEntity* map = MapEntity::CastFrom(entity);
    const MsbPartEntry* part = map != nullptr && map->GetKind() == MapEntity::kKindCollision
                                   ? map->GetLayoutPartRecord()
                                   : nullptr;
    // The kind is compared before the passage test, so CanPassCollision runs just for enemy walls
    // and with a map entity that is known to be non-null. Other collisions block without the
    // character being looked at.
    return part != nullptr && part->GetCollisionKind() == MapHitEnemyWallContactListener::kEnemyWallKind &&
           CanPassCollision(character, map);
}

bool ChrProxyMapParts::IsMovingSupport(const GameEntity* entity) const {
    const ChrProxyMapPart* part = Find(entity);
    return part != nullptr && part->movingSupport;
}

bool ChrProxyMapParts::GetSupportPoint(const GameEntity* entity, zk_uint32 subId, Vector4* out) const {
    (void)subId;
    const ChrProxyMapPart* part = Find(entity);
    // A stored support point counts only while the part is marked as a moving support. On failure
    // the output is left untouched, so the caller must test the result before reading it.
    if (part == nullptr || !part->movingSupport || out == nullptr) return false;
    *out = part->supportPoint;
    return true;
}

bool ChrProxyMapParts::ReportsMovement(const GameEntity* entity) const {
    const ChrProxyMapPart* part = Find(entity);
    // Both flags are required: a record with reportsMovement set but movingSupport clear answers
    // false.
    return part != nullptr && part->movingSupport && part->reportsMovement;
}

ChrProxyMapParts& GetChrProxyMapParts() {
    // Built on the first call, so code that runs during static initialisation can use the table
    // too.
    static ChrProxyMapParts parts;
    return parts;
}

bool IsWorldCollisionPending() {
    GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    const MapWorld* world = maps != nullptr ? maps->GetWorld() : nullptr;
    // Without a game, a map manager or a world there is nothing to wait for, so the answer is
    // false and not "pending". Past this line maps is non-null as well, because world could only
    // come from it.
    if (world == nullptr) return false;
    return !maps->IsMapLoaded(world->GetMapId());
}

void ResetChrPhysicalProxyStandIns() {
    GetChrProxyMapParts().Clear();
}

// ---- What the character and event code ask of a map object beyond its gimmick

zk_int8 GetMapObjFloorMaterial(GameEntity* entity) {
    if (entity == nullptr) return -1;
    const zk_int16 material = GetChrProxyMapParts().GetMaterialId(entity, 0);
    // The material is narrowed from 16 to 8 bits, so a value that does not fit becomes -1 instead
    // of wrapping: 200 answers -1, where a bare cast would give -56.
    return material >= -128 && material <= 127 ? static_cast<zk_int8>(material) : static_cast<zk_int8>(-1);
}

bool MapObjGimmickAccepts(const MapObjGimmickComponent* gimmick, zk_int32 test, const GameEntity* other) {
    // Tests are numbered 0 to 2; this check is what makes the default branch of the switch below
    // mean test 2 and nothing else.
    if (gimmick == nullptr || test < 0 || test >= 3) return false;
    // A door answers the open, close and release tests itself, for a character only.
    if (!gimmick->IsKindOf(ZKRF::GetRuntimeClassOf<MapObjDoorComponent>())) return true;
    auto* door = const_cast<MapObjDoorComponent*>(static_cast<const MapObjDoorComponent*>(gimmick));
    CharacterCtrl* actor = GetMapCharacterServices().AsCharacter(const_cast<GameEntity*>(other));
    // For a door, an entity that is not a character is refused before any test is made.
    if (actor == nullptr) return false;
    switch (test) {
        case 0: return door->CanOpen(actor);
        case 1: return door->CanClose(actor);
        default: return door->ReleaseOperation(actor);
    }
}

bool MapObjTorchAccepts(const MapObjTorchComponent* torch, const GameEntity* actor) {
    (void)actor;
    // The actor plays no part: any existing torch accepts.
    return torch != nullptr;
}

void RegisterLadderStandIns() { RegisterMapObjGimmickComponents(); }

namespace MapObjectStandInCharacterActionDetail {
ChrMapActionServices g_defaultServices;
// Null means that g_defaultServices is in use. The installed service is not owned here, so whoever
// installs one must keep it alive until another, or null, takes its place.
ChrMapActionServices* g_services = nullptr;
}  // namespace MapObjectStandInCharacterActionDetail

ChrMapActionServices::~ChrMapActionServices() = default;

// ---- The map-object operations answer from the object's components.

bool ChrMapActionServices::HasRopeComponent(const GameEntityHandle& object) const {
    GameEntity* entity = object.GetEntity();
    // The entity is checked first because a handle may no longer lead to one; that case answers
    // the same as an object without a rope.
    return entity != nullptr && entity->FindComponent<MapObjRopeComponent>() != nullptr;
}

zk_int8 ChrMapActionServices::GetFloorMaterial(const GameEntityHandle& object) const {
    return GetMapObjFloorMaterial(object.GetEntity());
}

bool ChrMapActionServices::GetTargetPoint(const GameEntityHandle& object, zk_int32 dummyId, Matrix44* out) const {
    const MapObjGimmickComponent* gimmick = GetMapObjGimmickComponent(object.GetEntity());
    Matrix44 point;
    // The point is computed into a local and copied out on success, so a failed lookup cannot
    // leave a half-written matrix with the caller.
    if (gimmick == nullptr || out == nullptr || !gimmick->GetMapObjTargetPoint(&point, dummyId)) return false;
    *out = point;
    return true;
}

bool ChrMapActionServices::GetSpeedFactor(const GameEntityHandle& object, zk_float32* out) const {
    GameEntity* entity = object.GetEntity();
    const MapObjRopeComponent* rope = entity != nullptr ? entity->FindComponent<MapObjRopeComponent>() : nullptr;
    // An object without a rope component has no speed of its own; false tells the caller that out
    // was not written and that its own default has to serve.
    if (rope == nullptr || out == nullptr) return false;
    *out = rope->GetAnimationSpeed();
    return true;
}

bool ChrMapActionServices::GetStateActFlags(const GameEntityHandle& object, zk_uint32* out) const {
    const MapObjStateActComponent* stateAct = GetMapObjStateActComponent(object.GetEntity());
    // A separate result is needed because 0 is a possible flag value: false means no state
    // component, true with 0 means one with no flags set.
    if (stateAct == nullptr || out == nullptr) return false;
    *out = stateAct->GetFlags();
    return true;
}

void ChrMapActionServices::ReactGimmick(const GameEntityHandle& object, CharacterCtrl* character) {
    const MapCharacterServices& characters = GetMapCharacterServices();
    const ChrStatusRecord* status = characters.GetStatusRecord(character);
    // The status record supplies the target direction, so without one the gimmick is not made to
    // react at all. The check comes before the position and facing are fetched.
    if (status == nullptr) return;
    Vector4 position;
    Vector4 forward;
    characters.GetPosition(character, &position);
    characters.GetForward(character, &forward);
    ReactMapObjGimmick(object.GetEntity(), position, forward, status->targetDirection);
}

void ChrMapActionServices::StowWeapons(CharacterCtrl*, zk_int32) {}

void ChrMapActionServices::RestoreWeapons(CharacterCtrl*, zk_int32) {}

void ChrMapActionServices::RestoreAfterAction(CharacterCtrl*) {}

void ChrMapActionServices::ClearWeaponHoldRequests(CharacterCtrl*) {}

zk_int32 ChrMapActionServices::FindBone(const CharacterCtrl* character, const char* name) const {
    // Both bone queries go to the same character services, so an index found here can be passed on
    // to GetBoneModelPosition for the same character.
    return GetMapCharacterServices().FindBone(character, name);
}

bool ChrMapActionServices::GetBoneModelPosition(const CharacterCtrl* character, zk_int32 bone, Vector4* out) const {
    return GetMapCharacterServices().GetBoneModelPosition(character, bone, out);
}

void ChrMapActionServices::NotifyRope(CharacterCtrl*, const GameEntityHandle&, zk_int32, zk_int32) {}

void ChrMapActionServices::NotifyEventAction(CharacterCtrl*, const GameEntityHandle&, zk_int32, zk_int32,
                                             zk_int32) {}

// Null brings the default back. The switch takes effect at the next GetChrMapActionServices call;
// a pointer fetched earlier still leads to the former service.
void SetChrMapActionServices(ChrMapActionServices* services) {
    MapObjectStandInCharacterActionDetail::g_services = services;
}

ChrMapActionServices* GetChrMapActionServices() {
    using namespace MapObjectStandInCharacterActionDetail;
    // Never null, so callers can use the result without a check.
    return g_services != nullptr ? g_services : &g_defaultServices;
}

const ChrMapActionServicesFake::MapObject* ChrMapActionServicesFake::Find(
    const GameEntityHandle& object) const {
    // An empty handle finds nothing, even if a listed object was left with an empty handle itself.
    // Of several objects with an equal handle, the first listed answers.
    if (object.IsEmpty()) return nullptr;
    for (const MapObject& o : objects) {
        if (o.handle == object) return &o;
    }
    return nullptr;
}

bool ChrMapActionServicesFake::HasRopeComponent(const GameEntityHandle& object) const {
    const MapObject* o = Find(object);
    return o != nullptr && o->rope;
}

zk_int8 ChrMapActionServicesFake::GetFloorMaterial(const GameEntityHandle& object) const {
    const MapObject* o = Find(object);
    return o != nullptr ? o->floorMaterial : static_cast<zk_int8>(-1);
}

bool ChrMapActionServicesFake::GetTargetPoint(const GameEntityHandle& object, zk_int32 dummyId,
                                              Matrix44* out) const {
    const MapObject* o = Find(object);
    if (o == nullptr) return false;
    // The first pair with the id wins; an id that is not listed leaves out untouched.
    for (const auto& point : o->targetPoints) {
        if (point.first == dummyId) {
            *out = point.second;
            return true;
        }
    }
    return false;
}

bool ChrMapActionServicesFake::GetSpeedFactor(const GameEntityHandle& object, zk_float32* out) const {
    const MapObject* o = Find(object);
    // hasSpeed is independent of the rope flag, so a test can set up a rope without a speed, or a
    // speed without a rope.
    if (o == nullptr || !o->hasSpeed) return false;
    *out = o->speed;
    return true;
}

bool ChrMapActionServicesFake::GetStateActFlags(const GameEntityHandle& object, zk_uint32* out) const {
    const MapObject* o = Find(object);
    if (o == nullptr || !o->hasStateAct) return false;
    *out = o->stateActFlags;
    return true;
}

void ChrMapActionServicesFake::ReactGimmick(const GameEntityHandle& object, CharacterCtrl*) {
    // The handle is recorded even when it matches none of the listed objects, and the character is
    // not kept.
    gimmickReactions.push_back({object});
}

void ChrMapActionServicesFake::StowWeapons(CharacterCtrl*, zk_int32 weaponKind) {
    ++stowCount;
    lastWeaponKind = weaponKind;
}

void ChrMapActionServicesFake::RestoreWeapons(CharacterCtrl*, zk_int32 weaponKind) {
    ++restoreCount;
    // Stowing and restoring share lastWeaponKind: after StowWeapons with kind 2 and RestoreWeapons
    // with kind 3, both counts are 1 and the kind reads 3.
    lastWeaponKind = weaponKind;
}

void ChrMapActionServicesFake::RestoreAfterAction(CharacterCtrl*) {
    ++afterActionRestoreCount;
}

void ChrMapActionServicesFake::ClearWeaponHoldRequests(CharacterCtrl*) {
    ++holdClearCount;
}

void ChrMapActionServicesFake::NotifyRope(CharacterCtrl*, const GameEntityHandle& rope, zk_int32 state,
                                          zk_int32 subState) {
    // Notices are appended, so their order is the order of the calls and repeated ones stay
    // separate.
    ropeNotices.push_back({rope, state, subState});
}

void ChrMapActionServicesFake::NotifyEventAction(CharacterCtrl*, const GameEntityHandle& target,
                                                 zk_int32 eventId, zk_int32 eventType, zk_int32 phase) {
    eventNotices.push_back({target, eventId, eventType, phase});
}

zk_int32 ChrMapActionServicesFake::FindBone(const CharacterCtrl*, const char* name) const {
    for (zk_uint32 i = 0; i < bones.size(); ++i) {
        // The comparison is exact, including case, and name must not be null because strcmp reads
        // it. The result is the position in bones, so the third entry answers 2; with duplicate
        // names the first one counts.
        if (std::strcmp(bones[i].name, name) == 0) return static_cast<zk_int32>(i);
    }
    return -1;
}

bool ChrMapActionServicesFake::GetBoneModelPosition(const CharacterCtrl*, zk_int32 bone, Vector4* out) const {
    // The -1 FindBone gives for an unknown name is refused here, so its result can be passed on
    // unchecked. With no bones listed, every index fails.
    if (bone < 0 || bone >= static_cast<zk_int32>(bones.size())) return false;
    *out = bones[static_cast<zk_uint32>(bone)].position;
    return true;
}

void MapDropItemLot(CharacterCtrl* character) {
    (void)character;
}
