// Bullet volumes: contact intake and the enter, stay and leave events of a collection; the rigid
// volume's bodies, its steering and its contacts with a wall in a stepping world.
#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/Body/PXBulletBase.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"
#include "tests/Fixtures/PXModelBodyFixture.h"

namespace PXBulletTestSupport {
// Kind 0 is the sphere (the shape test below pairs the kinds with their shapes), so the radius is
// the one dimension set here. Category bit 1 is what the category test compares the other body's
// bits with. Fields not named here keep the defaults of PXBulletSetup.
inline PXBulletSetup SphereSetup(float radius, const Vector4& position) {
    PXBulletSetup setup;
    setup.position = position;
    setup.shape.kind = 0;
    setup.shape.radius = radius;
    setup.categoryBits = 1;
    return setup;
}

class PXBulletWorldTest : public ::testing::Test {
protected:
    PXBulletWorldTest() : system(ZKKR::GetDefaultHeap()), world(ZKKR::GetDefaultHeap()) {}
    void SetUp() override { ASSERT_TRUE(world.Initialize(PXWorld::Params{&system, 6000.0f})); }
    // Runs one frame in the order the volume needs: BeginStep turns the way to the target into
    // velocities, the world step moves the bodies and reports collisions, and EndStep turns the
    // gathered contacts into events. Events are appended, so a list passed to several frames holds
    // the history of them all.
    void Frame(PXBulletBase& volume, const Vector4& target, PXBulletHitEventList& events, float dt = 1.0f / 30.0f) {
        volume.SetTargetPosition(target);
        volume.BeginStep(dt);
        world.StartStep(dt);
        world.FinishStep();
        volume.EndStep(dt, &events);
    }
    // Declared before the world, which is given a pointer to it in SetUp: members are built in
    // this order and destroyed in reverse, so the system outlives the world.
    PXSystem system;
    PXWorld world;
};

// Counts over everything the list has gathered, which may span many frames.
inline int Count(const PXBulletHitEventList& events, zk_int32 kind) {
    int n = 0;
    for (const PXBulletHitEvent& e : events) n += e.kind == kind ? 1 : 0;
    return n;
}
}  // namespace PXBulletTestSupport

using PXBulletTestSupport::Count;
using PXBulletTestSupport::PXBulletWorldTest;

TEST(PXBulletShapeTest, ShapeKindsBuildTheirKitShapes) {
    PXShapeDesc desc;
    desc.radius = 0.5f;
    desc.pointA[0] = 1.0f;
    desc.pointA[1] = 2.0f;
    desc.pointB[1] = 1.0f;
    // Indexed by kind, so the order of this table is the numbering itself: 0 sphere, 1 capsule, 2
    // box, 3 cylinder.
    const hkpShapeType expected[] = {hkcdShapeType::SPHERE, hkcdShapeType::CAPSULE, hkcdShapeType::BOX, hkcdShapeType::CYLINDER};
    for (zk_int32 kind = 0; kind < 4; ++kind) {
        desc.kind = kind;
        hkpShape* shape = desc.CreateShape();
        ASSERT_NE(shape, nullptr) << kind;
        EXPECT_EQ(shape->getType(), expected[kind]) << kind;
        // CreateShape hands its caller a reference, which has to be given back here or the shape
        // would leak.
        shape->removeReference();
    }
    // One value below the range, the first one past it and one far outside: each gives null
    // instead of a shape.
    for (zk_int32 kind : {-1, 4, 100}) {
        desc.kind = kind;
        EXPECT_EQ(desc.CreateShape(), nullptr) << kind;
    }
}

