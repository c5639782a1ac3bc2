// The physics kit's rigid-body, contact and constraint contracts: packed forms, impulses and mass,
// hard key-frames, keyframed bodies moved by the layer, contact events before the solver (types,
// order, delay, shape keys, disabling), and constraints on cloned bodies. Positions are checked
// only where the contract fixes them, never along a trajectory.
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/Havok/hkpConstraint.h"
#include "Platform/Havok/hkpContactListener.h"
#include "Platform/Havok/hkpWorld.h"

namespace hkBodyKitTest {

// Owns one library-backed world per test and hands out borrowed body pointers. Gravity is off
// unless asked for, so that bodies move only by the velocities a test gives them.
struct World {
    explicit World(float gravityY = 0.0f) {
        hkpWorldCinfo info;
        info.m_gravity = {0, gravityY, 0, 0};
        info.setBroadPhaseWorldSize(200.0f);
        info.m_broadPhaseBorderBehaviour = hkpWorldCinfo::BROADPHASE_BORDER_DO_NOTHING;
        world = new hkpWorld(info);
    }
    // Ending the world can still end pairs, so tests that leave their listeners registered mostly
    // declare them before the World, which makes them outlive it.
    ~World() { world->removeReference(); }
    // Adds a body of the shape; the world holds the only reference afterwards.
    hkpRigidBody* Add(hkpShape* shape, hkVector4 at, hkpMotion::MotionType type,
                      hkpCollidableQualityType::Type quality = hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_INVALID,
                      uint16_t delay = 0) {
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_position = at;
        info.m_motionType = type;
        info.m_qualityType = quality;
        info.m_contactPointCallbackDelay = delay;
        hkpRigidBody* body = new hkpRigidBody(info);
        // The creator's reference on the shape is dropped once the body has been built from it, so
        // callers can pass a new shape inline and forget it.
        shape->removeReference();
        // The world must take its reference before the creator's is dropped, or the body would be
        // destroyed in between. The returned pointer is borrowed: a test that removes the body and
        // still needs it calls addReference first.
        world->addEntity(body);
        body->removeReference();
        return body;
    }
    hkpWorld* world;
};

// Records every callback as a line: "<kind> <source> <type>".
class Recorder : public hkpContactListener {
public:
    // The source is 0 or 1 when the recorder listens on that side's body and 2 when it listens on
    // the world. Types appear as numbers too: 1 for a new point, 2 for a lasting one.
    void contactPointCallback(const hkpContactPointEvent& e) override {
        lines.push_back("point " + std::to_string(e.m_source) + " " + std::to_string(e.m_type));
        points.push_back(e);
        // The event holds only a pointer to the contact point, so the point is copied here. Tests
        // read it after the step, when the pointer in the saved event need not be valid any more.
        contacts.push_back(*e.m_contactPoint);
        const hkpShapeKey* keys = e.getShapeKeys(1);
        // 0xDEAD marks a callback in which the second body offered no shape keys, which keeps this
        // list in step with points and contacts.
        keysOfB.push_back(keys != nullptr ? *keys : 0xDEADu);
        // The callback runs before the solver, so disabling the point here takes it out of this
        // very step.
        if (disable) e.m_contactPointProperties->setIsDisabled();
    }
    void collisionAddedCallback(const hkpCollisionEvent& e) override { lines.push_back("added " + std::to_string(e.m_source)); }
    void collisionRemovedCallback(const hkpCollisionEvent& e) override { lines.push_back("removed " + std::to_string(e.m_source)); }
    void contactPointAddedCallback(const hkpContactPointAddedEvent&) override { ++pointsAdded; }
    void contactPointRemovedCallback(const hkpContactPointRemovedEvent&) override { ++pointsRemoved; }
    int Count(const std::string& line) const {
        int n = 0;
        // The comparison yields 0 or 1, so the sum counts exact matches of the whole line.
        for (const std::string& l : lines) n += l == line;
        return n;
    }
    std::vector<std::string> lines;
    std::vector<hkpContactPointEvent> points;
    std::vector<hkContactPoint> contacts;
    std::vector<hkpShapeKey> keysOfB;
    bool disable = false;
    int pointsAdded = 0;
    int pointsRemoved = 0;
};

// Clears the low 16 bits, the expected result of packing into the 16-bit real. For 0.3f,
// 0x3E99999A becomes 0x3E990000, which is 0.298828125.
float HalfOf(float v) { return std::bit_cast<float>(std::bit_cast<uint32_t>(v) & 0xFFFF0000u); }

}  // namespace hkBodyKitTest

using namespace hkBodyKitTest;

