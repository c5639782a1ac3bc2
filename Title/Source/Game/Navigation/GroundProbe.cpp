/*
 * Both probes turn one vertical cast through the game's physics world into a ground height, always
 * keeping the x and z they were given. The first sweeps a sphere sized by a game entry and picks
 * among several hits, while the second follows a single ray. Outputs are written only after a hit
 * is certain, which lets a caller preset a fallback.
 */
#include "Title/Source/Game/Navigation/GroundProbe.h"

#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Manager/GameEntryTable.h"
#include "Title/Source/Game/World/GameWorld.h"

PXWorld* GroundProbe::GetWorld() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetPhysicsWorld() : nullptr;
}

bool GroundProbe::CastSphere(const Vector4& start, const Vector4& displacement, zk_float32 radius,
                             PXCollisionCollectorBase& hits) {
    PXWorld* world = GetWorld();
    if (world == nullptr) return false;
    PXSphereCastInput input;
    input.Init({{start.x, start.y, start.z, 1.0f}, {displacement.x, displacement.y, displacement.z, 0.0f}, radius},
               kCollisionFilter);
    world->CastSphere(input, hits);
    return true;
}

bool ProbeGround(Vector4* out, const Vector4& point) {
    using namespace GroundProbe;
    const GameEntryTable* entries = GetGameEntryTable();
    const GameEntryObject* sizeEntry = entries != nullptr ? entries->Find(kProbeSizeEntry) : nullptr;
    // The output pointer is required here, while the ray version below accepts null for it.
    if (out == nullptr || GetWorld() == nullptr || sizeEntry == nullptr) return false;
    // A size that is not positive would sweep nothing (or a sphere of negative radius).
    const zk_float32 size = sizeEntry->probeSize;
    // The negated test also turns away a NaN size, which a plain size <= 0 check would let
    // through.
    if (!(size > 0.0f)) return false;
    TPXFixedCollisionCollector<kMaxHits> hits;
    // With point.y 10 and size 0.5 the centre travels from 10.5 to 9.5, so the sphere covers
    // heights from 11 down to 9.
    if (!CastSphere({point.x, point.y + size, point.z, 1.0f}, {0.0f, -2.0f * size, 0.0f, 0.0f}, size, hits)) return false;
    const PXCollisionHit* highest = nullptr;
    for (zk_int32 i = 0; i < hits.GetCount(); ++i) {
        const PXCollisionHit* hit = hits.GetHit(i);
        if (highest == nullptr || hit->position.y > highest->position.y) highest = hit;
    }
    if (highest == nullptr) return false;
    *out = {point.x, highest->position.y, point.z, 1.0f};
    return true;
}

bool ProbeGround(Vector4* out, const Vector4& start, zk_float32 height, zk_float32 depth, GameEntity** hitEntity) {
    using namespace GroundProbe;
    PXWorld* world = GetWorld();
    if (world == nullptr) return false;
    const Vector4 from{start.x, start.y + height, start.z, 1.0f};
    PXRayCastInput input;
    input.Init(from, {0.0f, -depth, 0.0f, 0.0f}, kCollisionFilter);
    PXRayCastOutput output;
    world->CastRay(input, output);
    if (!output.hit) return false;
    // The fraction is the share of the depth travelled: start.y 10, height 1, depth 3 and fraction
    // 0.5 give 11 - 1.5 = 9.5.
    if (out != nullptr) *out = {from.x, from.y - depth * output.fraction, from.z, 1.0f};
    if (hitEntity != nullptr) *hitEntity = PXUserData::ToGameEntity(output.entity);
    return true;
}
