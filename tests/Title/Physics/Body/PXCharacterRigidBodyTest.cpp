// The character proxy: set-up, the pre-simulation velocity, the hand-over between characters, and
// what the post-simulation reads back (support, ground, platform, contact points).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Platform/Havok/hkpCharacterRigidBody.h"
#include "Platform/Havok/hkpContactListener.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"
#include "Title/Source/Physics/Body/PXCharacterRigidBody.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"

namespace PXCharacterRigidBodyTestSupport {
// Step uses this value, and so do the tests that call the pre-simulation by hand, so both kinds of
// test work with the same step length.
constexpr float kDt = 1.0f / 30.0f;

// A fixed or keyframed box owned by a PXRigidBody (a ground entity).
std::unique_ptr<PXRigidBody> MakeBox(const Vector4& halfExtents, const Vector4& position, const hkQuaternion& rotation,
                                     hkpMotion::MotionType motion) {
    auto owner = std::make_unique<PXRigidBody>();
    hkpBoxShape* shape = new hkpBoxShape(hkVector4{halfExtents.x, halfExtents.y, halfExtents.z, 0.0f});
    hkpRigidBodyCinfo info;
    info.m_shape = shape;
    info.m_position = hkVector4{position.x, position.y, position.z, 0.0f};
    info.m_rotation = rotation;
    info.m_motionType = motion;
    info.m_friction = 1.0f;
    // A failed creation is only recorded, because the fatal ASSERT form needs a function returning
    // void. The caller still gets the owner, then without a usable body.
    EXPECT_TRUE(owner->CreateBody(info));
    // The body holds its own reference to the shape, so the one from new is given up here. Without
    // this line the shape would outlive the body.
    shape->removeReference();
    return owner;
}

hkQuaternion AboutX(float angle) {
    hkQuaternion q;
    q.m_vec = {std::sin(angle * 0.5f), 0.0f, 0.0f, std::cos(angle * 0.5f)};
    return q;
}

class PXCharacterRigidBodyTest : public ::testing::Test {
protected:
    PXCharacterRigidBodyTest() : system(ZKKR::GetDefaultHeap()), world(ZKKR::GetDefaultHeap()) {}
    // ASSERT in SetUp stops the test body from running at all, so no test goes on with a world
    // that failed to initialise.
    void SetUp() override { ASSERT_TRUE(world.Initialize(PXWorld::Params{&system, 6000.0f})); }
    // Runs n whole steps. Each StartStep is closed by its FinishStep before the next begins, so on
    // return the proxies already hold what the post-simulation read back.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            world.StartStep(kDt);
            world.FinishStep();
        }
    }
    // The proxy is in the world on return, but the world is handed only a raw pointer and the
    // caller owns the object. The tests therefore take it out with RemoveEntity before the
    // unique_ptr goes out of scope.
    std::unique_ptr<PXCharacterRigidBody> MakeProxy(const Vector4& position) {
        auto proxy = std::make_unique<PXCharacterRigidBody>(ZKKR::GetDefaultHeap());
        PXCharacterSetup setup;
        setup.position = position;
        EXPECT_TRUE(proxy->CreateBody(setup));
        world.AddEntity(proxy.get());
        return proxy;
    }
    std::unique_ptr<PXRigidBody> AddFloor() {
        // With a half height of 0.5 and its centre at -0.5, the box has its top face at y = 0. The
        // convex radius comes on top of that, which matters where a test measures a gap.
        auto floor = MakeBox({50.0f, 0.5f, 50.0f, 0.0f}, {0.0f, -0.5f, 0.0f, 0.0f}, hkQuaternion(), hkpMotion::MOTION_FIXED);
        world.AddEntity(floor.get());
        return floor;
    }
    static hkVector4 KitVelocity(const PXCharacterRigidBody& p) { return p.GetCharacterBody()->getLinearVelocity(); }
    // The world is given a pointer to the system, so the system must be declared first: members
    // are destroyed in reverse order, and the world then goes before what it points to.
    PXSystem system;
    PXWorld world;
};
}  // namespace PXCharacterRigidBodyTestSupport

using namespace PXCharacterRigidBodyTestSupport;

