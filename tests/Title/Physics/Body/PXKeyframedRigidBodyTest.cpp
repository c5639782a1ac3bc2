// Motion kinds and the keyframed and fixed bodies: steering velocities, target consumption, world
// membership through the pre-simulation listener.
#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Platform/Havok/hkpContactListener.h"
#include "Platform/Havok/hkpShape.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/Body/PXKeyframedRigidBody.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"

namespace PXKeyframedRigidBodyTestSupport {
// Holds a world that the tests fill with their own local bodies. A test has to take its bodies out
// again before it returns, since they are destroyed before the fixture's world is.
class PXKeyframedRigidBodyTest : public ::testing::Test {
protected:
    PXKeyframedRigidBodyTest() : system(ZKKR::GetDefaultHeap()), world(ZKKR::GetDefaultHeap()) {}
    void SetUp() override { ASSERT_TRUE(world.Initialize(PXWorld::Params{&system, 6000.0f})); }
    // Runs both halves of a step. A test that wants to see the velocities between steering and the
    // end of the step calls StartStep and FinishStep itself.
    void Step(zk_float32 dt) {
        world.StartStep(dt);
        world.FinishStep();
    }
    PXSystem system;  // never started: the world steps on the caller
    PXWorld world;
};
// Sine and cosine of 45 degrees, the half angle of a quarter turn, so (0, kHalfRoot, 0, kHalfRoot)
// is 90 degrees about y.
const float kHalfRoot = std::sqrt(0.5f);
// Counts every point callback whatever its event type, so a count above zero shows only that the
// pair is being reported at all.
class PointCounter : public hkpContactListener {
public:
    void contactPointCallback(const hkpContactPointEvent&) override { ++points; }
    int points = 0;
};
}  // namespace PXKeyframedRigidBodyTestSupport

using PXKeyframedRigidBodyTestSupport::PXKeyframedRigidBodyTest;

TEST_F(PXKeyframedRigidBodyTest, MotionKindsSetTypeAndQuality) {
    using Q = hkpCollidableQualityType::Type;
    struct Case {
        zk_int32 kind;
        bool critical;
        hkpMotion::MotionType type;
        Q quality;
    };
    // The critical flag is exercised with kind 0, where it changes the quality and leaves the
    // motion type dynamic. Kinds 2 and 3 share the keyframed motion type and are told apart by
    // quality alone.
    const Case cases[] = {
        {0, false, hkpMotion::MOTION_DYNAMIC, hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_MOVING},
        {0, true, hkpMotion::MOTION_DYNAMIC, hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_CRITICAL},
        {1, false, hkpMotion::MOTION_DYNAMIC, hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_DEBRIS_SIMPLE_TOI},
        {2, false, hkpMotion::MOTION_KEYFRAMED, hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_BULLET},
        {3, false, hkpMotion::MOTION_KEYFRAMED, hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_KEYFRAMED},
        {4, false, hkpMotion::MOTION_FIXED, hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_FIXED},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh dynamic body that is already in the world, so the switch
        // is tested on a live entity and no case inherits the kind of the one before.
        PXRigidBody body;
        ASSERT_TRUE(body.CreateSphere(0.5f));
        world.AddEntity(&body);
        PXSetMotionKind(body.GetRigidBody(), c.kind, c.critical);
        EXPECT_EQ(body.GetRigidBody()->getMotionType(), c.type) << c.kind;
        EXPECT_EQ(body.GetRigidBody()->getQualityType(), c.quality) << c.kind;
        EXPECT_EQ(body.GetRigidBody()->getWorld(), world.GetKitWorld());  // still in the world
        // Kinds outside the table change nothing.
        body.SetMotionType(7);
        EXPECT_EQ(body.GetRigidBody()->getMotionType(), c.type) << c.kind;
        EXPECT_EQ(body.GetRigidBody()->getQualityType(), c.quality) << c.kind;
        world.RemoveEntity(&body);
    }
    PXSetMotionKind(nullptr, 0, false);  // no body: nothing
}

