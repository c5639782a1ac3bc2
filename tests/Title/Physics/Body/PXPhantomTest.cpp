// Phantoms: the bullet phantom's sub-steps and sweeps, the simple-shape phantom's game listener,
// the box phantom's casts against its overlaps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpQuery.h"
#include "Platform/Havok/hkpShape.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/Body/PXPhantom.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"
#include "tests/Fixtures/PXModelBodyFixture.h"

namespace PXPhantomTestSupport {
// Gives the quaternion (x, y, z, w) of a turn about the y axis. Dividing by 360 instead of 180
// yields half the angle in radians, as a quaternion needs: 90 degrees gives h = pi/4, so y and w
// are both about 0.7071.
inline Vector4 AboutY(double degrees) {
    const double h = degrees * 3.14159265358979323846 / 360.0;
    return {0.0f, static_cast<float>(std::sin(h)), 0.0f, static_cast<float>(std::cos(h))};
}

// Puts one number in the radius and in the first two pointA values, so the same helper serves the
// sphere (kind 0) and the box (kind 2). A cylinder (kind 3) reads pointA and pointB as its end
// points, so a test must overwrite them after this call.
inline PXBulletSetup Setup(zk_int32 kind, float radius, const Vector4& position) {
    PXBulletSetup setup;
    setup.position = position;
    setup.shape.kind = kind;
    setup.shape.radius = radius;
    setup.shape.pointA[0] = radius;
    setup.shape.pointA[1] = radius;
    setup.categoryBits = 1;
    return setup;
}

// The world is initialised with a pointer to the system, so the system is declared first and is
// destroyed last. Bodies and phantoms are locals of the tests and die before the world does, which
// is why each test takes them out of the world before it ends.
class PXPhantomWorldTest : public ::testing::Test {
protected:
    PXPhantomWorldTest() : system(ZKKR::GetDefaultHeap()), world(ZKKR::GetDefaultHeap()) {}
    void SetUp() override { ASSERT_TRUE(world.Initialize(PXWorld::Params{&system, 6000.0f})); }
    void Step() {
        world.StartStep(1.0f / 30.0f);
        world.FinishStep();
    }
    PXSystem system;
    PXWorld world;
};

// Builds an unrotated transform with the translation in row 3, the row in which the physics code's
// matrices carry their position.
inline Matrix44 At(float x, float y, float z) {
    Matrix44 m;
    m.row[0] = {1, 0, 0, 0};
    m.row[1] = {0, 1, 0, 0};
    m.row[2] = {0, 0, 1, 0};
    m.row[3] = {x, y, z, 1};
    return m;
}

// Records what it was told; refuses entities in `refuse`.
class RecordingListener : public PXPhantomOverlapListener {
public:
    // The entity is recorded before the refusal is looked up, so `entered` counts each time the
    // listener was asked, including the times it answered false.
    bool OnEnter(PXSimpleShapePhantom*, PXEntity* entity) override {
        entered.push_back(entity);
        for (PXEntity* e : refuse)
            if (e == entity) return false;
        return true;
    }
    // A refused entity must not turn up here, since its overlap was never accepted; the phantom
    // test checks that by the size of `left`.
    void OnLeave(PXSimpleShapePhantom*, PXEntity* entity) override { left.push_back(entity); }
    std::vector<PXEntity*> entered, left, refuse;
};
}  // namespace PXPhantomTestSupport

using PXPhantomTestSupport::PXPhantomWorldTest;