TEST(hkBodyKit, PackedGravityFactorAndVelocityLimits) {
    // The 16-bit real keeps the upper half of the float: truncation, so callers scale first.
    for (float v : {1.0f, 0.5f, -2.0f, 0.3f, 0.3f * 1.00390625f, 1e-3f}) {
        EXPECT_EQ(hkHalf::fromReal(v).getReal(), HalfOf(v)) << v;
    }
    // Every 8-bit code reads back to itself; zero, negative and NaN store 0; limits saturate.
    for (uint32_t code = 0; code < 256; ++code) {
        hkUFloat8 u;
        u.m_value = static_cast<uint8_t>(code);
        EXPECT_EQ(hkUFloat8::fromReal(u.getReal()).m_value, code);
    }
    EXPECT_EQ(hkUFloat8::fromReal(200.0f).getReal(), 200.0f);
    // 1000 has no code of its own and falls to 992, so a limit can read back lower than it was
    // set. 200 is represented exactly.
    EXPECT_EQ(hkUFloat8::fromReal(1000.0f).getReal(), 992.0f);
    EXPECT_EQ(hkUFloat8::fromReal(-1.0f).m_value, 0);
    EXPECT_EQ(hkUFloat8::fromReal(std::nanf("")).m_value, 0);
    EXPECT_EQ(hkUFloat8::fromReal(1e30f).m_value, 255);

    hkpRigidBodyCinfo info;
    hkpShape* sphere = new hkpSphereShape(0.5f);
    info.m_shape = sphere;
    info.m_gravityFactor = 0.3f;
    info.m_maxLinearVelocity = 1000.0f;
    hkpRigidBody* body = new hkpRigidBody(info);
    sphere->removeReference();
    EXPECT_EQ(body->getGravityFactor(), HalfOf(0.3f));
    // The construction info takes the same packed path as the setters, so the limit is already 992
    // before any setter is called.
    EXPECT_EQ(body->getMaxLinearVelocity(), 992.0f);
    // The factor 1 + 1/256 adds about half a step of the kept mantissa, which turns the truncation
    // into something close to rounding. 0.3 is stored as 0x3E99 (0.2988) unscaled, but as 0x3E9A
    // (0.3008) when scaled.
    body->setGravityFactor(0.3f * 1.00390625f);
    EXPECT_EQ(body->getGravityFactorHalf().m_value, std::bit_cast<uint32_t>(0.3f * 1.00390625f) >> 16);
    body->removeReference();
}

TEST(hkBodyKit, CloneKeepsSetUpStateAndUserWordButNotTheWorld) {
    World w;
    hkpRigidBody* body = w.Add(new hkpBoxShape({1, 2, 3, 0}), {1, 2, 3, 0}, hkpMotion::MOTION_KEYFRAMED,
                               hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_BULLET, 0);
    body->setUserData(0x1234);
    body->setGravityFactor(0.25f);
    body->setMaxAngularVelocity(50.0f);
    body->setNumShapeKeysInContactPointProperties(1);
    body->setCollisionFilterInfo(0xABCD);
    body->setAllowedPenetrationDepth(0.001f);
    hkpRigidBody* copy = body->clone();
    // The clone starts outside any world and carries a reference of its own, which the test has to
    // drop at the end.
    EXPECT_EQ(copy->getWorld(), nullptr);
    // The shape is shared by pointer, not copied, so a change to it would be seen by both bodies.
    EXPECT_EQ(copy->getShape(), body->getShape());
    EXPECT_EQ(copy->getMotionType(), hkpMotion::MOTION_KEYFRAMED);
    EXPECT_EQ(copy->getQualityType(), hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_BULLET);
    EXPECT_EQ(copy->getUserData(), 0x1234u);
    // Exact comparison works for the packed fields because 0.25 and 50 both survive their packing.
    // The penetration depth of 0.001 must come back unpacked and unrounded.
    EXPECT_EQ(copy->getGravityFactor(), 0.25f);
    EXPECT_EQ(copy->getMaxAngularVelocity(), 50.0f);
    EXPECT_EQ(copy->getNumShapeKeysInContactPointProperties(), 1);
    EXPECT_EQ(copy->getContactPointCallbackDelay(), 0);
    EXPECT_EQ(copy->getCollisionFilterInfo(), 0xABCDu);
    EXPECT_EQ(copy->getAllowedPenetrationDepth(), 0.001f);
    EXPECT_EQ(copy->getPosition().y, 2.0f);
    copy->removeReference();
}

TEST(hkBodyKit, ImpulsesMassAndInertia) {
    World w;
    hkpRigidBody* body = w.Add(new hkpBoxShape({1, 1, 1, 0}), {0, 0, 0, 0}, hkpMotion::MOTION_DYNAMIC);
    body->setMass(2.0f);
    EXPECT_FLOAT_EQ(body->getMassInv(), 0.5f);
    // At the centre of mass a point impulse is a linear one: no turn.
    body->applyPointImpulse({2, 0, 0, 0}, {0, 0, 0, 0});
    // An impulse of 2 on a mass of 2 changes the velocity by 1.
    EXPECT_FLOAT_EQ(body->getLinearVelocity().x, 1.0f);
    EXPECT_EQ(body->getAngularVelocity().z, 0.0f);
    body->setLinearVelocity({0, 0, 0, 0});
    // The arm is 1 along x and the impulse 2 along y, so the torque impulse points along +z. The
    // same impulse also leaves a linear velocity of 2 * 0.5 = 1 along y, which is read further
    // down.
    body->applyPointImpulse({0, 2, 0, 0}, {1, 0, 0, 0});
    EXPECT_GT(body->getAngularVelocity().z, 0.0f);
    body->setAngularVelocity({0, 0, 0, 0});
    body->applyAngularImpulse({0, 0, 1, 0});
    EXPECT_GT(body->getAngularVelocity().z, 0.0f);
    // The angular impulse must leave the linear velocity alone, so y still holds the 1 from the
    // point impulse.
    EXPECT_EQ(body->getLinearVelocity().y, 1.0f);

    hkMassProperties props;
    ASSERT_EQ(hkpInertiaTensorComputer::computeShapeVolumeMassProperties(body->getShape(), 3.0f, props), HK_SUCCESS);
    // The box is given by half extents of 1, so each edge is 2 long and the volume is 2 * 2 * 2 =
    // 8.
    EXPECT_FLOAT_EQ(props.m_volume, 8.0f);
    EXPECT_FLOAT_EQ(props.m_inertiaTensor.m_col[0].x, 2.0f);  // m/3 * (1 + 1)
    body->setMass(3.0f);
    body->setInertiaLocal(props.m_inertiaTensor);
    // invert works in place, so it is given a copy.
    hkMatrix3 inverse = props.m_inertiaTensor;
    ASSERT_EQ(inverse.invert(1.0f / 8388608.0f), HK_SUCCESS);
    EXPECT_FLOAT_EQ(inverse.m_col[1].y, 0.5f);
    body->setInertiaInvLocal(inverse);
    hkMatrix3 back;
    // Only the inverse was set last, so reading the inertia back has to invert it again: 0.5
    // becomes 2.
    body->getInertiaLocal(back);
    EXPECT_FLOAT_EQ(back.m_col[2].z, 2.0f);
    hkMatrix3 singular = hkMatrix3::diagonal(1.0f, 0.0f, 1.0f);
    EXPECT_EQ(singular.invert(1.0f / 8388608.0f), HK_FAILURE);
    // A failed inversion must not leave a half-written matrix, because the caller may go on using
    // the original.
    EXPECT_EQ(singular.m_col[0].x, 1.0f);  // left as it was

    // Fixed bodies take no impulse and no velocity.
    hkpRigidBody* wall = w.Add(new hkpBoxShape({1, 1, 1, 0}), {5, 0, 0, 0}, hkpMotion::MOTION_FIXED);
    wall->applyLinearImpulse({1, 0, 0, 0});
    wall->applyPointImpulse({1, 0, 0, 0}, {6, 0, 0, 0});
    wall->setLinearVelocity({1, 0, 0, 0});
    EXPECT_EQ(wall->getLinearVelocity().x, 0.0f);
    EXPECT_EQ(wall->getMassInv(), 0.0f);
}

