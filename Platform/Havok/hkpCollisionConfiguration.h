// The collision set-up of the kit's worlds: the rigid-body library's own, except that a convex
// shape meets a triangle mesh through an agent that hands the library's per-triangle test only the
// triangles the shape can reach. The library tests every triangle whose bounds overlap the shape's
// bounds; on a terrain most of those lie farther from the shape than any point it could report, and
// each would cost a full convex-convex test. The contacts, the points and their order are the
// library's own: a triangle is passed over only when it lies provably farther than any point that
// is kept (the manifold's breaking distance in a step, the asked distance in a query). A step
// also takes a two-sphere shape's per-triangle answers from a closest-point query made since the
// last step at exactly the same poses (a character's support check), where they are provably the
// ones its own test would find. Costs a little more memory per world: the algorithm pool's blocks
// grow to hold the agent, and the last query's answers per shape and mesh wait for the next step.
// Included by the world's source only (it brings in library headers).
#pragma once

#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>

#include <memory>

class hkpCollisionConfiguration : public btDefaultCollisionConfiguration {
public:
    hkpCollisionConfiguration();
    ~hkpCollisionConfiguration() override;

    btCollisionAlgorithmCreateFunc* getCollisionAlgorithmCreateFunc(int proxyType0, int proxyType1) override;
    btCollisionAlgorithmCreateFunc* getClosestPointsAlgorithmCreateFunc(int proxyType0, int proxyType1) override;
    // Forgets the answers closest-point queries left for the next step (the world calls it once a
    // step's contacts are found).
    void dropMeshAnswers();

    struct CreateFuncs;

private:
    btCollisionAlgorithmCreateFunc* meshAgentInstead(int proxyType0, int proxyType1, btCollisionAlgorithmCreateFunc* library);
    std::unique_ptr<CreateFuncs> m_meshFuncs;
};
