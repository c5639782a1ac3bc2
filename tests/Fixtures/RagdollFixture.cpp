/*
 * Assembles the packfile bottom up, because later objects refer to earlier ones by the indices the
 * builder returned: skeletons and the box, then bodies, then constraints, the ragdoll instance and
 * the mappers.
 */
#include "tests/Fixtures/RagdollFixture.h"

#include <string>

#include "tests/Fixtures/HavokPackfileWriter.h"

namespace ZKTest {
std::vector<zk_uint8> MakeThreeBoneRagdollPackfile(zk_uint32 leafMotion, zk_uint32 mappedRagdollBones) {
    PackfileBuilder b;
    const zk_uint32 rag = b.AddSkeleton(MakeChainSkeleton("ragdoll", 3));
    const zk_uint32 anim = b.AddSkeleton(MakeChainSkeleton("anim", 4));
    const zk_uint32 box = b.AddBox(0.1f, 0.4f, 0.1f);
    std::vector<zk_uint32> bodies;
    for (int i = 0; i < 3; ++i) {
        PackfileRigidBody body;
        body.shape = box;
        body.name = "bone" + std::to_string(i);
        body.position[1] = 1.0f + static_cast<float>(i);
        // Only the last body takes leafMotion; the other two keep motion type 1.
        body.motion = i == 2 ? leafMotion : 1;
        bodies.push_back(b.AddRigidBody(body));
    }
    PackfileConstraint lower;
    lower.kind = 0;
    PackfileConstraint upper = lower;
    upper.bodyA = 1;
    upper.bodyB = 2;
    b.AddPhysicsData({b.AddPhysicsSystem("ragdoll", bodies, {lower, upper})});
    b.AddRagdollInstance(rag, bodies);
    // The pairs below stay the same for another bone count, so with 2 bones the pair {2, 2} names
    // a bone the target lacks.
    const zk_uint32 target = mappedRagdollBones == 3 ? rag : b.AddSkeleton(MakeChainSkeleton("other", mappedRagdollBones));
    b.AddSkeletonMapper(anim, target, {{0, 0}, {1, 1}, {2, 2}});
    b.AddSkeletonMapper(rag, anim, {{0, 0}, {1, 1}, {2, 2}});
    return b.Write();
}
}  // namespace ZKTest
