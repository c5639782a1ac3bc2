// The physics world as the animation networks' character controllers cast rays into it: ready
// while the world has its kit world and is not stepping (queries from the update tasks run
// outside the step), every ray the world's nearest-hit query with the caller's collision filter.
#pragma once

#include "Title/Source/Graphics/Morpheme/MorphemeMotionSeams.h"

class PXWorld;

class MorphemePhysicsRayCastWorld : public MorphemeRayCastWorld {
public:
    // Null: the game manager's physics world, looked up at every call.
    explicit MorphemePhysicsRayCastWorld(PXWorld* world = nullptr) : m_world(world) {}

    bool IsReady() const override;
    void CastRay(const Vector4& start, const Vector4& displacement, zk_uint32 filter, MorphemeRayHit& hit) override;

    // The one the game installs while its world is built (over the game manager's world).
    static MorphemePhysicsRayCastWorld& ForGame();

private:
    PXWorld* World() const;

    PXWorld* m_world;
};
