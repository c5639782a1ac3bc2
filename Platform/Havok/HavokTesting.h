// Test control of the physics kit: what the game asked of its memory system, and the state of
// animation controls and sampled poses. Game code never includes this header.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Havok/hclClothInstance.h"
#include "Platform/Havok/hclWorld.h"
#include "Platform/Havok/hkaAnimatedSkeleton.h"

namespace plat::havok::testing {

struct MemoryCounters {
    int32_t threadInits = 0;
    int32_t threadQuits = 0;
    int32_t threadCollections = 0;
    int32_t sharedCollections = 0;
    int32_t libraryBlocks = 0;  // blocks the rigid-body library asked for, from any heap
};

// Every counter 0. Routers already installed on threads stay.
void Reset();
MemoryCounters GetMemoryCounters();

// A control as the kit keeps it.
struct ControlState {
    float localTime;
    float speed;
    float easeValue;
    int32_t maxCycles;
    int32_t overflowCount;
    hkaDefaultAnimationControl::EaseStatus easeStatus;
    bool enabled;
};
inline ControlState ReadControl(const hkaDefaultAnimationControl& c) {
    return {c.getLocalTime(), c.getPlaybackSpeed(), c.getEaseValue(), c.getMaxCycles(), c.getOverflowCount(),
            c.getEaseStatus(), c.isEnabled()};
}
// The pose's local transform of a bone, as last sampled.
inline hkQsTransform ReadPoseLocal(hkaPose& pose, int32_t bone) { return pose.getLocalTransforms()[bone]; }
// Blocks of the calling thread's animation allocator still live.
inline int32_t GetThreadAnimationBlocks() { return hkThreadAllocator::get().getLiveBlocks(); }

// The answer of hkHardwareInfo::getNumHardwareThreads (0: the machine's own).
void SetHardwareThreadCount(int32_t count);
// Whether the calling thread ran the base system's init or initThread (and not its quit).
bool IsThreadInitialized();
// Live kit objects, for checks that everything was released.
int32_t GetLiveJobThreadPools();
int32_t GetLiveJobQueues();
int32_t GetLiveWorlds();

// Convex shapes against triangle meshes: whether the worlds pass over the triangles a shape cannot
// reach (on unless a test turns it off; the contacts are the same either way), and how many
// triangles were passed over and how many went to the per-triangle test since the last reset. A
// step that goes over the answers of a query at its pose does not look at the triangles that
// query passed over, so they count once.
void SetMeshTriangleCulling(bool on);
struct MeshTriangleCounts {
    int64_t passedOver = 0;
    int64_t tested = 0;
    int64_t reused = 0;  // tests of a step answered from a query at the same pose
    int64_t walksSpared = 0;  // tree walks a query or step did without (a kept walk's leaves or a query's answers instead)
};
// Whether a step reuses the per-triangle answers of a closest-point query at the same pose (on
// unless a test turns it off; the contacts are the same either way).
void SetMeshAnswerReuse(bool on);
MeshTriangleCounts GetMeshTriangleCounts();
void ResetMeshTriangleCounts();

// The free-list system's figures while it runs (all zero otherwise): bytes the large-block
// allocator holds from its server, its live blocks, and bytes the free lists have handed out.
struct FreeListFigures {
    int64_t largeBlockBytes = 0;
    int32_t largeBlocks = 0;
    int64_t freeListInUse = 0;
    int64_t freeListPeak = 0;
};
FreeListFigures GetFreeListFigures();

// Cloth: particle positions and the forces the last step's actions made, of simulated cloth
// `sim` of an instance (empty for an index outside it); the instance's kit state; what the
// world's steps did.
inline std::vector<hkVector4> ReadClothParticles(const hclClothInstance& instance, int32_t sim) {
    if (sim < 0 || sim >= instance.getNumSimClothInstances()) return {};
    const hclSimClothInstance* c = instance.getSimClothInstance(sim);
    return std::vector<hkVector4>(c->getPositions(), c->getPositions() + c->getNumParticles());
}
inline std::vector<hkVector4> ReadClothForces(const hclClothInstance& instance, int32_t sim) {
    if (sim < 0 || sim >= instance.getNumSimClothInstances()) return {};
    const hclSimClothInstance* c = instance.getSimClothInstance(sim);
    return std::vector<hkVector4>(c->getLastForces(), c->getLastForces() + c->getNumParticles());
}
inline int32_t ReadClothState(const hclClothInstance& instance) { return instance.getCurrentState(); }
inline hclWorld::StepInfo ReadClothWorldSteps(const hclWorld& world) { return world.getStepInfo(); }

}  // namespace plat::havok::testing