// Two overlapping spheres already have a contact pair when one of them changes kind. The pair has
// to be judged again under the new quality, or the keyframed sphere would go on without callbacks
// for a wall it is touching.
TEST(PXSetMotionKind, ASwitchToAReportingKindMeetsAWallItAlreadyTouches) {
    hkpWorldCinfo worldInfo;
    worldInfo.setBroadPhaseWorldSize(200.0f);
    worldInfo.m_broadPhaseBorderBehaviour = hkpWorldCinfo::BROADPHASE_BORDER_DO_NOTHING;
    hkpWorld* kitWorld = new hkpWorld(worldInfo);
    hkpRigidBody* bodies[2] = {};
    for (int i = 0; i < 2; ++i) {
        hkpRigidBodyCinfo info;
        hkpSphereShape* shape = new hkpSphereShape(1.0f);
        info.m_shape = shape;
        // The centres are 1.5 apart and the radii add up to 2, so the spheres overlap by 0.5 from
        // the first step and no motion is needed to make them touch.
        info.m_position = {1.5f * static_cast<float>(i), 0, 0, 0};
        info.m_motionType = i == 0 ? hkpMotion::MOTION_FIXED : hkpMotion::MOTION_DYNAMIC;
        // With no delay the callback comes in every step, so a single step after the switch is
        // enough to tell whether the pair reports.
        info.m_contactPointCallbackDelay = 0;
        bodies[i] = new hkpRigidBody(info);
        // The body holds its own reference to the shape, so the one from new is given back here
        // and the shape goes with its body.
        shape->removeReference();
        kitWorld->addEntity(bodies[i]);
    }
    PXKeyframedRigidBodyTestSupport::PointCounter counter;
    bodies[1]->addContactListener(&counter);
    kitWorld->stepDeltaTime(1.0f / 60.0f);
    ASSERT_GT(counter.points, 0);  // the dynamic body's pair with the wall is there
    PXSetMotionKind(bodies[1], 2, false);  // keyframed meets fixed only through its reporting quality
    // Clearing the count after the switch keeps the points of the dynamic phase from satisfying
    // the last check.
    counter.points = 0;
    kitWorld->stepDeltaTime(1.0f / 60.0f);
    EXPECT_GT(counter.points, 0);
    // The counter is a local object, so it is unhooked before the bodies go; each body then leaves
    // the world and loses its creation reference, and the world is released last.
    bodies[1]->removeContactListener(&counter);
    for (hkpRigidBody* b : bodies) {
        kitWorld->removeEntity(b);
        b->removeReference();
    }
    kitWorld->removeReference();
}

// The derived classes choose their motion kind during creation, so the kind is right before any
// world has seen the body.
TEST_F(PXKeyframedRigidBodyTest, KeyframedAndFixedBodiesSetTheirMotionWhenMade) {
    PXKeyframedRigidBody keyframed;
    PXFixedRigidBody fixed;
    ASSERT_TRUE(keyframed.CreateSphere(0.5f));
    ASSERT_TRUE(fixed.CreateSphere(0.5f));
    EXPECT_EQ(keyframed.GetRigidBody()->getMotionType(), hkpMotion::MOTION_KEYFRAMED);
    EXPECT_EQ(keyframed.GetRigidBody()->getQualityType(), hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_KEYFRAMED);
    EXPECT_EQ(fixed.GetRigidBody()->getMotionType(), hkpMotion::MOTION_FIXED);
    EXPECT_EQ(fixed.GetRigidBody()->getQualityType(), hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_FIXED);
    EXPECT_FALSE(keyframed.IsModelBody());
}

TEST_F(PXKeyframedRigidBodyTest, SteeringTurnsTheShortWay) {
    using PXKeyframedRigidBodyTestSupport::kHalfRoot;
    const Vector4 identity{0, 0, 0, 1};
    for (float sign : {1.0f, -1.0f}) {  // 90 degrees about y and its negation: one rotation
        // The last argument multiplies the result, so it is the inverse of the step: 2 stands for
        // half a second. A quaternion and its negation are one rotation, and without picking the
        // nearer sign the second pass would turn the long way round.
        const Vector4 w = PXKeyframing::AngularVelocity(identity, {0, sign * kHalfRoot, 0, sign * kHalfRoot}, 2.0f);
        EXPECT_NEAR(w.x, 0.0f, 1e-6f);
        // The speed is built from the sine of the half angle, not from the angle: 2 * sin 45° * 2
        // = 2.8284, where the angle itself would give pi / 2 * 2 = 3.1416.
        EXPECT_NEAR(w.y, 2.8284f, 1e-4f);
        EXPECT_NEAR(w.z, 0.0f, 1e-6f);
    }
    // The difference (1, 2, 3) times the inverse step 2 gives (2, 4, 6), which floats hold
    // exactly, so the checks need no tolerance.
    const Vector4 v = PXKeyframing::LinearVelocity({1, 1, 1, 1}, {2, 3, 4, 1}, 2.0f);
    EXPECT_EQ(v.x, 2.0f);
    EXPECT_EQ(v.y, 4.0f);
    EXPECT_EQ(v.z, 6.0f);
}