TEST(hkBodyKit, HardKeyFrameTurnsTheShortWayAndAKeyframedBodyArrivesInOneStep) {
    World w;
    hkpRigidBody* body = w.Add(new hkpSphereShape(0.5f), {0, 0, 0, 0}, hkpMotion::MOTION_KEYFRAMED);
    const float s = std::sqrt(0.5f);
    for (float sign : {1.0f, -1.0f}) {  // 90 degrees about y, and the same rotation negated
        hkQuaternion target;
        // A quaternion and its negation are the same rotation. Both signs must give the same
        // positive turn about y; without choosing the short way, the negated one would turn the
        // body backwards.
        target.m_vec = {0, sign * s, 0, sign * s};
        hkpKeyFrameUtility::applyHardKeyFrame({1, 2, 3, 0}, target, 2.0f, body);
        // The angular velocity is twice the quaternion's vector part times the inverse step: 2 *
        // 0.7071 * 2 = 2.8284. The linear one is the distance times the inverse step, so z gives 3
        // * 2 = 6.
        EXPECT_NEAR(body->getAngularVelocity().y, 2.0f * std::sqrt(2.0f), 1e-4f);
        EXPECT_FLOAT_EQ(body->getLinearVelocity().z, 6.0f);
    }
    // The step has to be the inverse of the 2.0 passed above; only then does the velocity carry
    // the body exactly to the target position.
    w.world->stepDeltaTime(0.5f);
    EXPECT_NEAR(body->getPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(body->getPosition().z, 3.0f, 1e-5f);
    // The velocity is integrated as given, without the library's per-step limit on turning:
    // 2.8284 rad/s for 0.5 s turns by 1.4142 rad (the hard key-frame's angle, short of 90 degrees).
    EXPECT_NEAR(std::fabs(body->getRotation().m_vec.y), std::sin(0.5f * std::sqrt(2.0f)), 1e-4f);
    // A keyframed body follows its velocity and not a stored target. With both velocities cleared,
    // the next step must leave it where it arrived.
    body->setLinearVelocity({0, 0, 0, 0});
    body->setAngularVelocity({0, 0, 0, 0});
    w.world->stepDeltaTime(0.5f);
    EXPECT_NEAR(body->getPosition().z, 3.0f, 1e-5f);
}

TEST(hkBodyKit, ContactPointsAreNewThenLastingAndTellBodiesBeforeTheWorld) {
    // The recorders come before the World, so they are destroyed after it and stay valid for
    // whatever callbacks its end brings.
    Recorder onBall, onFloor, onWorld;
    World w;
    hkpRigidBody* floor = w.Add(new hkpBoxShape({5, 0.5f, 5, 0}, 0.0f), {0, -0.5f, 0, 0}, hkpMotion::MOTION_FIXED);
    // The floor's top is at y = 0 and the ball's lowest point at 0.49 - 0.5 = -0.01, so the two
    // overlap from the first step.
    hkpRigidBody* ball = w.Add(new hkpSphereShape(0.5f), {0, 0.49f, 0, 0}, hkpMotion::MOTION_DYNAMIC,
                               hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_MOVING, 0);
    ball->setLinearVelocity({0, -1, 0, 0});
    ball->addContactListener(&onBall);
    // If the listener were held twice, the second recorded line would be another \"added\" and the
    // check for a point there would fail.
    ball->addContactListener(&onBall);  // held once
    floor->addContactListener(&onFloor);
    w.world->addContactListener(&onWorld);
    w.world->stepDeltaTime(1.0f / 60.0f);
    ASSERT_FALSE(onBall.points.empty());
    // The contract leaves open which side the ball gets, so every expected source number is worked
    // out from the first event.
    const bool ballIsA = onBall.points[0].m_bodies[0] == ball;
    const int ballSource = ballIsA ? 0 : 1;
    EXPECT_EQ(onBall.lines[0], "added " + std::to_string(ballSource));
    EXPECT_EQ(onBall.lines[1], "point " + std::to_string(ballSource) + " 1");
    EXPECT_EQ(onWorld.lines[0], "added 2");
    EXPECT_EQ(onFloor.Count("added " + std::to_string(1 - ballSource)), 1);
    // Approaching: separating velocity is negative; the normal points from B towards A.
    EXPECT_LT(onBall.points[0].getSeparatingVelocity(), 0.0f);
    EXPECT_NEAR(onBall.contacts[0].m_separatingNormal.y, ballIsA ? 1.0f : -1.0f, 1e-3f);
    EXPECT_EQ(onBall.keysOfB[0], 0xDEADu);  // no body asked for keys

    // Only the lines are cleared. The saved points are kept on purpose, so the loop below checks
    // the types from both steps.
    onBall.lines.clear();
    w.world->stepDeltaTime(1.0f / 60.0f);
    EXPECT_GE(onBall.Count("point " + std::to_string(ballSource) + " 2"), 1);  // delay 0: lasting points every step
    EXPECT_EQ(onBall.Count("added " + std::to_string(ballSource)), 0);
    for (const hkpContactPointEvent& e : onBall.points) EXPECT_NE(e.m_type, hkpContactPointEvent::TYPE_TOI);

    // The default delay reports new points only.
    ball->setContactPointCallbackDelay(0xFFFF);
    floor->setContactPointCallbackDelay(0xFFFF);
    onBall.lines.clear();
    w.world->stepDeltaTime(1.0f / 60.0f);
    EXPECT_EQ(onBall.Count("point " + std::to_string(ballSource) + " 2"), 0);

    // Leaving the world ends the pair for everyone.
    ball->addReference();
    w.world->removeEntity(ball);
    EXPECT_EQ(onFloor.Count("removed " + std::to_string(1 - ballSource)), 1);
    EXPECT_EQ(onWorld.Count("removed 2"), 1);
    // Every point told as added is told as removed when its pair ends.
    EXPECT_GT(onWorld.pointsAdded, 0);
    EXPECT_EQ(onWorld.pointsRemoved, onWorld.pointsAdded);
    ball->removeReference();
}

// Callbacks follow the order in which bodies entered the world, never their addresses: balls made
// first and added last are told last, and a ball that comes back is told after those that stayed.
TEST(hkBodyKit, PairsAreToldInTheOrderTheirBodiesEnteredTheWorld) {
    class BallOrder : public hkpContactListener {
    public:
        void collisionAddedCallback(const hkpCollisionEvent& e) override {
            // Either side may be the floor, so the ball is found as the one that is not fixed. Its
            // user data carries the number it was made with.
            const hkpRigidBody* ball = e.m_bodies[0]->isFixed() ? e.m_bodies[1] : e.m_bodies[0];
            order.push_back(static_cast<int>(ball->getUserData()));
        }
        void contactPointCallback(const hkpContactPointEvent&) override {}
        std::vector<int> order;
    };
    BallOrder told;
    World w;
    w.Add(new hkpBoxShape({40, 0.5f, 5, 0}, 0.0f), {0, -0.5f, 0, 0}, hkpMotion::MOTION_FIXED);
    w.world->addContactListener(&told);
    // Made in one order (their memory usually follows), added in the reverse one.
    constexpr int kBalls = 6;
    std::vector<hkpRigidBody*> balls;
    for (int i = 0; i < kBalls; ++i) {
        hkpShape* sphere = new hkpSphereShape(0.5f);
        hkpRigidBodyCinfo info;
        info.m_shape = sphere;
        // The balls stand at x = -30, -20 and so on up to 20. At a radius of 0.5 they never touch
        // each other, so each has exactly one pair, the one with the floor.
        info.m_position = {-30.0f + 10.0f * static_cast<float>(i), 0.49f, 0, 0};
        info.m_motionType = hkpMotion::MOTION_DYNAMIC;
        info.m_qualityType = hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_MOVING;
        // World::Add is not used because it would add each body as soon as it is made. The list
        // keeps the creator's references, which also lets balls leave the world and return; they
        // are dropped at the end.
        balls.push_back(new hkpRigidBody(info));
        sphere->removeReference();
        balls.back()->setUserData(static_cast<uint64_t>(i));
    }
    for (int i = kBalls - 1; i >= 0; --i) w.world->addEntity(balls[static_cast<size_t>(i)]);
    w.world->stepDeltaTime(1.0f / 60.0f);
    EXPECT_EQ(told.order, (std::vector<int>{5, 4, 3, 2, 1, 0}));

    // Ball 4 leaves and comes back: it is now the latest to have entered.
    told.order.clear();
    w.world->removeEntity(balls[4]);
    w.world->stepDeltaTime(1.0f / 60.0f);
    w.world->addEntity(balls[4]);
    // Ball 0 leaves and returns with no step in between, and still has to count as a new entry
    // with a new pair. The balls that stayed keep their old pairs and are not told again, so only
    // 4 and 0 appear, in the order of their return.
    hkpRigidBody* late = balls[0];
    w.world->removeEntity(late);
    w.world->addEntity(late);
    w.world->stepDeltaTime(1.0f / 60.0f);
    EXPECT_EQ(told.order, (std::vector<int>{4, 0}));
    for (hkpRigidBody* ball : balls) ball->removeReference();
}

TEST(hkBodyKit, ADeactivatedBodyStaysAsleepAtRestUntilWoken) {
    World w(-10.0f);
    hkpRigidBody* ball = w.Add(new hkpSphereShape(0.5f), {0, 5, 0, 0}, hkpMotion::MOTION_DYNAMIC);
    hkpRigidBody* wall = w.Add(new hkpSphereShape(0.5f), {9, 5, 0, 0}, hkpMotion::MOTION_FIXED);
    ball->setLinearVelocity({1, 2, 3, 0});
    ball->setAngularVelocity({1, 0, 0, 0});
    ball->deactivate();
    wall->deactivate();  // not a dynamic body: nothing
    EXPECT_FALSE(ball->isActive());
    // Putting the body to sleep clears both velocities, so it does not resume its old motion when
    // woken.
    for (const hkVector4& v : {ball->getLinearVelocity(), ball->getAngularVelocity()}) {
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(v.z, 0.0f);
    }
    w.world->stepDeltaTime(1.0f / 60.0f);
    EXPECT_FALSE(ball->isActive());
    EXPECT_FLOAT_EQ(ball->getPosition().y, 5.0f);  // gravity does not reach a sleeping body
    ball->activate();
    w.world->stepDeltaTime(1.0f / 60.0f);
    EXPECT_LT(ball->getPosition().y, 5.0f);
}

TEST(hkBodyKit, DisabledContactsGetNoAnswerFromTheSolver) {
    for (bool disable : {false, true}) {
        Recorder through;
        World w(-10.0f);
        w.Add(new hkpBoxShape({5, 0.5f, 5, 0}, 0.0f), {0, -0.5f, 0, 0}, hkpMotion::MOTION_FIXED);
        hkpRigidBody* ball = w.Add(new hkpSphereShape(0.5f), {0, 0.5f, 0, 0}, hkpMotion::MOTION_DYNAMIC,
                                   hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_MOVING, 0);
        through.disable = disable;
        ball->addContactListener(&through);
        // One second of free fall at 10 units per second squared covers about 5 units, far past
        // the tested height. The delay of 0 makes the callback run in every step, so lasting
        // points are disabled as well as new ones.
        for (int i = 0; i < 60; ++i) w.world->stepDeltaTime(1.0f / 60.0f);
        if (disable) EXPECT_LT(ball->getPosition().y, 0.0f);  // fell into the floor
        else EXPECT_GT(ball->getPosition().y, 0.4f);         // held up
    }
}

TEST(hkBodyKit, UnmovedBodiesMeetOnlyThroughAReportingQuality) {
    struct Case {
        hkpCollidableQualityType::Type quality;
        bool contacts;
    };
    const Case cases[] = {
        {hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_BULLET, true},
        {hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_KEYFRAMED_REPORTING, true},
        {hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_KEYFRAMED, false},
    };
    for (const Case& c : cases) {
        Recorder r;
        World w;
        w.Add(new hkpBoxShape({5, 0.5f, 5, 0}, 0.0f), {0, -0.5f, 0, 0}, hkpMotion::MOTION_FIXED);
        // The sphere reaches 0.1 below the floor's top and has no velocity, so the overlap is
        // there from the start and the quality alone decides whether it is reported.
        hkpRigidBody* volume = w.Add(new hkpSphereShape(0.5f), {0, 0.4f, 0, 0}, hkpMotion::MOTION_KEYFRAMED, c.quality, 0);
        r.disable = true;  // a volume pushes nothing
        volume->addContactListener(&r);
        for (int i = 0; i < 3; ++i) w.world->stepDeltaTime(1.0f / 60.0f);
        EXPECT_EQ(!r.points.empty(), c.contacts) << c.quality;
        // The volume may be either side of the pair, so the two counts are added; one of them
        // stays 0. Three steps must still announce the pair just once.
        EXPECT_EQ(r.Count("added 0") + r.Count("added 1"), c.contacts ? 1 : 0) << c.quality;
    }
}

TEST(hkBodyKit, ContactsCarryMeshShapeKeysForBodiesThatAskForThem) {
    static const float vertices[] = {-5, 0, -5, 5, 0, -5, 5, 0, 5, -5, 0, 5};
    static const int32_t indices[] = {0, 2, 1, 0, 3, 2};
    for (int8_t keys : {int8_t{0}, int8_t{1}}) {
        Recorder r;
        World w;
        hkpStorageExtendedMeshShape* mesh = new hkpStorageExtendedMeshShape();
        hkpTriangleMeshShape::TrianglesSubpart part;
        part.m_vertexBase = vertices;
        // Twelve bytes are three packed floats, one vertex.
        part.m_vertexStriding = 12;
        part.m_numVertices = 4;
        part.m_indexBase = indices;
        part.m_numTriangles = 2;
        ASSERT_TRUE(mesh->addTrianglesSubpart(part));
        hkpRigidBody* ground = w.Add(new hkpMoppBvTreeShape(mesh), {0, 0, 0, 0}, hkpMotion::MOTION_FIXED);
        // The tree shape holds the mesh and the ground holds the tree, so the pointer stays usable
        // below after this reference is gone.
        mesh->removeReference();
        ground->setNumShapeKeysInContactPointProperties(keys);
        hkpRigidBody* ball = w.Add(new hkpSphereShape(0.5f), {-2, 0.45f, 2, 0}, hkpMotion::MOTION_DYNAMIC,
                                   hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_MOVING, 0);
        ball->addContactListener(&r);
        w.world->stepDeltaTime(1.0f / 60.0f);
        ASSERT_FALSE(r.points.empty());
        const hkpContactPointEvent& e = r.points[0];
        // The keys have to be asked for on the ground's side, and which side that is differs from
        // pair to pair.
        const int groundIndex = e.m_bodies[0] == ground ? 0 : 1;
        const hkpShapeKey* k = e.getShapeKeys(groundIndex);
        if (keys == 0) {
            EXPECT_EQ(k, nullptr);
        } else {
            ASSERT_NE(k, nullptr);
            EXPECT_NE(*k, HK_INVALID_SHAPE_KEY);
            EXPECT_EQ(mesh->getSubPartIndex(*k), 0);
            // The quad is split along the diagonal x = z. At (-2, 2) z is greater than x, which is
            // the half with vertex 3, the second triangle and so index 1.
            EXPECT_EQ(mesh->getTriangleIndex(*k), 1);  // (-2, 2) lies on the triangle 0, 3, 2
        }
    }
}

TEST(hkBodyKit, MeshTrianglesTouchLikeABoxThroughTheirConvexRadiusButRaysMeetTheBareTriangles) {
    // A quad at y = 0 and a box whose core tops out at y = 0, both with the default radius 0.05:
    // a capsule whose bottom is `gap` above y = 0 touches either at gap - 0.05, so within the
    // radius it has a point (the case that lost its points over a mesh) and beyond the breaking
    // distance past the radius none. A ray straight down meets the box at its radius, the mesh at
    // the bare triangle.
    static const float vertices[] = {-5, 0, -5, 5, 0, -5, 5, 0, 5, -5, 0, 5};
    static const int32_t indices[] = {0, 2, 1, 0, 3, 2};
    struct Case {
        float gap;
        bool touches;
    };
    // The expected distances are -0.04, -0.005, 0.01 and 0.15. The third is a small positive gap
    // that still gets a point; the last is too far for one.
    const Case cases[] = {{0.01f, true}, {0.045f, true}, {0.06f, true}, {0.2f, false}};
    for (bool mesh : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mesh ? "mesh" : "box") + " gap " + std::to_string(c.gap));
            Recorder r;
            World w;
            if (mesh) {
                hkpStorageExtendedMeshShape* shape = new hkpStorageExtendedMeshShape();
                EXPECT_EQ(shape->getRadius(), hkConvexShapeDefaultRadius);
                hkpTriangleMeshShape::TrianglesSubpart part;
                part.m_vertexBase = vertices;
                part.m_vertexStriding = 12;
                part.m_numVertices = 4;
                part.m_indexBase = indices;
                part.m_numTriangles = 2;
                ASSERT_TRUE(shape->addTrianglesSubpart(part));
                w.Add(new hkpMoppBvTreeShape(shape), {0, 0, 0, 0}, hkpMotion::MOTION_FIXED);
                shape->removeReference();
            } else {
                // The radius argument is left out here, unlike for the floors of other tests, so
                // the box gets the default radius and can be compared with the mesh.
                w.Add(new hkpBoxShape({5, 0.5f, 5, 0}), {0, -0.5f, 0, 0}, hkpMotion::MOTION_FIXED);
            }
            // The capsule's lower centre is 0.5 up and its radius is 0.5, so its bottom is at the
            // body's own y, which is the gap.
            hkpRigidBody* capsule = w.Add(new hkpCapsuleShape({0, 0.5f, 0, 0}, {0, 1.2f, 0, 0}, 0.5f), {0.3f, c.gap, 0.1f, 0},
                                          hkpMotion::MOTION_KEYFRAMED,
                                          hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_KEYFRAMED_REPORTING, 0);
            r.disable = true;
            capsule->addContactListener(&r);
            w.world->stepDeltaTime(1.0f / 60.0f);
            ASSERT_EQ(!r.contacts.empty(), c.touches);
            if (c.touches) {
                float nearest = 1e9f;
                // A pair may report several points, and only the closest has to match the expected
                // distance.
                for (const hkContactPoint& p : r.contacts) nearest = std::min(nearest, p.getDistance());
                EXPECT_NEAR(nearest, c.gap - hkConvexShapeDefaultRadius, 2e-3f);
                EXPECT_NEAR(std::fabs(r.contacts[0].m_separatingNormal.y), 1.0f, 1e-3f);
            }
            hkpWorldRayCastInput ray;
            // The ray passes at x = -2, z = 2, well clear of the capsule, so only the ground can
            // be hit.
            ray.m_from = {-2, 3, 2, 0};
            ray.m_to = {-2, -3, 2, 0};
            hkpWorldRayCastOutput hit;
            w.world->castRay(ray, hit);
            ASSERT_TRUE(hit.hasHit());
            // The ray falls from 3 to -3, so the height of the hit is 3 - 6 * fraction: 0.5 gives
            // 0 for the mesh, about 0.4917 gives 0.05 for the box.
            EXPECT_NEAR(3.0f - 6.0f * hit.m_hitFraction, mesh ? 0.0f : hkConvexShapeDefaultRadius, 1e-3f);
        }
    }
}

