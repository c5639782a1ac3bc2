// The sample area's floor as the physics world holds it: each box a fixed body placed at its
// collision part's layout matrix, as the collision parts place their bodies. Rays straight down
// meet the ground, the step, the ramp and the platform at the heights the navigation mesh follows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/SampleWorldFloor.h"
#include "Fixtures/SampleWorldLadder.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Map/Wind/WindReactorFunctions.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"

namespace SampleFloorCollisionTest {

class SampleFloorCollision : public ::testing::Test {
protected:
    SampleFloorCollision() : system(ZKKR::GetDefaultHeap()), world(ZKKR::GetDefaultHeap()) {}
    void SetUp() override {
        ZKTest::RegisterGameModules();
        ASSERT_TRUE(world.Initialize(PXWorld::Params{&system, 6000.0f}));
        bodies.SetWorld(&world);
        for (const ZKTest::SampleFloorBox& box : ZKTest::SampleFloorBoxes()) {
            const Matrix44 placement =
                MakeMsbPartMatrix({box.centre[0], box.centre[1], box.centre[2], 1.0f},
                                  {box.rotationX, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f});
            ASSERT_TRUE(
                bodies.Place(std::make_unique<PXUserDataMapEntity>(&floor), 31, true, [&](PXRigidBody& body) {
                    hkpRigidBodyCinfo info;
                    hkpBoxShape* shape = new hkpBoxShape(
                        hkVector4{box.halfExtents[0], box.halfExtents[1], box.halfExtents[2], 0.0f}, 0.0f);
                    info.m_shape = shape;
                    info.m_motionType = hkpMotion::MOTION_FIXED;
                    const bool made = body.CreateBody(info);
                    shape->removeReference();
                    if (made) body.SetPlacement(placement);
                    return made;
                }));
        }
    }
    void TearDown() override {
        bodies.Clear();
        world.Shutdown();
    }

    PXSystem system;  // never started: nothing steps
    PXWorld world;
    PXWorldFloorRays rays{&world};
    MapBodyTestSupport::MapBodies bodies;
    MapEntity floor{nullptr, MapEntity::kKindCollision};
};

TEST_F(SampleFloorCollision, RaysDownMeetTheFloorAtItsHeightWithTheRampTilted) {
    const zk_float32 rampCosine =
        std::cos(std::atan2(ZKTest::kSamplePlatformTop, ZKTest::kSampleRampEndZ - ZKTest::kSampleRampStartZ));
    struct Probe {
        zk_float32 x, z, height, normalY;
    };
    const Probe probes[] = {
        {0.0f, 0.0f, 0.0f, 1.0f},                         // the player's start
        {-19.5f, 19.5f, 0.0f, 1.0f},                      // the ground's corner
        {8.0f, 0.0f, ZKTest::kSampleStepHeight, 1.0f},    // on the step
        {0.0f, 6.0f, 0.5f, rampCosine},                   // a quarter up the ramp
        {1.5f, 8.0f, 1.0f, rampCosine},                   // the ramp's middle
        {0.0f, 16.0f, ZKTest::kSamplePlatformTop, 1.0f},  // the platform
        {3.5f, 13.0f, ZKTest::kSamplePlatformTop, 1.0f},  // beside the ramp's top
        // The ground beyond the platform, where the ladder's foot stands.
        {ZKTest::kSampleLadderPosition[0], ZKTest::kSampleLadderPosition[2], ZKTest::kSampleLadderPosition[1],
         1.0f},
        {0.0f, ZKTest::kSampleGroundEndZ - 0.5f, 0.0f, 1.0f},
        // The top platform behind the ladder, level with its top, and the ground between them.
        {0.0f, 33.0f, ZKTest::kSampleTopPlatformTop, 1.0f},
        {-3.5f, ZKTest::kSampleTopPlatformMin[1] + 0.1f, ZKTest::kSampleTopPlatformTop, 1.0f},
        {0.0f, 0.5f * (ZKTest::kSampleLadderPosition[2] + ZKTest::kSampleTopPlatformMin[1]), 0.0f, 1.0f},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(testing::Message() << "at " << probe.x << ", " << probe.z);
        PXRayCastInput ray;
        ray.Init({probe.x, 5.0f, probe.z, 1.0f}, {0.0f, -10.0f, 0.0f, 0.0f}, 31);
        PXRayCastOutput output;
        rays.CastRay(ray, output);
        ASSERT_TRUE(output.hit);
        EXPECT_NEAR(5.0f - 10.0f * output.fraction, probe.height, 1e-3f);
        EXPECT_NEAR(ZKTest::SampleFloorHeight(probe.x, probe.z), probe.height, 1e-4f);
        EXPECT_NEAR(output.normal.y, probe.normalY, 1e-3f);
    }
    // Off the ground there is nothing.
    PXRayCastInput ray;
    ray.Init({21.0f, 5.0f, 0.0f, 1.0f}, {0.0f, -10.0f, 0.0f, 0.0f}, 31);
    PXRayCastOutput output;
    rays.CastRay(ray, output);
    EXPECT_FALSE(output.hit);
}

}  // namespace SampleFloorCollisionTest
