// The networks' ray casts reach the physics world: through the character controller's frame
// conversions into a real world query with filter 30, and back.
#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Game/World/Entity/MorphemePhysicsRayCastWorld.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Graphics/Morpheme/MorphemeChrCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"

namespace MorphemePhysicsRayCastWorldTestSupport {

class FixedSphere : public PXRigidBody {
public:
    void SetupBodyInfo(hkpRigidBodyCinfo& info) override { info.m_motionType = hkpMotion::MOTION_FIXED; }
};

// Takes the installed world away again whatever the test does.
struct ScopedInstall {
    explicit ScopedInstall(MorphemeRayCastWorld* world) { SetMorphemeRayCastWorld(world); }
    ~ScopedInstall() { SetMorphemeRayCastWorld(nullptr); }
};

}  // namespace MorphemePhysicsRayCastWorldTestSupport

using namespace MorphemePhysicsRayCastWorldTestSupport;

TEST(MorphemePhysicsRayCastWorld, ANetworkRayHitsABodyOfThePhysicsWorld) {
    PXSystem system(ZKKR::GetDefaultHeap());
    PXWorld world(ZKKR::GetDefaultHeap());
    MorphemePhysicsRayCastWorld rays(&world);
    EXPECT_FALSE(rays.IsReady());  // no kit world yet
    ASSERT_TRUE(world.Initialize(PXWorld::Params{&system, 6000.0f}));
    FixedSphere sphere;
    ASSERT_TRUE(sphere.CreateSphereAt(Vector4{0.0f, 5.0f, 0.0f, 1.0f}));
    world.AddEntity(&sphere);
    EXPECT_TRUE(rays.IsReady());

    ScopedInstall install(&rays);
    MorphemeChrCtrl controller;
    // From 10 above the game's origin straight down by 20, in the network's frame.
    const Vector4 start = MorphemeFrames::PositionToNetwork({0.0f, 10.0f, 0.0f, 1.0f});
    const Vector4 ray = MorphemeFrames::SwapYZ({0.0f, -20.0f, 0.0f, 0.0f});
    float distance = 0.0f;
    NMP::Vector3 position;
    NMP::Vector3 normal;
    ASSERT_TRUE(controller.CastRay({start.x, start.y, start.z, start.w}, {ray.x, ray.y, ray.z, ray.w}, distance,
                                   position, normal, nullptr));
    EXPECT_NEAR(distance, 4.0f, 1e-3f);
    const Vector4 hitInGame = MorphemeFrames::PositionToGame({position.x, position.y, position.z, 1.0f});
    EXPECT_NEAR(hitInGame.x, 0.0f, 1e-3f);
    EXPECT_NEAR(hitInGame.y, 6.0f, 1e-3f);
    EXPECT_NEAR(hitInGame.z, 0.0f, 1e-3f);
    EXPECT_NEAR(normal.z, 1.0f, 1e-3f);  // the game's up, Y and Z exchanged

    // A ray that passes beside the sphere misses.
    const Vector4 aside = MorphemeFrames::PositionToNetwork({5.0f, 10.0f, 0.0f, 1.0f});
    EXPECT_FALSE(controller.CastRay({aside.x, aside.y, aside.z, aside.w}, {ray.x, ray.y, ray.z, ray.w}, distance,
                                    position, normal, nullptr));

    world.RemoveEntity(&sphere);
    world.Shutdown();
    EXPECT_FALSE(rays.IsReady());
}

TEST(MorphemePhysicsRayCastWorld, WithoutAGameManagerTheGameWorldIsNotReady) {
    EXPECT_FALSE(MorphemePhysicsRayCastWorld::ForGame().IsReady());
    MorphemeRayHit hit;
    hit.hit = true;
    MorphemePhysicsRayCastWorld::ForGame().CastRay({0, 0, 0, 1}, {0, -1, 0, 0}, 30, hit);
    EXPECT_FALSE(hit.hit);
}