TEST_F(PXCharacterRigidBodyTest, SetUpDefaultsAndTheKitBody) {
    PXCharacterRigidBody proxy(ZKKR::GetDefaultHeap());
    const PXCharacterSetup& s = proxy.m_setup;
    EXPECT_FLOAT_EQ(s.height, 1.7f);
    EXPECT_FLOAT_EQ(s.radius, 0.5f);
    EXPECT_FLOAT_EQ(s.maxLinearVelocity, 20.0f);
    EXPECT_FLOAT_EQ(s.gravityFactor, 1.0f);
    EXPECT_NEAR(s.maxSlope, 3.14159265f / 4.0f, 1e-6f);
    EXPECT_FLOAT_EQ(s.maxForce, 0.0f);
    EXPECT_FLOAT_EQ(s.supportDistance, 0.1f);
    EXPECT_EQ(s.categoryBits, 1u);
    // Before the first step the support state already reads SUPPORTED, so it says nothing about
    // real contact until a step has run.
    EXPECT_EQ(proxy.m_support.m_supportedState, hkpSurfaceInfo::SUPPORTED);
    // -1 stands for no ground material. The same value comes back when the character leaves the
    // ground.
    EXPECT_EQ(proxy.m_groundMaterial, -1);
    EXPECT_EQ(proxy.GetBody(), nullptr);
    EXPECT_FALSE(proxy.IsGround());

    struct Case {
        float height, radius, bottom, top;
    };
    // The lower vertex sits one radius above the feet and the upper one a radius below the top,
    // but at least 0.01 above the lower. Height 2.0 with radius 0.4 gives 0.4 and 1.6; height 0.8
    // would give 0.4 twice, so the upper becomes 0.41 and the capsule keeps a length.
    for (const Case& c : {Case{2.0f, 0.4f, 0.4f, 1.6f}, Case{0.8f, 0.4f, 0.4f, 0.41f}, Case{1.0f, 0.5f, 0.5f, 0.51f}}) {
        PXCharacterSetup setup;
        setup.height = c.height;
        setup.radius = c.radius;
        setup.position = {1.0f, 2.0f, 3.0f, 0.0f};
        setup.categoryBits = 6;
        // The same proxy is built again in each round, so CreateBody must also cope with a body
        // that is already there. The kit pointers are fetched anew afterwards for that reason.
        ASSERT_TRUE(proxy.CreateBody(setup));
        hkpRigidBody* body = proxy.GetCharacterBody()->getRigidBody();
        const auto* capsule = dynamic_cast<const hkpCapsuleShape*>(body->getShape());
        ASSERT_NE(capsule, nullptr);
        EXPECT_FLOAT_EQ(capsule->getVertex(0).y, c.bottom) << c.height;
        EXPECT_FLOAT_EQ(capsule->getVertex(1).y, c.top) << c.height;
        EXPECT_FLOAT_EQ(capsule->getVertex(0).x, 0.0f);
        EXPECT_FLOAT_EQ(body->getFriction(), 0.001f);
        EXPECT_FLOAT_EQ(body->getMass(), 100.0f);
        // With a delay of 0 Havok reports contact points on every step instead of once every few,
        // so the listener's records can follow the current contacts.
        EXPECT_EQ(body->getContactPointCallbackDelay(), 0);
        EXPECT_EQ(body->getMotionType(), hkpMotion::MOTION_CHARACTER);
        EXPECT_FLOAT_EQ(body->getPosition().z, 3.0f);
        EXPECT_EQ(proxy.GetCharacterBody()->getUp().y, 1.0f);
        EXPECT_NE(proxy.GetCharacterBody()->getListener(), nullptr);
        // The link is reached from the kit body alone. This is the way back from a body met in a
        // contact to the entity that owns it.
        const PXEntityLink* link = PXEntityLink::OfObject(body);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->kind, PXEntityLink::kCharacterRigidBody);
        EXPECT_EQ(link->owner, &proxy);
        EXPECT_EQ(proxy.GetCategoryBits(), 6u);
    }
    // The velocity limit is kept in the kit's 8-bit form: never above the value asked for.
    proxy.SetMaxLinearVelocity(7.3f);
    const float limit = proxy.GetCharacterBody()->getRigidBody()->getMaxLinearVelocity();
    EXPECT_LE(limit, 7.3f);
    // The coarse format may round down, so the test accepts a range instead of one exact number. A
    // result of 6 or less would have lost more than rounding explains.
    EXPECT_GT(limit, 6.0f);
    proxy.SetCollisionFilterInfo(0x1234u);
    EXPECT_EQ(proxy.GetCharacterBody()->getRigidBody()->getCollisionFilterInfo(), 0x1234u);
}

// CreateBody used to answer true even when the kit made no body; now it answers false and keeps none.
TEST_F(PXCharacterRigidBodyTest, CreateBodyFailsWithoutAUsableCapsule) {
    PXCharacterRigidBody proxy(ZKKR::GetDefaultHeap());
    PXCharacterSetup good;
    // A good body is made first, so the first bad set-up has to drop an existing body and not
    // merely fail to make a new one.
    ASSERT_TRUE(proxy.CreateBody(good));
    // NAN and INFINITY need their own rounds: a plain test for radius <= 0 is false for both and
    // would let them through.
    for (float radius : {0.0f, -1.0f, NAN, INFINITY}) {
        PXCharacterSetup bad;
        bad.radius = radius;
        EXPECT_FALSE(proxy.CreateBody(bad)) << radius;
        EXPECT_EQ(proxy.GetBody(), nullptr);
    }
    // A fresh set-up keeps the default radius of 0.5, so the height is the only reason left for
    // the failure.
    PXCharacterSetup bad;
    bad.height = NAN;
    EXPECT_FALSE(proxy.CreateBody(bad));
    EXPECT_EQ(proxy.GetBody(), nullptr);
}