TEST(hkBodyKit, ConstraintsAreClonedOntoBodiesAndLeaveWithThem) {
    struct Case {
        hkpConstraintData::ConstraintType type;
        int libraryType;
    };
    const Case cases[] = {
        {hkpConstraintData::CONSTRAINT_TYPE_RAGDOLL, CONETWIST_CONSTRAINT_TYPE},
        {hkpConstraintData::CONSTRAINT_TYPE_LIMITEDHINGE, HINGE_CONSTRAINT_TYPE},
        {hkpConstraintData::CONSTRAINT_TYPE_GENERIC, D6_SPRING_2_CONSTRAINT_TYPE},
    };
    for (const Case& c : cases) {
        World w;
        hkpRigidBody* a = w.Add(new hkpSphereShape(0.5f), {0, 0, 0, 0}, hkpMotion::MOTION_DYNAMIC);
        hkpRigidBody* b = w.Add(new hkpSphereShape(0.5f), {1, 0, 0, 0}, hkpMotion::MOTION_DYNAMIC);
        hkpConstraintData* data = new hkpConstraintData();
        data->m_type = c.type;
        data->m_stiffness = {10, 0, 0, 0};
        // The instance has no bodies and serves only as a template to clone from. It keeps the
        // data alive once the creator's reference is dropped.
        hkpConstraintInstance* original = new hkpConstraintInstance(nullptr, nullptr, data);
        data->removeReference();
        original->setName("joint");
        // A clone needs both bodies; with one missing there is no instance, and nothing to
        // release.
        EXPECT_EQ(original->clone(a, nullptr), nullptr);
        hkpConstraintInstance* joint = original->clone(a, b);
        original->removeReference();
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->getName(), "joint");
        // Clones share the constraint data by pointer. The joint must hold it by itself, as the
        // template is already gone here.
        EXPECT_EQ(joint->getData(), data);
        // The copy of a body belongs to no world, which makes it the partner that addConstraint
        // has to refuse.
        hkpRigidBody* outside = a->clone();
        hkpConstraintInstance* loose = joint->clone(a, outside);
        EXPECT_EQ(w.world->addConstraint(loose), nullptr);  // both bodies must be in the world
        loose->removeReference();
        outside->removeReference();

        ASSERT_EQ(w.world->addConstraint(joint), joint);
        ASSERT_NE(joint->getBulletConstraint(), nullptr);
        EXPECT_EQ(joint->getBulletConstraint()->getConstraintType(), c.libraryType);
        EXPECT_EQ(a->getConstraints().size(), 1u);
        w.world->stepDeltaTime(1.0f / 60.0f);
        // Keeps b alive after the world lets go of it, until the joint that refers to it has been
        // released.
        b->addReference();
        w.world->removeEntity(b);
        // Removing one body takes its constraint out of the world, drops the library constraint
        // and clears the other body's list. The test's own reference keeps the joint readable
        // afterwards.
        EXPECT_EQ(w.world->getNumConstraints(), 0);
        EXPECT_EQ(joint->getWorld(), nullptr);
        EXPECT_EQ(joint->getBulletConstraint(), nullptr);
        EXPECT_TRUE(a->getConstraints().empty());
        joint->removeReference();
        b->removeReference();
    }
}

