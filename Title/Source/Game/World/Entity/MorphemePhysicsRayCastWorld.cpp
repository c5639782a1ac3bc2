/*
 * Adapts the physics world to the ray-cast interface of the animation side: a call picks a world,
 * translates the ray into a physics query and copies the nearest hit back. IsReady also refuses a
 * world that is stepping, a test CastRay does not repeat, so callers ask it first.
 */
#include "Title/Source/Game/World/Entity/MorphemePhysicsRayCastWorld.h"

#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Physics/PXWorld.h"

PXWorld* MorphemePhysicsRayCastWorld::World() const {
    if (m_world != nullptr) return m_world;
    GameWorld* manager = GetGameWorld();
    return manager != nullptr ? manager->GetPhysicsWorld() : nullptr;
}

bool MorphemePhysicsRayCastWorld::IsReady() const {
    const PXWorld* world = World();
    return world != nullptr && world->GetKitWorld() != nullptr && !world->IsStepping();
}

void MorphemePhysicsRayCastWorld::CastRay(const Vector4& start, const Vector4& displacement, zk_uint32 filter,
                                          MorphemeRayHit& hit) {
    // Cleared first, so the early return below leaves a default result instead of an earlier
    // ray's.
    hit = MorphemeRayHit();
    PXWorld* world = World();
    if (world == nullptr || world->GetKitWorld() == nullptr) return;
    PXRayCastInput input;
    input.Init(start, displacement, filter);
    PXRayCastOutput output;
    world->CastRay(input, output);
    hit.hit = output.hit;
    hit.fraction = output.fraction;
    hit.normal = output.normal;
}

MorphemePhysicsRayCastWorld& MorphemePhysicsRayCastWorld::ForGame() {
    static MorphemePhysicsRayCastWorld game;
    return game;
}