// The expected counts follow the shorter turn in whole tens of degrees, held between 1 and 10. 95
// gives 9 and 15 gives 1, so the rest is cut off and not rounded. 359 is a turn of 1 degree the
// other way and still needs one step. 200 is 160 the short way, which would be 16 but stops at 10.
// Kind 0, the sphere, looks the same however it turns, so one step does at any angle.
TEST(PXBulletPhantomTest, SubStepsTurnAboutTenDegreesEachTheShortWay) {
    using PXPhantomTestSupport::AboutY;
    struct Case {
        zk_int32 kind;
        double degrees;
        zk_int32 steps;
    };
    const Case cases[] = {{2, 45, 4}, {2, 105, 10}, {2, 359, 1}, {2, 95, 9}, {2, 200, 10}, {2, 0, 1},
                          {2, 15, 1}, {1, 30, 3},   {0, 180, 1}, {0, 90, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(PXBulletPhantom::SubStepCount(c.kind, AboutY(0), AboutY(c.degrees)), c.steps) << c.kind << " " << c.degrees;
    // A quaternion and its negation are one rotation: no turn.
    const Vector4 q = AboutY(60);
    EXPECT_EQ(PXBulletPhantom::SubStepCount(2, q, {-q.x, -q.y, -q.z, -q.w}), 1);
}

TEST(PXBulletPhantomTest, WithoutItsKitPhantomItOnlyCollects) {
    PXRigidBody other;
    ASSERT_TRUE(other.CreateSphere(0.5f));
    PXBulletPhantom volume(ZKKR::GetDefaultHeap());  // never created: no kit phantom
    const Vector4 at{0, 0, 0, 0};
    // The contact is handed in directly, as no phantom exists to report one. The bullet phantom's
    // own bookkeeping must still turn it into an enter followed by a leave over the two
    // collections below, which append to the same list.
    volume.OnContactPoint(other.GetRigidBody(), nullptr, &at, nullptr);
    PXBulletHitEventList events;
    volume.EndStep(0.0f, &events);
    volume.CollectEvents(0.0f, &events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, PXBulletHitEvent::kEnter);
    EXPECT_EQ(events[1].kind, PXBulletHitEvent::kLeave);
    // With no kit phantom there is nothing to add or remove, so both calls report false, here even
    // with a null world.
    EXPECT_FALSE(volume.AddBodyToWorld(nullptr));
    EXPECT_FALSE(volume.RemoveBodyFromWorld(nullptr));
}

TEST_F(PXPhantomWorldTest, CreatingABulletPhantomAgainTakesTheOldOneOutOfTheWorld) {
    const PXBulletSetup setup = PXPhantomTestSupport::Setup(0, 0.25f, {0.0f, 0.0f, 0.0f, 0.0f});
    PXBulletPhantom volume(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(volume.Create(setup));
    world.AddEntity(&volume);
    hkpSimpleShapePhantom* old = volume.GetPhantom();
    // The extra reference keeps the old phantom alive through the second Create, so that its world
    // can still be read afterwards. It is given back as soon as that is done.
    old->addReference();
    ASSERT_TRUE(volume.Create(setup));
    EXPECT_EQ(old->getWorld(), nullptr);
    old->removeReference();
    EXPECT_EQ(volume.GetPhantom()->getWorld(), nullptr);  // the caller adds the new one
    // The second Create has already taken the volume's old phantom out, so the volume is added
    // again without a RemoveEntity in between.
    world.AddEntity(&volume);
    EXPECT_NE(volume.GetPhantom()->getWorld(), nullptr);
    world.RemoveEntity(&volume);
}

TEST_F(PXPhantomWorldTest, ASweepFindsAWallPassedThroughInOneFrame) {
    PXRigidBody wall;
    // The last argument holds half extents, so the wall is 0.1 thick. The volume goes from x = -3
    // to x = 3 and touches the wall at neither end; a test of the start and end poses alone would
    // find nothing.
    PXModelBodyFixture::MakeWall(wall, {0.0f, 0.0f, 0.0f, 0.0f}, {0.05f, 2.0f, 2.0f, 0.0f});
    world.AddEntity(&wall);
    for (zk_int32 kind : {0, 2, 3}) {
        PXBulletSetup setup = PXPhantomTestSupport::Setup(kind, 0.25f, {-3.0f, 0.0f, 0.0f, 0.0f});
        if (kind == 3) {  // a cylinder along x
            // Both pointA values hold the radius from Setup and have to be replaced, or the axis
            // would start at (0.25, 0.25) and run askew.
            setup.shape.pointA[0] = -0.5f;
            setup.shape.pointA[1] = 0.0f;
            setup.shape.pointB[0] = 0.5f;
        }
        PXBulletPhantom volume(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(volume.Create(setup));
        EXPECT_EQ(volume.GetLink()->kind, PXEntityLink::kBulletPhantom);
        world.AddEntity(&volume);
        ASSERT_NE(volume.GetPhantom()->getWorld(), nullptr);
        PXBulletHitEventList events;
        // Turning and moving right through the wall within one frame.
        volume.SetTargetPose({3.0f, 0.0f, 0.0f, 0.0f}, PXPhantomTestSupport::AboutY(90));
        // The target pose has to be set before the step begins. EndStep then sweeps from the
        // previous pose to the target and appends what it met to the list.
        volume.BeginStep(1.0f / 30.0f);
        volume.EndStep(0.0f, &events);
        // A sweep's points open no collision: the contact enters and ends in the same collection.
        ASSERT_EQ(events.size(), 2u) << kind;
        EXPECT_EQ(events[0].kind, PXBulletHitEvent::kEnter);
        EXPECT_EQ(events[1].kind, PXBulletHitEvent::kLeave);
        EXPECT_EQ(events[0].otherLink, &wall.GetLink());
        EXPECT_EQ(events[0].flags, 0x23u);
        EXPECT_LT(events[0].normal.x, 0.0f) << kind;  // the wall faces the incoming volume
        // The event carries the move of the whole frame, 3 - (-3) = 6, also for the box, whose 90
        // degree turn is divided into sub-steps.
        EXPECT_FLOAT_EQ(events[0].displacement.x, 6.0f);
        // EndStep makes the target the new previous pose, so the next sweep starts beyond the
        // wall. Without that the step below would cross the wall again and add two more events.
        EXPECT_EQ(volume.GetPreviousPosition().x, 3.0f);
        EXPECT_FALSE(volume.HasContacts());
        // Standing beyond the wall: nothing more.
        volume.BeginStep(1.0f / 30.0f);
        volume.EndStep(0.0f, &events);
        EXPECT_EQ(events.size(), 2u) << kind;
        // The volume is destroyed at the end of each pass, so it leaves the world here. Its kit
        // phantom stays with it and merely has no world any more.
        world.RemoveEntity(&volume);
        EXPECT_EQ(volume.GetPhantom()->getWorld(), nullptr);
    }
    world.RemoveEntity(&wall);
}

TEST_F(PXPhantomWorldTest, AShortMoveAlsoReportsBodiesWithinOneCentimetre) {
    struct Case {
        float gap;   // between the sphere and the wall at the start
        float move;  // along the wall, not towards it
        bool found;
    };
    // The first case is close enough and short enough. The second is 3 cm away, beyond the margin.
    // The third is within the margin, but its move of 0.2 is too long for the margin to apply, so
    // a sweep that passes alongside the wall reports nothing.
    const Case cases[] = {{0.005f, 0.01f, true}, {0.03f, 0.01f, false}, {0.005f, 0.2f, false}};
    for (const Case& c : cases) {
        PXRigidBody wall;
        // The near face of the wall is at x = 1 - 0.5 = 0.5. A sphere of radius 0.5 centred at x =
        // -gap reaches to 0.5 - gap, which leaves exactly the gap of the case.
        PXModelBodyFixture::MakeWall(wall, {1.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 2.0f, 2.0f, 0.0f});
        world.AddEntity(&wall);
        PXBulletPhantom volume(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(volume.Create(PXPhantomTestSupport::Setup(0, 0.5f, {-c.gap, 0.0f, 0.0f, 0.0f})));
        world.AddEntity(&volume);
        PXBulletHitEventList events;
        // Moving in y alone keeps the gap the same from start to end, so a contact can come from
        // nothing but the added margin.
        volume.SetTargetPosition({-c.gap, c.move, 0.0f, 0.0f});
        volume.BeginStep(1.0f / 30.0f);
        volume.EndStep(0.0f, &events);
        EXPECT_EQ(!events.empty(), c.found) << c.gap << " " << c.move;
        world.RemoveEntity(&volume);
        world.RemoveEntity(&wall);
    }
}

TEST_F(PXPhantomWorldTest, CollectingWithoutASweepPlacesThePhantomAtThePreviousPose) {
    PXBulletPhantom volume(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(volume.Create(PXPhantomTestSupport::Setup(0, 0.5f, {1.0f, 0.0f, 0.0f, 0.0f})));
    world.AddEntity(&volume);
    volume.SetTargetPosition({5.0f, 0.0f, 0.0f, 0.0f});
    PXBulletHitEventList events;
    // Called without BeginStep and EndStep, this places the phantom at the old pose (x = 1) and
    // then takes the target (x = 5) as the previous pose. The phantom therefore stands one pose
    // behind what GetPreviousPosition returns.
    volume.CollectEvents(0.0f, &events);
    EXPECT_EQ(volume.GetPhantom()->getTransform().m_translation.x, 1.0f);
    EXPECT_EQ(volume.GetPreviousPosition().x, 5.0f);
    // A new shape replaces the old in the same phantom.
    PXShapeDesc box;
    box.kind = 2;
    box.radius = 1.0f;
    box.pointA[0] = 2.0f;
    box.pointA[1] = 3.0f;
    volume.SetShape(box);
    EXPECT_EQ(volume.GetShapeDesc().kind, 2);
    EXPECT_EQ(volume.GetPhantom()->getCollidable()->getShape()->getType(), hkcdShapeType::BOX);
    world.RemoveEntity(&volume);
}

TEST_F(PXPhantomWorldTest, SimpleShapePhantomTellsEnterAndLeaveAndHonoursRefusal) {
    PXRigidBody accepted, refused;
    PXModelBodyFixture::MakeWall(accepted, {0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f, 0.0f});
    PXModelBodyFixture::MakeWall(refused, {0.0f, 0.0f, 1.5f, 0.0f}, {0.5f, 0.5f, 0.5f, 0.0f});
    world.AddEntity(&accepted);
    world.AddEntity(&refused);
    PXPhantomTestSupport::RecordingListener listener;
    listener.refuse = {&refused};
    // Declared after the listener it points to, so it is destroyed first and cannot call a
    // listener that is already gone.
    PXSimpleShapePhantom phantom(ZKKR::GetDefaultHeap());
    PXShapeDesc sphere;
    // From (0, 0, 0.5) this radius spans z from -1 to 2, which covers the accepted box (z -0.5 to
    // 0.5) and the refused one (z 1 to 2). From x = 20 it reaches neither.
    sphere.radius = 1.5f;
    ASSERT_TRUE(phantom.Create(sphere, 0));
    phantom.SetListener(&listener);
    const Matrix44 far = PXPhantomTestSupport::At(20.0f, 0.0f, 0.0f);
    // The far place is set before the phantom joins the world, so joining finds no overlaps and
    // the list of entered entities starts empty.
    phantom.SetTransform(far);
    world.AddEntity(&phantom);
    EXPECT_TRUE(listener.entered.empty());
    const Matrix44 near = PXPhantomTestSupport::At(0.0f, 0.0f, 0.5f);
    phantom.SetTransform(near);
    Step();
    ASSERT_EQ(listener.entered.size(), 2u);
    EXPECT_EQ(phantom.GetPhantom()->getOverlappingCollidables().size(), 1u);  // the refused one is left out
    phantom.SetTransform(far);
    Step();
    // Two were asked about but one leaves: the refused box was never an overlap, so its going is
    // not told.
    ASSERT_EQ(listener.left.size(), 1u);
    EXPECT_EQ(listener.left[0], &accepted);
    // Back again: both are asked again, and leaving the world ends the accepted overlap.
    phantom.SetTransform(near);
    // No step is run here. Moving a phantom that is in a world updates its overlaps at once, and
    // an earlier refusal is not remembered, so the count goes from 2 to 4.
    EXPECT_EQ(listener.entered.size(), 4u);
    world.RemoveEntity(&phantom);
    ASSERT_EQ(listener.left.size(), 2u);
    EXPECT_EQ(listener.left[1], &accepted);
    phantom.Release();
    // After Release no kit phantom is left, so adding fails although the world is valid.
    EXPECT_FALSE(phantom.AddBodyToWorld(&world));
    world.RemoveEntity(&accepted);
    world.RemoveEntity(&refused);
}

TEST_F(PXPhantomWorldTest, AabbPhantomCastsOnlyAgainstWhatItOverlaps) {
    PXRigidBody inside, outside;
    PXModelBodyFixture::MakeWall(inside, {0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f, 0.0f});
    PXModelBodyFixture::MakeWall(outside, {-10.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f, 0.0f});
    world.AddEntity(&inside);
    world.AddEntity(&outside);
    PXAabbPhantom phantom(ZKKR::GetDefaultHeap());
    // The region reaches from -2 to 2 on each axis. The inside box lies within it, while the
    // outside box at x = -10 does not touch it.
    hkpAabbPhantom* kit = new hkpAabbPhantom({{-2.0f, -2.0f, -2.0f, 0.0f}, {2.0f, 2.0f, 2.0f, 0.0f}}, 0);
    phantom.SetPhantom(kit);
    // Gives up the reference that came with new. The phantom object holds its own from SetPhantom
    // on, so `kit` stays usable below.
    kit->removeReference();
    EXPECT_EQ(PXEntityLink::OfObject(kit), &phantom.GetLink());
    world.AddEntity(&phantom);
    // A ray from beyond the outside box through both: only the inside one is hit.
    hkpWorldRayCastInput input;
    input.m_from = {-20.0f, 0.0f, 0.0f, 0.0f};
    input.m_to = {20.0f, 0.0f, 0.0f, 0.0f};
    hkpWorldRayCastOutput output;
    // The ray meets the outside box first, at x = -10.5, so a cast against the whole world would
    // return that one. Getting the inside body shows that the candidates come from the phantom's
    // overlaps.
    phantom.RayCast(input, output);
    ASSERT_TRUE(output.hasHit());
    EXPECT_EQ(output.m_rootCollidable, inside.GetRigidBody()->getCollidable());
    // A sphere swept along the same line meets only the inside box too.
    hkpSphereShape* ball = new hkpSphereShape(0.25f);
    hkTransform from;
    from.m_translation = {-20.0f, 0.0f, 0.0f, 0.0f};
    // The collidable is given the shape and the transform by pointer, so both must last until the
    // cast is done; the ball's reference is dropped after it.
    hkpCollidable query(ball, &from);
    hkpLinearCastInput cast;
    cast.m_to = {20.0f, 0.0f, 0.0f, 0.0f};
    hkpAllCdPointCollector hits;
    phantom.LinearCast(query, cast, hits, nullptr);
    ASSERT_GE(hits.getNumHits(), 1);
    // One body may yield several points, so each is checked instead of a fixed count. Side A is
    // the swept sphere and side B the body that was met.
    for (const hkpRootCdPoint& p : hits.getHits()) EXPECT_EQ(p.m_rootCollidableB, inside.GetRigidBody()->getCollidable());
    ball->removeReference();
    world.RemoveEntity(&phantom);
    world.RemoveEntity(&inside);
    world.RemoveEntity(&outside);
}