TEST(hkBodyKit, AChangeOfMotionTypeKeepsThePairsAndTheirPoints) {
    Recorder r;
    World w;
    hkpRigidBody* floor = w.Add(new hkpBoxShape({5, 0.5f, 5, 0}, 0.0f), {0, -0.5f, 0, 0}, hkpMotion::MOTION_FIXED);
    hkpRigidBody* ball = w.Add(new hkpSphereShape(0.5f), {0, 0.49f, 0, 0}, hkpMotion::MOTION_DYNAMIC,
                               hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_MOVING, 0);
    w.world->addContactListener(&r);
    w.world->stepDeltaTime(1.0f / 60.0f);
    ASSERT_EQ(r.Count("added 2"), 1);
    floor->setMotionType(hkpMotion::MOTION_KEYFRAMED);
    r.lines.clear();
    r.points.clear();
    w.world->stepDeltaTime(1.0f / 60.0f);
    EXPECT_EQ(r.Count("removed 2"), 0);
    EXPECT_EQ(r.Count("added 2"), 0);
    ASSERT_FALSE(r.points.empty());
    // A lasting type shows that the old point survived the change. Rebuilding the pair would have
    // reported a new one.
    EXPECT_EQ(r.points[0].m_type, hkpContactPointEvent::TYPE_MANIFOLD);
    // Back from keyframed, the body may sleep again.
    floor->setMotionType(hkpMotion::MOTION_DYNAMIC);
    EXPECT_NE(floor->getBulletBody()->getActivationState(), DISABLE_DEACTIVATION);
    (void)ball;
}