// Intake driven directly, as the kit listener and the phantom sweep drive it.
TEST(PXBulletIntakeTest, EventsFollowTheContactsLife) {
    // Shared by all the blocks and declared outside them, so that its body's reference count can
    // be read at the end, when the volumes have been destroyed.
    PXRigidBody other;
    ASSERT_TRUE(other.CreateSphere(0.5f));
    hkpRigidBody* body = other.GetRigidBody();
    const Vector4 at{1.0f, 2.0f, 3.0f, 0.0f};
    const Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    const zk_int32 key = 7;

    {  // A collision that begins and ends within one step: enter and leave in the same collection.
        PXBulletRigidBody volume(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(volume.Create(PXBulletTestSupport::SphereSetup(0.5f, {0, 0, 0, 0})));
        volume.SetTargetPosition({0.5f, 0.0f, 0.0f, 0.0f});
        // The qualified name calls the base class's step directly, without virtual dispatch. It
        // records the way from the start to the target, 0.5 - 0 = 0.5 in x, which the enter event
        // later carries as its displacement.
        volume.PXBulletBase::BeginStep(1.0f);
        volume.OnCollisionAdded(body);
        volume.OnContactPoint(body, &key, &at, &up);
        // The removal does not drop the contact at once. It stays listed until EndStep, which can
        // therefore still report the enter before the leave.
        volume.OnCollisionRemoved(body);
        PXBulletHitEventList events;
        volume.EndStep(0.0f, &events);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].kind, PXBulletHitEvent::kEnter);
        EXPECT_EQ(events[1].kind, PXBulletHitEvent::kLeave);
        const PXBulletHitEvent& e = events[0];
        // The block below that passes no normal gets 0x21, so bit 0x02 marks that a normal came
        // with the contact.
        EXPECT_EQ(e.flags, 0x23u);
        EXPECT_EQ(e.position.y, 2.0f);
        EXPECT_EQ(e.normal.y, 1.0f);
        EXPECT_EQ(e.displacement.x, 0.5f);
        EXPECT_EQ(e.link, volume.GetLink());
        EXPECT_EQ(e.otherLink, &other.GetLink());
        EXPECT_EQ(e.otherCollidable, body->getCollidable());
        // The key is passed by pointer: 7 arrives here, while a null pointer gives -1 in a later
        // block.
        EXPECT_EQ(e.shapeKey, 7);
        EXPECT_FALSE(volume.HasContacts());
    }
    {  // Known only through collision-added: neither enter nor leave, and the contact ends.
        PXBulletRigidBody volume(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(volume.Create(PXBulletTestSupport::SphereSetup(0.5f, {0, 0, 0, 0})));
        volume.OnCollisionAdded(body);
        PXBulletHitEventList events;
        volume.EndStep(0.0f, &events);
        EXPECT_TRUE(events.empty());
        // One collision is still open, so the contact outlives the step although no contact point
        // has made it reportable.
        EXPECT_TRUE(volume.HasContacts());
        volume.OnCollisionRemoved(body);
        volume.EndStep(0.0f, &events);
        EXPECT_TRUE(events.empty());
        EXPECT_FALSE(volume.HasContacts());
    }
    {  // Two open collisions: the contact lives until both are removed; the first position stays.
        PXBulletRigidBody volume(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(volume.Create(PXBulletTestSupport::SphereSetup(0.5f, {0, 0, 0, 0})));
        volume.OnCollisionAdded(body);
        volume.OnCollisionAdded(body);
        volume.OnContactPoint(body, nullptr, &at, nullptr);
        // A second point on the same body updates the existing contact: position moves from x = 1
        // to x = 4, while firstPosition keeps 1.
        const Vector4 later{4.0f, 5.0f, 6.0f, 0.0f};
        volume.OnContactPoint(body, nullptr, &later, nullptr);
        // Two collisions were added and one is removed, which leaves one open: EndStep reports the
        // enter and keeps the contact.
        volume.OnCollisionRemoved(body);
        PXBulletHitEventList events;
        volume.EndStep(0.0f, &events);
        ASSERT_EQ(volume.GetContacts().size(), 1u);
        EXPECT_EQ(volume.GetContacts()[0].firstPosition.x, 1.0f);
        EXPECT_EQ(volume.GetContacts()[0].position.x, 4.0f);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].flags, 0x21u);  // no normal known
        EXPECT_EQ(events[0].shapeKey, -1);
        volume.OnCollisionRemoved(body);
        // EndStep appends, so the earlier enter has to be cleared for the leave to be the single
        // event counted.
        events.clear();
        volume.EndStep(0.0f, &events);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, PXBulletHitEvent::kLeave);
    }
    {  // No event list: the contacts still age and end.
        PXBulletRigidBody volume(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(volume.Create(PXBulletTestSupport::SphereSetup(0.5f, {0, 0, 0, 0})));
        // No collision was added for this point, so nothing holds the contact open and the next
        // EndStep ends it.
        volume.OnContactPoint(body, nullptr, &at, nullptr);
        volume.EndStep(0.0f, nullptr);
        EXPECT_FALSE(volume.HasContacts());
    }
    EXPECT_EQ(body->getReferenceCount(), 1);  // every contact let go of its body
}

