/*
 * Resolves a map entity to its standing group id, and from that to a light map or environment
 * record in the bank of the entity's area. Map pieces and collision parts read the id from their
 * own layout part, while map objects cast a ray down and read it from the collision part that was
 * hit. A step that fails yields -1, which the bank lookups turn into null, so a caller tests only
 * the final result. Nothing is cached here: each query resolves the group again, ray included.
 */
#include "Title/Source/Game/Map/Environment/MapStandingGroup.h"

#include "Title/Source/Game/Map/Environment/MapCubeEnvLightMapBank.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Map/Wind/WindReactorFunctions.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/AppFlverMaterial.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/MdlMaterial.h"

namespace MapStandingGroupDetail {

// The 16-bit value of the layout part's type data; -1 without a part or that value.
zk_int32 TypeDataGroup(const MapEntity& entity, zk_uint32 index) {
    // The stored value is signed, so a part may itself hold -1; callers cannot tell that from a
    // missing value and treat both as no group.
    const MsbPartEntry* part = entity.GetLayoutPartRecord();
    zk_int16 value = -1;
    if (part == nullptr || !part->GetTypeDataI16(index, &value)) return -1;
    return value;
}

}  // namespace MapStandingGroupDetail

bool ModelUsesCubeEnvLightMap(const AppFlverModelData* model) {
    const Flver::FlverModelData* data = model != nullptr ? model->GetFlver(0) : nullptr;
    if (data == nullptr) return false;
    // One material with the flag is enough to decide, and only the model at index 0 is looked at.
    // Null materials are passed over.
    for (zk_uint32 i = 0; i < data->GetMaterialCount(); ++i) {
        const MdlMaterial* material = data->GetMaterial(i);
        if (material != nullptr && (material->GetFlagWord() & AppFlverMaterial::kIbl) != 0) return true;
    }
    return false;
}

bool UsesCubeEnvLightMap(const GameEntity* entity) {
    const MapEntity* map = MapEntity::CastFrom(entity);
    if (map == nullptr) return false;
    // A map piece is accepted on its kind alone; its model is not consulted, so the answer does
    // not depend on the model being loaded.
    if (map->GetKind() == MapEntity::kKindMapPiece) return true;
    if (map->GetKind() != MapEntity::kKindObject) return false;
    const AppFlverModelCtrl* model = map->GetModel();
    return model != nullptr && ModelUsesCubeEnvLightMap(model->GetModelData());
}

zk_int32 FindStandingGroupIdBelow(const AppModelBox& box, FloorRayWorld* world, const Vector4& offset,
                                  zk_float32 extraLength) {
    const zk_float32 height = box.maximum.y - box.minimum.y;
    // Written as a negated comparison so that a NaN height is rejected too; height <= 0 would let
    // it through.
    if (world == nullptr || !(height > 0.0f)) return -1;
    const Vector4 start{(box.minimum.x + box.maximum.x) * 0.5f + offset.x,
                        (box.minimum.y + box.maximum.y) * 0.5f + kStandingRayLift + offset.y,
                        (box.minimum.z + box.maximum.z) * 0.5f + offset.z, 1.0f};
    // The lift is added back so that raising the start does not shorten the reach. For a box from
    // y 0 to 2 with no offset or extra length, the ray starts at 1.1, is 1 + 2 + 0.1 = 3.1 long
    // and ends at -2.0, which is 2 below the bottom.
    const zk_float32 length = height * 0.5f + kStandingRayDrop + kStandingRayLift + extraLength;
    PXRayCastInput input;
    input.Init(start, Vector4{0.0f, -length, 0.0f, 0.0f}, kFloorRayFilterInfo);
    PXRayCastOutput output;
    world->CastRay(input, output);
    if (!output.hit) return -1;
    const PXUserDataMapEntity* userData = GetMapEntityUserData(output.entity);
    const MapEntity* hit = userData != nullptr ? userData->GetMapEntity() : nullptr;
    // Only the one reported hit counts. If it belongs to another kind of entity the answer is -1,
    // with no second ray to look beneath it.
    if (hit == nullptr || hit->GetKind() != MapEntity::kKindCollision) return -1;
    return MapStandingGroupDetail::TypeDataGroup(*hit, kCollisionStandingGroupIndex);
}

zk_int32 FindStandingGroupId(const GameEntity* entity, const AppFlverModelCtrl* model, bool testFlag,
                             const Vector4& offset, zk_float32 extraLength, FloorRayWorld* world) {
    (void)testFlag;
    const MapEntity* map = MapEntity::CastFrom(entity);
    if (map == nullptr) return -1;
    if (model == nullptr) model = map->GetModel();
    if (model == nullptr) return -1;
    if (world != nullptr) return FindStandingGroupIdBelow(model->GetWorldBox(), world, offset, extraLength);
    GameWorld* game = GetGameWorld();
    // This wrapper lives on the stack for this call only. It may be built around a null physics
    // world, but the test below keeps it from being cast with then.
    PXWorldFloorRays rays(game != nullptr ? game->GetPhysicsWorld() : nullptr);
    return game != nullptr && game->GetPhysicsWorld() != nullptr
               ? FindStandingGroupIdBelow(model->GetWorldBox(), &rays, offset, extraLength)
               : -1;
}

zk_int32 GetStandingGroupId(const GameEntity* entity, FloorRayWorld* world) {
    const MapEntity* map = MapEntity::CastFrom(entity);
    if (map == nullptr) return -1;
    switch (map->GetKind()) {
    case MapEntity::kKindMapPiece:
        return MapStandingGroupDetail::TypeDataGroup(*map, kPieceStandingGroupIndex);
    case MapEntity::kKindCollision:
        return MapStandingGroupDetail::TypeDataGroup(*map, kCollisionStandingGroupIndex);
    case MapEntity::kKindObject:
        return FindStandingGroupId(map, nullptr, false, Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, world);
    default:
        return -1;
    }
}

namespace MapStandingGroupDetail {

// The bank of the entity's area and the entity's standing group; null bank without either.
const MapCubeEnvLightMapBank* StandingBank(const GameEntity* entity, FloorRayWorld* world, zk_int32* group) {
    *group = GetStandingGroupId(entity, world);
    // Group 0 is valid; only negative ids stop here. A non-negative id also proves that the entity
    // is a MapEntity, which is why the cast on the next line is used without a null test.
    if (*group < 0) return nullptr;
    return FindAreaCubeEnvLightMapBank(MapEntity::CastFrom(entity)->GetBlockSlot());
}

}  // namespace MapStandingGroupDetail

Texture* GetStandingGroupEntry(const GameEntity* entity, FloorRayWorld* world) {
    zk_int32 group = -1;
    const MapCubeEnvLightMapBank* bank = MapStandingGroupDetail::StandingBank(entity, world, &group);
    return bank != nullptr ? bank->Find(group) : nullptr;
}

const IblCubeRecord* GetStandingGroupEnvironment(const GameEntity* entity, FloorRayWorld* world) {
    zk_int32 group = -1;
    const MapCubeEnvLightMapBank* bank = MapStandingGroupDetail::StandingBank(entity, world, &group);
    return bank != nullptr ? bank->FindEnvironment(group) : nullptr;
}