TEST_F(PXKeyframedRigidBodyTest, ATargetIsReachedInOneStepAndTheBodyStandsStillTheNext) {
    using PXKeyframedRigidBodyTestSupport::kHalfRoot;
    PXKeyframedRigidBody body;
    ASSERT_TRUE(body.CreateSphere(0.5f));
    // Written outside the world: takes effect at the first step after adding.
    body.SetTargetPosition({1, 2, 3, 0});
    body.SetTargetRotation({0, kHalfRoot, 0, kHalfRoot});
    // Position and rotation targets have separate flags, so either can be requested without the
    // other.
    EXPECT_EQ(body.GetRequestFlags(), PXKeyframedRigidBody::kTargetPosition | PXKeyframedRigidBody::kTargetRotation);
    world.AddEntity(&body);
    world.StartStep(0.5f);  // the pre-simulation ran: velocities set, flags consumed
    EXPECT_EQ(body.GetRequestFlags(), 0);
    // The body starts unrotated, so this is the 2.8284 of the quarter turn over half a second.
    EXPECT_NEAR(body.GetRigidBody()->getAngularVelocity().y, 2.8284f, 1e-3f);
    world.FinishStep();
    hkpRigidBody* kit = body.GetRigidBody();
    EXPECT_NEAR(kit->getPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(kit->getPosition().y, 2.0f, 1e-5f);
    EXPECT_NEAR(kit->getPosition().z, 3.0f, 1e-5f);
    // The orientation reached is read back, not assumed: 2.8284 for half a second is 1.4142
    // radians, short of the 1.5708 of a quarter turn. What matters below is that it no longer
    // changes.
    const float turned = kit->getRotation().m_vec.y;
    Step(0.5f);  // no new target: both velocities zero
    EXPECT_NEAR(kit->getPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(kit->getRotation().m_vec.y, turned, 1e-5f);
    // A single keyframed body stops when it has no target, unlike the keyframed model body, which
    // keeps its last velocities.
    EXPECT_EQ(kit->getLinearVelocity().x, 0.0f);
    EXPECT_EQ(kit->getAngularVelocity().y, 0.0f);

    // Out of the world the body is no longer steered: the flag stays.
    world.RemoveEntity(&body);
    body.SetTargetPosition({5, 5, 5, 0});
    // Steering hangs on the world's pre-simulation callback, which the body receives only while it
    // is a member, so this step neither moves it nor consumes the request.
    Step(0.5f);
    EXPECT_EQ(body.GetRequestFlags(), PXKeyframedRigidBody::kTargetPosition);
}

TEST_F(PXKeyframedRigidBodyTest, AKeyframedBodyPushesADynamicOne) {
    PXKeyframedRigidBody pusher;
    PXRigidBody ball;
    ASSERT_TRUE(pusher.CreateSphere(0.5f));
    ASSERT_TRUE(ball.CreateSphereAt({1.2f, 0, 0, 0.5f}));
    world.AddEntity(&pusher);
    world.AddEntity(&ball);
    // At the target the pusher's surface reaches x = 1.0 while the ball's near side is at 1.2 -
    // 0.5 = 0.7. The pusher therefore has to drive into the ball by 0.3.
    pusher.SetTargetPosition({0.5f, 0, 0, 0});
    Step(1.0f / 30.0f);
    // The pusher has no target left in this step and stands still; the step gives the ball time to
    // answer the contact.
    Step(1.0f / 30.0f);
    EXPECT_GT(ball.GetRigidBody()->getLinearVelocity().x, 0.0f);
    world.RemoveEntity(&ball);
    world.RemoveEntity(&pusher);
}