// A body made keyframed in a world moves by its velocity from the next step on, also after it
// leaves and comes back; made dynamic again, it falls.
TEST(hkBodyKit, BodiesMadeKeyframedInAWorldMoveByTheirVelocity) {
    World w(-10.0f);
    hkpRigidBody* box = w.Add(new hkpBoxShape({0.5f, 0.5f, 0.5f, 0}, 0.0f), {0, 0, 0, 0}, hkpMotion::MOTION_DYNAMIC);
    box->setMotionType(hkpMotion::MOTION_KEYFRAMED);
    box->setLinearVelocity({6.0f, 0, 0, 0});
    w.world->stepDeltaTime(0.5f);
    // Half a second at 6 units per second gives 3. The height stays exactly 0 although the world
    // has gravity, because a keyframed body ignores it.
    EXPECT_FLOAT_EQ(box->getPosition().x, 3.0f);
    EXPECT_EQ(box->getPosition().y, 0.0f);
    // The body would be destroyed on removal without this reference. It can go again once the
    // world has taken the body back.
    box->addReference();
    EXPECT_EQ(w.world->removeEntity(box), HK_SUCCESS);
    w.world->addEntity(box);
    box->removeReference();
    box->setLinearVelocity({6.0f, 0, 0, 0});
    w.world->stepDeltaTime(0.5f);
    EXPECT_FLOAT_EQ(box->getPosition().x, 6.0f);
    box->setMotionType(hkpMotion::MOTION_DYNAMIC);
    // The velocity is cleared first, so that the last step can change only the height and x must
    // still be 6.
    box->setLinearVelocity({0, 0, 0, 0});
    w.world->stepDeltaTime(0.5f);
    EXPECT_LT(box->getPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(box->getPosition().x, 6.0f);
}

// A listener that changes the world from its callback: the changes wait for the library's step.
TEST(hkBodyKit, WorldChangesFromContactCallbacksRunAfterTheLibrarysStep) {
    World w;
    hkpRigidBody* floor = w.Add(new hkpBoxShape({5, 0.5f, 5, 0}, 0.0f), {0, -0.5f, 0, 0}, hkpMotion::MOTION_FIXED);
    hkpRigidBody* ball = w.Add(new hkpSphereShape(0.5f), {0, 0.49f, 0, 0}, hkpMotion::MOTION_DYNAMIC,
                               hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_MOVING, 0);
    struct Remover : hkpContactListener {
        void contactPointCallback(const hkpContactPointEvent& e) override {
            hkpWorld* world = e.m_bodies[0]->getWorld();
            if (world == nullptr) return;
            hkpRigidBody* other = e.m_bodies[0] == ball ? e.m_bodies[1] : e.m_bodies[0];
            EXPECT_EQ(world->removeEntity(other), HK_SUCCESS);
            ball->setMotionType(hkpMotion::MOTION_KEYFRAMED);
            ball->setPosition({0, 1, 0, 0});
            // Removal reports success at once, yet the entity count stays at 2 until the library
            // has finished its step.
            EXPECT_EQ(world->getNumEntities(), 2);  // not yet
        }
        hkpRigidBody* ball = nullptr;
    } remover;
    remover.ball = ball;
    ball->addContactListener(&remover);
    // The callback takes the floor out, and the test still asks for its world afterwards.
    floor->addReference();
    w.world->stepDeltaTime(1.0f / 60.0f);
    // The deferred changes have run by the time the step returns: the floor is gone and the ball
    // has its new motion type and exactly the position that was set.
    EXPECT_EQ(w.world->getNumEntities(), 1);
    EXPECT_EQ(floor->getWorld(), nullptr);
    EXPECT_EQ(ball->getMotionType(), hkpMotion::MOTION_KEYFRAMED);
    EXPECT_EQ(ball->getPosition().y, 1.0f);
    floor->removeReference();
    // The remover was declared after the World and is destroyed before it, so it must be taken off
    // the ball by hand.
    ball->removeContactListener(&remover);
    w.world->stepDeltaTime(1.0f / 60.0f);
}

// A body taken out from a callback and then changed stays out: the change must not put its library
// body back into the library's world.
TEST(hkBodyKit, ABodyRemovedFromACallbackStaysOutAfterAChangeOfMotionType) {
    World w;
    w.Add(new hkpBoxShape({5, 0.5f, 5, 0}, 0.0f), {0, -0.5f, 0, 0}, hkpMotion::MOTION_FIXED);
    hkpRigidBody* ball = w.Add(new hkpSphereShape(0.5f), {0, 0.49f, 0, 0}, hkpMotion::MOTION_DYNAMIC,
                               hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_MOVING, 0);
    struct Leaver : hkpContactListener {
        void contactPointCallback(const hkpContactPointEvent&) override {
            // Acts once only. A second point in the same step would otherwise ask for the removal
            // again.
            if (done) return;
            done = true;
            EXPECT_EQ(ball->getWorld()->removeEntity(ball), HK_SUCCESS);
            ball->setMotionType(hkpMotion::MOTION_KEYFRAMED);
        }
        hkpRigidBody* ball = nullptr;
        bool done = false;
    } leaver;
    leaver.ball = ball;
    ball->addContactListener(&leaver);
    // The removal drops the world's reference, so this one keeps the ball alive for the checks
    // below.
    ball->addReference();
    w.world->stepDeltaTime(1.0f / 60.0f);
    ASSERT_TRUE(leaver.done);
    EXPECT_EQ(w.world->getNumEntities(), 1);
    EXPECT_EQ(ball->getWorld(), nullptr);
    // Bullet gives a body a broadphase handle while it is in a collision world, so a null handle
    // shows that the library body is out as well.
    EXPECT_EQ(ball->getBulletBody()->getBroadphaseHandle(), nullptr);
    EXPECT_EQ(ball->getMotionType(), hkpMotion::MOTION_KEYFRAMED);
    ball->removeContactListener(&leaver);
    ball->removeReference();
    w.world->stepDeltaTime(1.0f / 60.0f);
}

// A collision-removed listener that takes another body out while a leaving body's pairs end: each
// pair still ends once.
TEST(hkBodyKit, ARemovalFromACollisionRemovedCallbackEndsEachPairOnce) {
    World w;
    hkpRigidBody* middle = w.Add(new hkpSphereShape(1.0f), {0, 0, 0, 0}, hkpMotion::MOTION_DYNAMIC,
                                 hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_MOVING, 0);
    // The boxes' inner faces are at x = -0.9 and 0.9, inside the sphere's radius of 1, so the
    // middle body has one pair on each side.
    hkpRigidBody* left = w.Add(new hkpBoxShape({0.5f, 0.5f, 0.5f, 0}, 0.0f), {-1.4f, 0, 0, 0}, hkpMotion::MOTION_FIXED);
    hkpRigidBody* right = w.Add(new hkpBoxShape({0.5f, 0.5f, 0.5f, 0}, 0.0f), {1.4f, 0, 0, 0}, hkpMotion::MOTION_FIXED);
    struct Taker : hkpContactListener {
        void contactPointCallback(const hkpContactPointEvent&) override {}
        void collisionRemovedCallback(const hkpCollisionEvent& e) override {
            ++removed;
            // Only the first ended pair starts another removal. The second callback comes out of
            // that removal and must just be counted.
            if (removed != 1) return;
            // Take out the other side's box, whose pair with the middle body has not ended yet.
            const hkpRigidBody* box = e.m_bodies[0] == middle ? e.m_bodies[1] : e.m_bodies[0];
            // If the pair with the left box ended first, the right box is taken out now, and this
            // inner removal ends its pair with the middle body. The outer removal must then not
            // end that pair a second time.
            w->removeEntity(box == left ? right : left);
        }
        hkpWorld* w = nullptr;
        hkpRigidBody* middle = nullptr;
        hkpRigidBody* left = nullptr;
        hkpRigidBody* right = nullptr;
        int removed = 0;
    } taker;
    taker.w = w.world;
    taker.middle = middle;
    taker.left = left;
    taker.right = right;
    Recorder counter;
    w.world->addContactListener(&counter);
    w.world->stepDeltaTime(1.0f / 60.0f);
    ASSERT_EQ(counter.Count("added 2"), 2);
    w.world->addContactListener(&taker);
    w.world->removeEntity(middle);
    // Two pairs existed, so each listener must hear of two endings; a third would mean one was
    // told twice. The middle body and one box are gone, which leaves a single entity.
    EXPECT_EQ(counter.Count("removed 2"), 2);
    EXPECT_EQ(taker.removed, 2);
    EXPECT_EQ(w.world->getNumEntities(), 1);
}