TEST(PXBulletIntakeTest, OnlyBodiesSharingACategoryBitAreListed) {
    struct Case {
        zk_uint32 ownerBits;
        bool linked;
        bool listed;
    };
    // The volume has category 1. Owner bits 2 share nothing with it (2 & 1 = 0), and bits 3 do (3
    // & 1 = 1). With no link on the body there are no owner bits to compare, and the body is
    // listed even though its owner was given 2.
    const Case cases[] = {{2u, true, false}, {3u, true, true}, {2u, false, true}};
    for (const Case& c : cases) {
        PXRigidBody other;
        ASSERT_TRUE(other.CreateSphere(0.5f));
        other.SetCategoryBits(c.ownerBits);
        // The body's user data holds the address of its owner's link, so zero makes it a body
        // without a known owner.
        if (!c.linked) other.GetRigidBody()->setUserData(0);
        PXBulletRigidBody volume(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(volume.Create(PXBulletTestSupport::SphereSetup(0.5f, {0, 0, 0, 0})));  // category 1
        const Vector4 at{0, 0, 0, 0};
        // Both ways of intake are driven, so a body that is filtered out must be refused by each
        // of them.
        volume.OnCollisionAdded(other.GetRigidBody());
        volume.OnContactPoint(other.GetRigidBody(), nullptr, &at, nullptr);
        EXPECT_EQ(volume.HasContacts(), c.listed) << c.ownerBits << c.linked;
        // Puts the link's address back before the owner is destroyed at the end of the pass.
        if (!c.linked) other.GetRigidBody()->setUserData(reinterpret_cast<std::uintptr_t>(&other.GetLink()));
    }
}

TEST(PXBulletRigidBodyTest, CreateBuildsKeyframedBulletBodiesAndAThinSecond) {
    PXBulletSetup setup = PXBulletTestSupport::SphereSetup(0.5f, {1, 2, 3, 0});
    setup.filterInfo = 0x11;
    setup.secondFilterInfo = 0x22;
    setup.hasSecondBody = 1;
    setup.categoryBits = 6;
    PXBulletRigidBody volume(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(volume.Create(setup));
    EXPECT_EQ(volume.GetCategoryBits(), 6u);
    EXPECT_EQ(volume.GetLink()->kind, PXEntityLink::kBulletRigidBody);
    hkpRigidBody* main = volume.GetMainBody();
    hkpRigidBody* second = volume.GetSecondBody();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(main->getCollisionFilterInfo(), 0x11u);
    EXPECT_EQ(second->getCollisionFilterInfo(), 0x22u);
    EXPECT_FLOAT_EQ(static_cast<const hkpConvexShape*>(main->getShape())->getRadius(), 0.5f);
    // The second body does not take the radius from the setup: the main sphere has 0.5 and this
    // one 0.01.
    EXPECT_FLOAT_EQ(static_cast<const hkpConvexShape*>(second->getShape())->getRadius(), 0.01f);
    for (hkpRigidBody* b : {main, second}) {
        EXPECT_EQ(b->getMotionType(), hkpMotion::MOTION_KEYFRAMED);
        EXPECT_EQ(b->getQualityType(), hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_BULLET);
        EXPECT_EQ(b->getPosition().y, 2.0f);
        // Both bodies lead back to the one link of the volume, so a hit on either is traced to the
        // same owner.
        EXPECT_EQ(PXEntityLink::OfObject(b), volume.GetLink());
    }
    // An unknown shape kind builds no body; adding then fails.
    setup.shape.kind = 9;
    setup.hasSecondBody = 0;
    PXBulletRigidBody empty(ZKKR::GetDefaultHeap());
    // Create answers true even though no body was built, so its result alone does not tell that
    // the volume has one; GetMainBody does.
    EXPECT_TRUE(empty.Create(setup));
    EXPECT_EQ(empty.GetMainBody(), nullptr);
    EXPECT_FALSE(empty.AddBodyToWorld(nullptr));
}

TEST_F(PXBulletWorldTest, BeginStepSteersBothBodiesAndZeroTimeStopsThem) {
    PXBulletSetup setup = PXBulletTestSupport::SphereSetup(0.5f, {0, 0, 0, 0});
    setup.hasSecondBody = 1;
    PXBulletRigidBody volume(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(volume.Create(setup));
    world.AddEntity(&volume);
    ASSERT_NE(volume.GetMainBody()->getWorld(), nullptr);
    ASSERT_NE(volume.GetSecondBody()->getWorld(), nullptr);
    volume.SetTargetPosition({1.0f, 0.0f, 0.0f, 0.0f});
    // The velocity is the way to the target divided by the step: 1.0 / 0.5 = 2.0. The step
    // displacement remains the undivided 1.0.
    volume.BeginStep(0.5f);
    for (hkpRigidBody* b : {volume.GetMainBody(), volume.GetSecondBody()}) EXPECT_FLOAT_EQ(b->getLinearVelocity().x, 2.0f);
    EXPECT_FLOAT_EQ(volume.GetStepDisplacement().x, 1.0f);
    // A step of zero length cannot be divided by; both bodies get zero velocity, which also clears
    // the 2.0 left by the step before.
    volume.BeginStep(0.0f);
    for (hkpRigidBody* b : {volume.GetMainBody(), volume.GetSecondBody()}) {
        EXPECT_EQ(b->getLinearVelocity().x, 0.0f);
        EXPECT_EQ(b->getAngularVelocity().y, 0.0f);
    }
    // The volume is a local that dies before the fixture's world, so it is taken out first.
    world.RemoveEntity(&volume);
    EXPECT_EQ(volume.GetMainBody()->getWorld(), nullptr);
}

TEST_F(PXBulletWorldTest, CreatingAgainTakesTheOldBodiesOutOfTheWorld) {
    PXBulletSetup setup = PXBulletTestSupport::SphereSetup(0.5f, {0, 0, 0, 0});
    setup.hasSecondBody = 1;
    PXBulletRigidBody volume(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(volume.Create(setup));
    world.AddEntity(&volume);
    hkpRigidBody* old[2] = {volume.GetMainBody(), volume.GetSecondBody()};
    // Creating again lets go of the old bodies. The extra reference keeps them alive so that their
    // world can still be read afterwards, and is given back in the loop below.
    for (hkpRigidBody* b : old) b->addReference();
    ASSERT_TRUE(volume.Create(setup));
    for (hkpRigidBody* b : old) {
        EXPECT_EQ(b->getWorld(), nullptr);
        b->removeReference();
    }
    EXPECT_EQ(volume.GetMainBody()->getWorld(), nullptr);  // the caller adds the new ones
    // The volume is added again with no RemoveEntity in between, since Create has already taken
    // its old bodies out of the world.
    world.AddEntity(&volume);
    EXPECT_NE(volume.GetMainBody()->getWorld(), nullptr);
    world.RemoveEntity(&volume);
}

TEST_F(PXBulletWorldTest, TouchingAWallGivesOneEnterThenOneLeave) {
    for (zk_uint32 reportStay : {0u, 1u}) {
        PXRigidBody wall;
        PXModelBodyFixture::MakeWall(wall, {2.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 2.0f, 2.0f, 0.0f});
        world.AddEntity(&wall);
        PXBulletSetup setup = PXBulletTestSupport::SphereSetup(0.5f, {0.0f, 0.0f, 0.0f, 0.0f});
        setup.reportStay = reportStay;
        PXBulletRigidBody volume(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(volume.Create(setup));
        world.AddEntity(&volume);
        // Kept across all six frames of a pass, so a count of one enter at the end also rules out
        // a second enter.
        PXBulletHitEventList events;
        // Into the wall, three frames touching, then away.
        for (int i = 0; i < 3; ++i) Frame(volume, {1.2f, 0.0f, 0.0f, 0.0f}, events);
        EXPECT_EQ(Count(events, PXBulletHitEvent::kEnter), 1) << reportStay;
        EXPECT_EQ(Count(events, PXBulletHitEvent::kLeave), 0) << reportStay;
        // The sphere reached x = 1.2 + 0.5 = 1.7 at the wall; now it backs off to -2.0, and the
        // contact ends with one leave whether or not stays are reported.
        for (int i = 0; i < 3; ++i) Frame(volume, {-2.0f, 0.0f, 0.0f, 0.0f}, events);
        EXPECT_EQ(Count(events, PXBulletHitEvent::kEnter), 1) << reportStay;
        EXPECT_EQ(Count(events, PXBulletHitEvent::kLeave), 1) << reportStay;
        // Stays appear only on request. Their number depends on how many steps the contact lasts,
        // so just a lower bound is expected.
        if (reportStay == 0) EXPECT_EQ(Count(events, PXBulletHitEvent::kStay), 0);
        else EXPECT_GE(Count(events, PXBulletHitEvent::kStay), 1);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front().otherLink, &wall.GetLink());
        EXPECT_FALSE(volume.HasContacts());
        world.RemoveEntity(&volume);
        world.RemoveEntity(&wall);
    }
}

TEST_F(PXBulletWorldTest, TheVolumePushesNothing) {
    PXRigidBody ball;
    ASSERT_TRUE(ball.CreateSphere(0.5f));
    // Without gravity, a push from the volume is the one thing here that could set the ball
    // moving.
    ball.GetRigidBody()->setGravityFactor(0.0f);
    ball.SetPosition({1.5f, 0.0f, 0.0f, 0.0f});
    world.AddEntity(&ball);
    PXBulletRigidBody volume(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(volume.Create(PXBulletTestSupport::SphereSetup(0.5f, {0, 0, 0, 0})));
    world.AddEntity(&volume);
    PXBulletHitEventList events;
    // The ball spans x = 1.0 to 2.0 and the volume's sphere reaches 1.0 + 0.5 = 1.5, so they
    // overlap by 0.5. A solid contact would drive the ball along x; the enter shows that they did
    // meet.
    for (int i = 0; i < 4; ++i) Frame(volume, {1.0f, 0.0f, 0.0f, 0.0f}, events);
    EXPECT_EQ(Count(events, PXBulletHitEvent::kEnter), 1);
    const hkVector4 v = ball.GetRigidBody()->getLinearVelocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    world.RemoveEntity(&volume);
    world.RemoveEntity(&ball);
}

TEST(PXBulletRigidBodyTest, ItsListenerDisablesPointsAndTakesTheOtherBodysKey) {
    PXRigidBody other;
    ASSERT_TRUE(other.CreateSphere(0.5f));
    PXBulletRigidBody volume(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(volume.Create(PXBulletTestSupport::SphereSetup(0.5f, {0, 0, 0, 0})));
    // The volume's body may stand on either side of an event, so each side is tried, with the
    // source and the body slots switched together.
    for (bool ownIsB : {false, true}) {
        for (int8_t keys : {0, 1}) {
            other.GetRigidBody()->setNumShapeKeysInContactPointProperties(keys);
            hkContactPoint point;
            point.m_position = {1, 2, 3, 0};
            point.m_separatingNormal = {0, 1, 0, 0};
            hkpContactPointProperties properties;
            // Made anew in each pass, so the disabled mark found below was set by this pass's
            // callback.
            hkpContactPointEvent event;
            event.m_source = ownIsB ? hkpCollisionEvent::SOURCE_B : hkpCollisionEvent::SOURCE_A;
            event.m_bodies[ownIsB ? 1 : 0] = volume.GetMainBody();
            event.m_bodies[ownIsB ? 0 : 1] = other.GetRigidBody();
            event.m_contactPoint = &point;
            event.m_contactPointProperties = &properties;
            // Both slots hold 5, so the outcome turns on the number of keys the other body stores:
            // with 0 the contact's key is -1, with 1 it is 5.
            event.m_shapeKeyStorage[0] = 5;
            event.m_shapeKeyStorage[1] = 5;
            volume.collisionAddedCallback(event);
            volume.contactPointCallback(event);
            EXPECT_TRUE(properties.isDisabled());
            ASSERT_EQ(volume.GetContacts().size(), 1u);
            const PXBulletContact& c = volume.GetContacts()[0];
            EXPECT_EQ(c.body, other.GetRigidBody()) << ownIsB;
            // The added collision is counted and the contact point is not, so one removal is
            // enough to close the contact.
            EXPECT_EQ(c.touchCount, 1);
            EXPECT_EQ(c.position.z, 3.0f);
            EXPECT_EQ(c.shapeKey, keys != 0 ? 5 : -1) << ownIsB << int(keys);
            volume.collisionRemovedCallback(event);
            // Removal alone leaves the contact listed; EndStep drops it, even without an event
            // list. The next pass reuses the volume and expects exactly one contact, so it has to
            // start from none.
            volume.EndStep(0.0f, nullptr);
            EXPECT_FALSE(volume.HasContacts());
        }
    }
}