TEST_F(PXCharacterRigidBodyTest, PreSimulationVelocity) {
    // The slope rises along +z at 30 degrees, so its normal (0, cos 30, -sin 30) leans towards -z.
    const float c30 = std::cos(3.14159265f / 6.0f), s30 = std::sin(3.14159265f / 6.0f);
    struct Case {
        const char* name;
        hkpSurfaceInfo::SupportedState state;
        hkVector4 normal;
        // With a step of 1 s the distance moved and the velocity are the same number, so each row
        // can be read directly in m/s.
        Vector4 move;  // target - current over one step of 1 s
        zk_int32 gravityMode;
        hkVector4 expected;
    };
    // Gravity is read from the kit world, so the expected values follow it if it changes. Over 1 s
    // it adds exactly g to the vertical speed.
    const float g = world.GetKitWorld()->getGravity().y;
    // The slope term needs a SUPPORTED state, a walkable normal, horizontal motion above 0.01 and
    // a large enough d, where d is normal times horizontal motion. Uphill d = -0.5, and 0.5 /
    // 0.866 = 0.5774. At exactly 0.01, d is -0.005 and well past 0.0001, so it is the small motion
    // that stops the term. The steep normal has y = 0.5, below the 0.707 of the default 45 degree
    // limit.
    const Case cases[] = {
        // Uphill at 1 m/s on a walkable 30 degree slope gains -d / n.y = 0.5774 upwards.
        {"uphill", hkpSurfaceInfo::SUPPORTED, {0.0f, c30, -s30, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, 1, {0.0f, 0.57735f, 1.0f, 0.0f}},
        // Downhill loses as much and takes gravity once more.
        {"downhill", hkpSurfaceInfo::SUPPORTED, {0.0f, c30, -s30, 0.0f}, {0.0f, 0.0f, -1.0f, 0.0f}, 1, {0.0f, -0.57735f + g, -1.0f, 0.0f}},
        {"exactly 0.01", hkpSurfaceInfo::SUPPORTED, {0.0f, c30, -s30, 0.0f}, {0.0f, 0.0f, 0.01f, 0.0f}, 1, {0.0f, 0.0f, 0.01f, 0.0f}},
        {"contour", hkpSurfaceInfo::SUPPORTED, {0.0f, c30, -s30, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, 1, {1.0f, 0.0f, 0.0f, 0.0f}},
        // Either side of |n . h| = 0.0001: d = -0.000095 is left alone, d = -0.000105 gains -d / n.y.
        {"d within 0.0001", hkpSurfaceInfo::SUPPORTED, {0.0f, c30, -s30, 0.0f}, {1.0f, 0.0f, 0.00019f, 0.0f}, 1, {1.0f, 0.0f, 0.00019f, 0.0f}},
        {"d past 0.0001", hkpSurfaceInfo::SUPPORTED, {0.0f, c30, -s30, 0.0f}, {1.0f, 0.0f, 0.00021f, 0.0f}, 1, {1.0f, 0.000105f / c30, 0.00021f, 0.0f}},
        {"too steep", hkpSurfaceInfo::SUPPORTED, {0.0f, 0.5f, -0.866f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, 1, {0.0f, g, 1.0f, 0.0f}},
        {"sliding", hkpSurfaceInfo::SLIDING, {0.0f, c30, -s30, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, 1, {0.0f, 0.0f, 1.0f, 0.0f}},
        // Gravity mode 0 while not standing keeps the fall; unsupported adds the platform's velocity.
        {"falling", hkpSurfaceInfo::UNSUPPORTED, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0, {2.0f, g, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        // Each row gets a new proxy, because the fall velocity builds up from call to call and
        // would leak into the next row.
        auto proxy = MakeProxy({0.0f, 10.0f, 0.0f, 0.0f});
        proxy->m_support.m_supportedState = c.state;
        proxy->m_support.m_surfaceNormal = c.normal;
        proxy->m_gravityMode = c.gravityMode;
        // The platform velocity is planted in every row, yet only the UNSUPPORTED row expects x =
        // 2. The others thus show that it is left out while the state is SUPPORTED or SLIDING.
        proxy->m_platformPointVelocity = {2.0f, 0.0f, 0.0f, 0.0f};
        proxy->MoveTo({c.move.x, 10.0f + c.move.y, c.move.z, 0.0f});
        // The pre-simulation is called directly, without a world step, since a step would replace
        // the planted support state with a measured one.
        proxy->OnPreSimulation(&world, 1.0f, 1.0f);
        const hkVector4 v = KitVelocity(*proxy);
        // Tight enough to tell the 0.0001 cases apart (they differ by 0.00012 in y).
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.name;
        EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << c.name;
        world.RemoveEntity(proxy.get());
    }
}

TEST_F(PXCharacterRigidBodyTest, GravityModesAndZeroStep) {
    auto proxy = MakeProxy({0.0f, 10.0f, 0.0f, 0.0f});
    proxy->m_gravityMode = 1;
    proxy->OnPreSimulation(&world, kDt, 1.0f / kDt);
    EXPECT_FLOAT_EQ(proxy->m_fallVelocity.y, 0.0f);
    // Mode 0 alone does not start a fall. While the character stands the fall velocity stays at
    // zero, and it grows only once m_standing is false.
    proxy->m_gravityMode = 0;
    proxy->m_standing = true;
    proxy->OnPreSimulation(&world, kDt, 1.0f / kDt);
    EXPECT_FLOAT_EQ(proxy->m_fallVelocity.y, 0.0f);
    proxy->m_standing = false;
    // Two calls in a row show that the fall adds up: one gives g / 30, two give g / 15. A version
    // that merely set the value would stop at the first.
    proxy->OnPreSimulation(&world, kDt, 1.0f / kDt);
    proxy->OnPreSimulation(&world, kDt, 1.0f / kDt);
    EXPECT_NEAR(proxy->m_fallVelocity.y, world.GetKitWorld()->getGravity().y * 2.0f * kDt, 1e-5f);
    // A step of 0 or less only stores the step.
    const Vector4 fall = proxy->m_fallVelocity;
    // The target is 5 m away, so dividing the distance by a step of 0 would give an infinite
    // velocity. The early return has to come before that.
    proxy->MoveTo({5.0f, 10.0f, 0.0f, 0.0f});
    for (float dt : {0.0f, -1.0f}) {
        proxy->OnPreSimulation(&world, dt, 0.0f);
        EXPECT_EQ(proxy->m_lastTimeStep, dt);
        EXPECT_EQ(proxy->m_fallVelocity.y, fall.y);
    }
    world.RemoveEntity(proxy.get());
}

TEST_F(PXCharacterRigidBodyTest, WarpHoldsTheBodyUntilMoveTo) {
    auto floor = AddFloor();
    auto proxy = MakeProxy({0.0f, 0.0f, 0.0f, 0.0f});
    proxy->WarpTo({3.0f, 2.0f, 1.0f, 0.0f});
    // A fall at the 0.1 m/s expected further down would already move the body 0.0033 m in one
    // step, far past the 0.0001 allowed here, so a hold that slips is noticed at once.
    for (int i = 0; i < 5; ++i) {
        Step();
        EXPECT_NEAR(proxy->m_currentPosition.x, 3.0f, 1e-4f);
        EXPECT_NEAR(proxy->m_currentPosition.y, 2.0f, 1e-4f);
        const hkVector4 v = KitVelocity(*proxy);
        // The squared length covers all three directions in one check. A limit of 1e-6 means a
        // speed below 0.001 m/s.
        EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 0.0f, 1e-6f);
    }
    // The target equals the warped position, so MoveTo adds no motion of its own. It only ends the
    // hold, and the speed seen afterwards comes from falling.
    proxy->MoveTo({3.0f, 2.0f, 1.0f, 0.0f});
    Step();
    EXPECT_LT(KitVelocity(*proxy).y, -0.1f);  // driven by velocity again: the fall counts
    world.RemoveEntity(proxy.get());
    world.RemoveEntity(floor.get());
}

TEST_F(PXCharacterRigidBodyTest, StandingOnAFixedFloor) {
    auto floor = AddFloor();
    auto proxy = MakeProxy({0.0f, 0.0f, 0.0f, 0.0f});
    Step(10);
    EXPECT_EQ(proxy->m_support.m_supportedState, hkpSurfaceInfo::SUPPORTED);
    EXPECT_TRUE(proxy->m_standing);
    EXPECT_EQ(proxy->m_groundBody, floor->GetRigidBody());
    // The ground is known both as a kit body and as the entity behind it, and the two must name
    // the same floor.
    EXPECT_EQ(proxy->GetGroundEntity(), floor.get());
    // A fixed body can be ground but is not taken as a platform, so there is no point velocity to
    // carry along.
    EXPECT_EQ(proxy->m_platformBody, nullptr);
    EXPECT_FLOAT_EQ(proxy->m_platformPointVelocity.x, 0.0f);
    EXPECT_NEAR(proxy->m_currentPosition.y, 0.0f, 0.1f);
    // The normal points up from the floor to the character, whichever of the two the kit lists
    // first in the contact.
    EXPECT_GT(proxy->m_nearestGroundNormal.y, 0.9f);
    // Leaving the world empties the contact arrays and unregisters.
    world.RemoveEntity(proxy.get());
    EXPECT_TRUE(proxy->GetContactListener().m_touching.empty());
    EXPECT_TRUE(proxy->GetContactListener().m_points.empty());
    world.RemoveEntity(floor.get());
}

// Support reaches the set-up's support distance (0.1), past the world's collision tolerance (0.05).
TEST_F(PXCharacterRigidBodyTest, SupportReachesTheSupportDistance) {
    auto floor = AddFloor();
    const float surface = hkConvexShapeDefaultRadius;  // the floor box's convex radius
    // 0.07 lies between the collision tolerance of 0.05 and the support distance of 0.1, so it is
    // found only if the longer reach is really used. 0.15 lies beyond both.
    for (const float gap : {0.07f, 0.15f}) {
        auto proxy = MakeProxy({0.0f, surface + gap, 0.0f, 0.0f});
        proxy->m_gravityMode = 1;  // hovers where it was put
        Step();
        const bool within = gap < 0.1f;
        EXPECT_EQ(proxy->m_support.m_supportedState, within ? hkpSurfaceInfo::SUPPORTED : hkpSurfaceInfo::UNSUPPORTED) << gap;
        EXPECT_EQ(proxy->m_standing, within) << gap;
        if (within) {
            EXPECT_NEAR(proxy->m_support.m_surfaceDistanceExcess, gap, 0.005f);
        }
        world.RemoveEntity(proxy.get());
    }
    world.RemoveEntity(floor.get());
}

TEST_F(PXCharacterRigidBodyTest, RidingAndLeavingAMovingPlatform) {
    auto platform = MakeBox({3.0f, 0.5f, 3.0f, 0.0f}, {0.0f, -0.5f, 0.0f, 0.0f}, hkQuaternion(), hkpMotion::MOTION_KEYFRAMED);
    world.AddEntity(platform.get());
    // A keyframed body keeps the velocity it is given and is not pulled down by gravity. Five
    // steps at 1 m/s move it about 0.17 m, so the character stays well inside its 3 m half width.
    platform->GetRigidBody()->setLinearVelocity({1.0f, 0.0f, 0.0f, 0.0f});
    auto proxy = MakeProxy({0.0f, 0.0f, 0.0f, 0.0f});
    Step(5);
    EXPECT_EQ(proxy->m_platformBody, platform->GetRigidBody());
    EXPECT_NEAR(proxy->m_platformPointVelocity.x, 1.0f, 1e-4f);
    // Off the platform: unsupported, the platform is dropped but its velocity keeps being added.
    proxy->WarpTo({0.0f, 20.0f, 0.0f, 0.0f});
    // During this step the warp still holds the body, so its velocity says nothing yet. The MoveTo
    // that follows lets velocity drive it again for the second step.
    Step();
    proxy->MoveTo({0.0f, 20.0f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(proxy->m_support.m_supportedState, hkpSurfaceInfo::UNSUPPORTED);
    EXPECT_EQ(proxy->m_platformBody, nullptr);
    EXPECT_NEAR(proxy->m_platformPointVelocity.x, 1.0f, 1e-4f);
    // The target is where the character already is, so the 1 m/s along x can only come from the
    // platform velocity kept after leaving.
    EXPECT_NEAR(KitVelocity(*proxy).x, 1.0f, 1e-3f);
    world.RemoveEntity(proxy.get());
    world.RemoveEntity(platform.get());
}

// Standing across the seam of two keyframed boxes, both support; the one nearer the proxy's position
// names the platform and the ground, whichever the kit lists first.
TEST_F(PXCharacterRigidBodyTest, TheNearestSupportNamesPlatformAndGround) {
    auto left = MakeBox({3.0f, 0.5f, 3.0f, 0.0f}, {-3.0f, -0.5f, 0.0f, 0.0f}, hkQuaternion(), hkpMotion::MOTION_KEYFRAMED);
    auto right = MakeBox({3.0f, 0.5f, 3.0f, 0.0f}, {3.0f, -0.5f, 0.0f, 0.0f}, hkQuaternion(), hkpMotion::MOTION_KEYFRAMED);
    world.AddEntity(left.get());
    world.AddEntity(right.get());
    // The boxes meet at x = 0, and a capsule of radius 0.5 placed at 0.3 still reaches 0.2 across
    // the seam. Testing both sides matters: a rule that took the first listed support would fail
    // one round if the list order stayed the same.
    for (const float x : {0.3f, -0.3f}) {
        auto proxy = MakeProxy({x, hkConvexShapeDefaultRadius, 0.0f, 0.0f});
        proxy->m_gravityMode = 1;
        Step();
        std::vector<hkpCharacterRigidBodySupportPoint> supports;
        proxy->GetCharacterBody()->getSupportInfo(hkStepInfo{kDt, 1.0f / kDt}, supports);
        // Both boxes must really be reported as supports. With one alone, the nearest would be
        // chosen trivially and the checks below would prove nothing.
        ASSERT_EQ(supports.size(), 2u) << x;
        ASSERT_NE(supports[0].m_rigidBody, supports[1].m_rigidBody) << x;
        // Both operands are lvalues of the same type, so the conditional yields a reference and no
        // unique_ptr is moved or copied.
        hkpRigidBody* nearer = (x > 0.0f ? right : left)->GetRigidBody();
        EXPECT_EQ(proxy->m_platformBody, nearer) << x;
        EXPECT_EQ(proxy->m_groundBody, nearer) << x;
        world.RemoveEntity(proxy.get());
    }
    world.RemoveEntity(left.get());
    world.RemoveEntity(right.get());
}

TEST_F(PXCharacterRigidBodyTest, WalkingUpAWalkableSlopeAndSlidingOffASteepOne) {
    struct Case {
        float angle;
        hkpSurfaceInfo::SupportedState state;
    };
    // 0.5236 rad is 30 degrees and 1.0472 rad is 60, one on each side of the default limit of 45.
    for (const Case& c : {Case{0.5236f, hkpSurfaceInfo::SUPPORTED}, Case{1.0472f, hkpSurfaceInfo::SLIDING}}) {
        // A slope through the origin rising along +z.
        auto slope = MakeBox({5.0f, 0.5f, 5.0f, 0.0f}, {0.0f, -0.5f * std::cos(c.angle), 0.5f * std::sin(c.angle), 0.0f},
                             AboutX(-c.angle), hkpMotion::MOTION_FIXED);
        // Turning by -angle about x tilts the box's up axis to (0, cos, -sin). The centre lies
        // half a thickness below the origin along that axis, so the top face passes through the
        // origin.
        world.AddEntity(slope.get());
        // Placed just clear of the slope, within the support distance.
        auto proxy = MakeProxy({0.0f, 0.5f / std::cos(c.angle) - 0.5f + 0.02f, 0.0f, 0.0f});
        // The start height comes from the capsule's lower sphere: its centre must be 0.5 /
        // cos(angle) above the origin to touch the plane, and the feet are 0.5 lower. At 60
        // degrees that is 1.0 - 0.5 = 0.5, plus 0.02 to keep clear.
        proxy->m_gravityMode = 2;
        Step(2);
        EXPECT_EQ(proxy->m_support.m_supportedState, c.state) << c.angle;
        // Sliding counts as contact but not as standing: m_standing needs SUPPORTED.
        EXPECT_EQ(proxy->m_standing, c.state == hkpSurfaceInfo::SUPPORTED) << c.angle;
        world.RemoveEntity(proxy.get());
        world.RemoveEntity(slope.get());
    }
}

TEST_F(PXCharacterRigidBodyTest, CharactersNeverPushOneAnother) {
    auto floor = AddFloor();
    auto a = MakeProxy({0.0f, 0.0f, 0.0f, 0.0f});
    // Two radii of 0.5 touch at a distance of 1.0, so at 0.98 the characters start with an overlap
    // of 0.02 and contacts are sure to exist.
    auto b = MakeProxy({0.98f, 0.0f, 0.0f, 0.0f});
    Step(3);
    // The velocity is clipped against the recorded contacts. With no record nothing would be cut
    // and the checks below would have no meaning, so the test stops here.
    ASSERT_FALSE(a->GetContactListener().m_touching.empty());
    // A walking into B loses only the part pointing at B; motion away is untouched.
    a->SetLinearVelocity({1.0f, 0.0f, 1.0f, 0.0f}, kDt);
    hkVector4 v = KitVelocity(*a);
    EXPECT_NEAR(v.x, 0.0f, 0.05f);
    EXPECT_NEAR(v.z, 1.0f, 1e-4f);
    // The contact is still recorded here, so this shows that touching alone removes nothing. The
    // direction of motion decides.
    a->SetLinearVelocity({-1.0f, 0.0f, 0.5f, 0.0f}, kDt);
    v = KitVelocity(*a);
    EXPECT_NEAR(v.x, -1.0f, 1e-4f);
    EXPECT_NEAR(v.z, 0.5f, 1e-4f);
    // Both walking into each other through the pre-simulation, in either order of update: each
    // loses only the part pointing at the other.
    for (bool aFirst : {true, false}) {
        // The side is worked out anew in each pass from the current positions, so the targets
        // always point at the other character.
        const float side = b->m_currentPosition.x > a->m_currentPosition.x ? 1.0f : -1.0f;
        for (PXCharacterRigidBody* p : {a.get(), b.get()}) {
            p->m_gravityMode = 1;
            // Both kit velocities start from zero, so the second pass finds nothing left over from
            // the first and the two update orders can be compared.
            p->GetCharacterBody()->getRigidBody()->setLinearVelocity(hkVector4{});
            const float toOther = p == a.get() ? side : -side;
            const Vector4& at = p->m_currentPosition;
            // Moving kDt metres in a step of kDt seconds is 1 m/s, here both towards the other
            // character and along z. The first part must vanish and the second must remain.
            p->MoveTo({at.x + toOther * kDt, at.y, at.z + kDt, 0.0f});
        }
        PXCharacterRigidBody* first = aFirst ? a.get() : b.get();
        PXCharacterRigidBody* second = aFirst ? b.get() : a.get();
        first->OnPreSimulation(&world, kDt, 1.0f / kDt);
        second->OnPreSimulation(&world, kDt, 1.0f / kDt);
        for (PXCharacterRigidBody* p : {a.get(), b.get()}) {
            v = KitVelocity(*p);
            EXPECT_NEAR(v.x, 0.0f, 0.05f) << (p == a.get() ? "a" : "b") << (aFirst ? ", a first" : ", b first");
            EXPECT_NEAR(v.z, 1.0f, 0.05f) << (p == a.get() ? "a" : "b") << (aFirst ? ", a first" : ", b first");
        }
    }
    // A capsule resting only on another character is supported but not standing: characters are
    // never ground.
    auto top = MakeProxy({0.0f, 1.72f, 0.0f, 0.0f});
    // The upper capsule starts at 1.72, just 0.02 above the head of a character 1.7 tall. Without
    // gravity it stays there, so the contact is with that character alone.
    top->m_gravityMode = 1;
    Step();
    EXPECT_NE(top->m_support.m_supportedState, hkpSurfaceInfo::UNSUPPORTED);
    EXPECT_FALSE(top->m_standing);
    EXPECT_EQ(top->m_groundBody, nullptr);
    for (auto* p : {a.get(), b.get(), top.get()}) world.RemoveEntity(p);
    world.RemoveEntity(floor.get());
}

TEST_F(PXCharacterRigidBodyTest, ContactListenerRecords) {
    // The proxy never enters a world. The events are built by hand and passed straight to the
    // listener, so the order and content of the callbacks are exactly known.
    PXCharacterRigidBody proxy(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(proxy.CreateBody(PXCharacterSetup()));
    hkpRigidBody* own = proxy.GetCharacterBody()->getRigidBody();
    auto other = MakeBox({1.0f, 1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, hkQuaternion(), hkpMotion::MOTION_FIXED);
    PXCharacterRigidBodyContactListener& l = proxy.GetContactListener();

    hkpCollisionEvent added;
    added.m_bodies[0] = other->GetRigidBody();
    added.m_bodies[1] = own;
    l.collisionAddedCallback(added);
    l.collisionAddedCallback(added);
    ASSERT_EQ(l.m_touching.size(), 1u);
    // There is one record per touching body, with a count of how often it was added. Two additions
    // must therefore be matched by two removals before it goes.
    EXPECT_EQ(l.m_touching[0].count, 2);
    EXPECT_EQ(l.m_touching[0].flags, PXCharacterContact::kMaterialPending);

    hkContactPoint cp;
    cp.m_position = {1.0f, 2.0f, 3.0f, 0.0f};
    cp.m_separatingNormal = {0.0f, -1.0f, 0.0f, -0.02f};
    hkpContactPointEvent point;
    point.m_bodies[0] = other->GetRigidBody();
    point.m_bodies[1] = own;
    // The event keeps only the address of cp. Later changes to cp reach the next callback without
    // building the event again.
    point.m_contactPoint = &cp;
    l.contactPointCallback(point);
    // The proxy owns the second body: all four components are negated.
    ASSERT_EQ(l.m_points.size(), 1u);
    EXPECT_FLOAT_EQ(l.m_points[0].normal.y, 1.0f);
    EXPECT_FLOAT_EQ(l.m_points[0].normal.w, 0.02f);
    // The input position has w = 0, and the stored one is given w = 1.
    EXPECT_FLOAT_EQ(l.m_points[0].position.w, 1.0f);
    EXPECT_EQ(l.m_points[0].flags, PXCharacterContact::kPointKnown | PXCharacterContact::kWalkable |
                                       PXCharacterContact::kMaterialPending);
    // The flags found for a point are also passed up to the record of the body it belongs to.
    EXPECT_EQ(l.m_touching[0].flags, l.m_points[0].flags);
    // Within 0.1 on every component: stored once; beyond: a second record.
    cp.m_separatingNormal = {0.09f, -0.95f, 0.0f, -0.1f};
    // Negated, this normal is (-0.09, 0.95, 0, 0.1) against the stored (0, 1, 0, 0.02). The
    // differences are 0.09, 0.05, 0 and 0.08, so it counts as the same point.
    l.contactPointCallback(point);
    EXPECT_EQ(l.m_points.size(), 1u);
    // Only w differs from the stored record, 0.2 against 0.02. That gap of 0.18 is enough for a
    // new one, so the fourth component takes part in the comparison.
    cp.m_separatingNormal = {0.0f, -1.0f, 0.0f, -0.2f};
    l.contactPointCallback(point);
    EXPECT_EQ(l.m_points.size(), 2u);
    // As the first body the normal is used unchanged.
    std::swap(point.m_bodies[0], point.m_bodies[1]);
    cp.m_separatingNormal = {1.0f, 0.0f, 0.0f, 0.0f};
    l.contactPointCallback(point);
    ASSERT_EQ(l.m_points.size(), 3u);
    EXPECT_FLOAT_EQ(l.m_points[2].normal.x, 1.0f);
    // A horizontal normal belongs to a wall, so the walkable flag must be absent.
    EXPECT_EQ(l.m_points[2].flags & PXCharacterContact::kWalkable, 0);

    // The first removal lowers the count; the second drops the records.
    l.collisionRemovedCallback(added);
    EXPECT_EQ(l.m_touching.size(), 1u);
    // The points are dropped at the first removal already, while the record of the touching body
    // stays until its count reaches zero.
    EXPECT_TRUE(l.m_points.empty());
    l.collisionRemovedCallback(added);
    EXPECT_TRUE(l.m_touching.empty());
}

TEST_F(PXCharacterRigidBodyTest, GroundMaterialComesFromTheMeshUnderfoot) {
    // A 20 x 20 m mesh floor at y = 0 whose one subpart carries material record byte 1 = 42.
    static const float kVertices[] = {-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10};
    // The winding makes both face normals point up: for the first triangle, the edges (20, 0, 20)
    // and (20, 0, 0) have a cross product along +y.
    static const uint32_t kIndices[] = {0, 2, 1, 0, 3, 2};
    static const uint8_t kRecord[] = {7, 42, 0, 0};
    RegisterCustomMeshShapeClasses();
    CustomMeshParameter parameter;
    parameter.primitiveDataBuffer = {kRecord, 4};
    hkpTriangleMeshShape::TrianglesSubpart part;
    part.m_vertexBase = kVertices;
    // Vertices are three packed floats, hence the stride of 12 bytes.
    part.m_vertexStriding = 12;
    part.m_numVertices = 4;
    part.m_indexBase = kIndices;
    part.m_numTriangles = 2;
    CustomParamStorageExtendedMeshShape* mesh = new CustomParamStorageExtendedMeshShape(11);
    ASSERT_TRUE(mesh->addTrianglesSubpart(part, &parameter));
    hkpMoppBvTreeShape* tree = new hkpMoppBvTreeShape(mesh);
    hkpRigidBodyCinfo info;
    info.m_shape = tree;
    info.m_motionType = hkpMotion::MOTION_FIXED;
    // Room for one shape key is kept with each contact point. The key tells which part of the mesh
    // was touched, and from that the material can be found.
    info.m_numShapeKeysInContactPointProperties = 1;
    PXRigidBody floor;
    ASSERT_TRUE(floor.CreateBody(info));
    world.AddEntity(&floor);
    auto proxy = MakeProxy({0.0f, 0.0f, 0.0f, 0.0f});
    Step(5);
    EXPECT_TRUE(proxy->m_standing);
    EXPECT_EQ(proxy->m_groundBody, floor.GetRigidBody());
    EXPECT_EQ(proxy->m_groundMaterial, 42);
    EXPECT_EQ(proxy->m_nearestGroundMaterial, 42);
    // Leaving the ground: unsupported clears ground body and material.
    proxy->WarpTo({0.0f, 30.0f, 0.0f, 0.0f});
    // One step is enough, because the support is measured afresh in every step and does not fade
    // out over several.
    Step();
    EXPECT_EQ(proxy->m_groundBody, nullptr);
    EXPECT_EQ(proxy->m_groundMaterial, -1);
    world.RemoveEntity(proxy.get());
    world.RemoveEntity(&floor);
    // Both bodies are let go before the shapes. The tree is released before the mesh it was built
    // on, and each release matches one new above.
    proxy->DestroyBody();
    floor.ReleaseBody();
    tree->removeReference();
    mesh->removeReference();
}
