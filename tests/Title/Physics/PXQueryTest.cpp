/*
 * Checks what physics queries hand back: ray, sphere and box casts against a world of fixed
 * bodies, and the collectors that turn the kit's contact points into hit records. The fixture
 * places shapes in a real world, while a scripted query takes the world's place where a test must
 * control which points arrive and in what order. Cast points and start points both end in a
 * collector's AddCdPoint, whose false return tells the feeding side to stop. In the finished
 * records, flags of 0x13 stand for a cast point and 0x07 for a start point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/HavokFirstCdPointCollector.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"

namespace PXQueryTestSupport {

class FixedBody : public PXRigidBody {
public:
    // The motion type goes into the creation info, so it takes effect when the kit body is built
    // rather than being changed afterwards.
    void SetupBodyInfo(hkpRigidBodyCinfo& info) override { info.m_motionType = hkpMotion::MOTION_FIXED; }
};

// A world of fixed spheres (and phantoms) built per test; nothing is stepped, so every query sees
// exactly the placed shapes.
class PXQueryTest : public ::testing::Test {
protected:
    PXQueryTest() : system(ZKKR::GetDefaultHeap()), world(ZKKR::GetDefaultHeap()) {}
    // The assertion is fatal, so gtest skips the test body when the world does not come up.
    void SetUp() override { ASSERT_TRUE(world.Initialize(PXWorld::Params{&system, 6000.0f})); }
    void TearDown() override {
        // Bodies leave the world while both still exist; the vector frees them only when the
        // fixture itself is destroyed, after Shutdown.
        for (auto& body : bodies) world.RemoveEntity(body.get());
        world.Shutdown();
    }

    // The returned pointer is borrowed: the bodies vector owns the sphere until the fixture is
    // destroyed.
    PXRigidBody* AddSphere(zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 radius, zk_uint32 filter = 0) {
        bodies.push_back(std::make_unique<FixedBody>());
        PXRigidBody* body = bodies.back().get();
        // The centre and radius travel in one vector, with the radius in w.
        EXPECT_TRUE(body->CreateSphereAt(Vector4{x, y, z, radius}));
        // The filter word is set before the body is added, so the world never holds the body with
        // a different one.
        body->SetCollisionFilterInfo(filter);
        world.AddEntity(body);
        EXPECT_EQ(body->GetWorld(), &world);
        return body;
    }

    // Adds a shape that has no PXEntity behind it. The collidable is returned so that a test can
    // compare it with the one a query reports.
    const hkpCollidable* AddPhantom(zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 radius) {
        hkpSphereShape* shape = new hkpSphereShape(radius);
        hkTransform placement = hkTransform::identity();
        placement.m_translation = hkVector4{x, y, z, 1.0f};
        hkpSimpleShapePhantom* phantom = new hkpSimpleShapePhantom(shape, placement, 0);
        world.GetKitWorld()->addPhantom(phantom);
        // The world and the phantom keep what they need.
        phantom->removeReference();
        shape->removeReference();
        return phantom->getCollidable();
    }

    // A sphere of radius 0.5 from the origin straight down by `length`.
    static PXSphereCastInput DownCast(zk_float32 length) {
        PXSphereCastInput input;
        // The second vector is a displacement, not an end point, so a length of 20 ends at y = -20
        // because the start is the origin. Its w of 5 is not part of the path: the fractions
        // expected below are worked out from the length alone.
        input.Init(PXSphereCastInput::Source{Vector4{0.0f, 0.0f, 0.0f, 0.0f}, Vector4{0.0f, -length, 0.0f, 5.0f}, 0.5f},
                   0);
        return input;
    }

    // Gives null for a missing hit and for a collidable without a link, so a comparison with an
    // expected body fails instead of dereferencing null.
    static const PXEntity* OwnerOf(const PXCollisionHit* hit) {
        return hit != nullptr && hit->linkB != nullptr ? hit->linkB->owner : nullptr;
    }

    PXSystem system;  // never started: the world steps on the caller
    PXWorld world;
    // Members are destroyed in reverse order: the bodies first, then the world, and last the
    // system whose address the world received in SetUp.
    std::vector<std::unique_ptr<PXRigidBody>> bodies;
};

// A root point between two bodies' collidables (either may be null).
hkpRootCdPoint MakePoint(const PXRigidBody* a, const PXRigidBody* b, zk_float32 distance, hkpShapeKey keyB) {
    hkpRootCdPoint point;
    // The position and the key of A are constants that tests can recognise in the finished record.
    point.m_contact.m_position = hkVector4{1.0f, 2.0f, 3.0f, 1.0f};
    // The signed distance is carried in the w of the separating normal; a negative value means
    // that the bodies overlap.
    point.m_contact.m_separatingNormal = hkVector4{0.0f, 1.0f, 0.0f, distance};
    point.m_rootCollidableA = a != nullptr ? a->GetRigidBody()->getCollidable() : nullptr;
    point.m_shapeKeyA = 7;
    point.m_rootCollidableB = b != nullptr ? b->GetRigidBody()->getCollidable() : nullptr;
    point.m_shapeKeyB = keyB;
    return point;
}

// A collector of two that counts the points it is offered.
class CountingCollector : public TPXFixedCollisionCollector<2> {
public:
    bool AddCdPoint(const hkpRootCdPoint& point, bool isCastPoint) override {
        // Counted before the base class decides, so a refused point counts too.
        ++offered;
        return TPXFixedCollisionCollector<2>::AddCdPoint(point, isCastPoint);
    }
    int offered = 0;
};

// Exposes the bit pattern for checks where float equality is too weak: -0.0f == 0.0f holds, yet
// their bits are 0x80000000 and 0. The memcpy avoids reading a float through a pointer of another
// type.
zk_uint32 Bits(zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

}  // namespace PXQueryTestSupport

using PXQueryTestSupport::PXQueryTest;

// Points go straight into the collector here, with no world or query involved, so the contents of
// each record depend only on AddCdPoint and its cast flag.
TEST(PXCollectorTest, FixedCollectorBuildsHitsAndStopsWhenFull) {
    using namespace PXQueryTestSupport;
    PXRigidBody a;
    PXRigidBody b;
    ASSERT_TRUE(a.CreateSphere(1.0f));
    ASSERT_TRUE(b.CreateSphere(1.0f));

    TPXFixedCollisionCollector<2> collector;
    EXPECT_FALSE(collector.IsSingleResult());
    EXPECT_TRUE(collector.AddCdPoint(MakePoint(&a, &b, 0.25f, 3), true));
    EXPECT_TRUE(collector.AddCdPoint(MakePoint(&a, &b, -0.5f, 4), false));
    EXPECT_FALSE(collector.AddCdPoint(MakePoint(&a, &b, 0.75f, 5), true)) << "full";
    ASSERT_EQ(collector.GetCount(), 2);
    // An index outside 0 to count - 1 gives null, on either side of the range.
    EXPECT_EQ(collector.GetHit(2), nullptr);
    EXPECT_EQ(collector.GetHit(-1), nullptr);

    const PXCollisionHit* cast = collector.GetHit(0);
    // 0x13 is 0x10 + 0x03, and the start point below has 0x07, which is 0x04 + 0x03. The two low
    // bits are common to both, and one further bit tells the kinds apart.
    EXPECT_EQ(cast->flags, 0x13u);
    // The same w value lands in a different field for each kind. For the cast point, 0.25 is a
    // fraction of the path and distance stays 0; for the start point, -0.5 is a distance and
    // fraction stays 0. The normal keeps the raw value in its own w.
    EXPECT_EQ(cast->fraction, 0.25f);
    EXPECT_EQ(cast->distance, 0.0f);
    EXPECT_EQ(cast->normal.w, 0.25f);
    EXPECT_EQ(cast->position.z, 3.0f);
    EXPECT_EQ(cast->linkA, &a.GetLink());
    EXPECT_EQ(cast->collidableA, a.GetRigidBody()->getCollidable());
    EXPECT_EQ(cast->shapeKeyA, 7);
    EXPECT_EQ(cast->linkB, &b.GetLink());
    EXPECT_EQ(cast->shapeKeyB, 3);
    const PXCollisionHit* start = collector.GetHit(1);
    EXPECT_EQ(start->flags, 0x07u);
    EXPECT_EQ(start->distance, -0.5f);
    EXPECT_EQ(start->fraction, 0.0f);

    // Without body A, its fields stay empty; a null collidable B leaves the link null.
    collector.Reset();
    collector.m_recordBodyA = false;
    EXPECT_TRUE(collector.AddCdPoint(MakePoint(&a, nullptr, 0.5f, 1), true));
    const PXCollisionHit* bare = collector.GetHit(0);
    EXPECT_EQ(bare->linkA, nullptr);
    EXPECT_EQ(bare->collidableA, nullptr);
    // The empty shape key is -1, because 0 is a key that a real part can have.
    EXPECT_EQ(bare->shapeKeyA, -1);
    EXPECT_EQ(bare->linkB, nullptr);

    // PushHit on a full collector writes nothing past the records.
    PXCollisionHit single[1];
    // This collector writes into an array supplied by the caller, which therefore has to outlive
    // it. A capacity of 1 makes it a single-result collector, whereas the collector of two above
    // is not one.
    PXFixedCollisionCollector one(single, 1);
    EXPECT_TRUE(one.IsSingleResult());
    one.PushHit(*bare);
    one.PushHit(*cast);
    EXPECT_EQ(one.GetCount(), 1);
    EXPECT_EQ(one.GetHit(0)->shapeKeyB, 1);
}

TEST(PXCollectorTest, EntityCollectorHoldsEachEntityOnce) {
    using namespace PXQueryTestSupport;
    PXRigidBody a;
    PXRigidBody b;
    PXRigidBody c;
    ASSERT_TRUE(a.CreateSphere(1.0f));
    ASSERT_TRUE(b.CreateSphere(1.0f));
    ASSERT_TRUE(c.CreateSphere(1.0f));
    // A kit body made directly, with no PXRigidBody around it, so nothing links its collidable to
    // an entity. The test holds its reference and drops it at the end.
    hkpRigidBody* unlinked = new hkpRigidBody(hkpRigidBodyCinfo{});

    PXCollidingEntityCollector collector(ZKKR::GetDefaultHeap(), 2);
    EXPECT_FALSE(collector.IsSingleResult());
    // Three parts of the same body, keys 0 to 2, are all accepted but take up one place. Without
    // this, a body of many parts could fill the collector alone.
    for (hkpShapeKey part = 0; part < 3; ++part) EXPECT_TRUE(collector.AddCdPoint(MakePoint(&a, &b, 0.1f, part), true));
    // MakePoint takes only PXRigidBody, so the point is built with a null B and the unlinked
    // collidable is put in afterwards.
    hkpRootCdPoint anonymous = MakePoint(&a, nullptr, 0.1f, 0);
    anonymous.m_rootCollidableB = unlinked->getCollidable();
    EXPECT_TRUE(collector.AddCdPoint(anonymous, true)) << "a body without a link is ignored";
    ASSERT_EQ(collector.GetCount(), 1);
    EXPECT_EQ(collector.GetEntity(0), &b);
    // The second entity takes the last place and is still accepted with true; only the next new
    // entity, a itself, is refused.
    EXPECT_TRUE(collector.AddCdPoint(MakePoint(&a, &c, 0.2f, 0), true));
    EXPECT_TRUE(collector.IsFull());
    EXPECT_FALSE(collector.AddCdPoint(MakePoint(&a, &a, 0.3f, 0), true));
    EXPECT_EQ(collector.GetCount(), 2);
    collector.Reset();
    EXPECT_EQ(collector.GetCount(), 0);
    unlinked->removeReference();
}

TEST(PXCollectorTest, FirstPointCollectorStopsTheQueryAtItsFirstPoint) {
    using PXQueryTestSupport::Bits;
    HavokFirstCdPointCollector collector;
    // Before a hit the limit is a finite float just under the largest one, 0x7F7FFFFF, so no
    // ordinary distance lies beyond it.
    EXPECT_EQ(Bits(collector.getEarlyOutDistance()), 0x7F7FFFEEu);
    EXPECT_FALSE(collector.hasHit());

    PXRigidBody body;
    ASSERT_TRUE(body.CreateSphere(1.0f));
    hkpCdPoint point;
    point.m_contact.m_separatingNormal = hkVector4{0.0f, 1.0f, 0.0f, 0.5f};
    point.m_cdBodyA = body.GetRigidBody()->getCollidable();
    point.m_cdBodyB = body.GetRigidBody()->getCollidable();
    collector.addCdPoint(point);
    EXPECT_TRUE(collector.hasHit());
    // Negative zero equals 0.0f in a float comparison, so only the bits show it. The sign alone
    // carries the stop signal.
    EXPECT_EQ(Bits(collector.getEarlyOutDistance()), 0x80000000u) << "-0.0";
    EXPECT_EQ(collector.getHit().m_rootCollidableB, body.GetRigidBody()->getCollidable());
    EXPECT_EQ(collector.getHit().m_contact.getDistance(), 0.5f);

    collector.reset();
    EXPECT_FALSE(collector.hasHit());
    EXPECT_EQ(Bits(collector.getEarlyOutDistance()), 0x7F7FFFEEu);
}

TEST_F(PXQueryTest, SingleResultCastsKeepTheFirstOrTheNearestPoint) {
    const PXRigidBody* nearest = AddSphere(0.0f, -3.0f, 0.0f, 1.0f);
    AddSphere(0.0f, -6.0f, 0.0f, 1.0f);
    AddSphere(0.0f, -9.0f, 0.0f, 1.0f);

    // Without m_closest the kept point is whichever arrives first, and the world promises no
    // order, so the test asks only that it belongs to some entity.
    TPXFixedCollisionCollector<1> first;
    world.CastSphere(DownCast(20.0f), first);
    ASSERT_EQ(first.GetCount(), 1);
    EXPECT_EQ(first.GetHit(0)->flags, 0x13u);
    EXPECT_NE(OwnerOf(first.GetHit(0)), nullptr);

    TPXFixedCollisionCollector<1> closest;
    closest.m_closest = true;
    world.CastSphere(DownCast(20.0f), closest);
    ASSERT_EQ(closest.GetCount(), 1);
    EXPECT_EQ(OwnerOf(closest.GetHit(0)), nearest);
    // The moving sphere touches when the centres are 0.5 + 1.0 = 1.5 apart. Against the body at y
    // = -3 that happens at y = -1.5, which is 1.5 of the 20 units travelled, or 0.075.
    EXPECT_NEAR(closest.GetHit(0)->fraction, 1.5f / 20.0f, 1e-3f);
}

TEST_F(PXQueryTest, AllHitsComeNearestFirstWithoutBodyA) {
    const PXRigidBody* near = AddSphere(0.0f, -3.0f, 0.0f, 1.0f);
    const PXRigidBody* middle = AddSphere(0.0f, -6.0f, 0.0f, 1.0f);
    const PXRigidBody* far = AddSphere(0.0f, -9.0f, 0.0f, 1.0f);
    AddSphere(5.0f, -6.0f, 0.0f, 1.0f);  // beside the path

    TPXFixedCollisionCollector<8> collector;
    // With room for more than one hit, m_closest sorts the hits instead of keeping a single one.
    // Eight places for three hits mean that nothing is dropped for lack of room.
    collector.m_closest = true;
    world.CastSphere(DownCast(20.0f), collector);
    // Fatal, because the lines below dereference the hits without a null check.
    ASSERT_EQ(collector.GetCount(), 3);
    EXPECT_EQ(OwnerOf(collector.GetHit(0)), near);
    EXPECT_EQ(OwnerOf(collector.GetHit(1)), middle);
    EXPECT_EQ(OwnerOf(collector.GetHit(2)), far);
    for (zk_int32 i = 0; i < 3; ++i) {
        const PXCollisionHit* hit = collector.GetHit(i);
        EXPECT_EQ(hit->flags, 0x13u);
        // A is the temporary query shape, which has no entity, so the cast leaves these fields
        // empty.
        EXPECT_EQ(hit->linkA, nullptr);
        EXPECT_EQ(hit->collidableA, nullptr);
        EXPECT_EQ(hit->shapeKeyA, -1);
        if (i > 0) {
            // Contact comes 1.5 before each centre, at 1.5, 4.5 and 7.5 of 20, so the fractions
            // are about 0.075, 0.225 and 0.375 and strictly rise.
            EXPECT_LT(collector.GetHit(i - 1)->fraction, hit->fraction);
        }
    }
}

TEST_F(PXQueryTest, StartPointsComeBeforeCastPointsAndAFullCollectorEndsBetweenThem) {
    const PXRigidBody* overlapping = AddSphere(0.0f, 0.0f, 0.0f, 1.0f);
    const PXRigidBody* below = AddSphere(0.0f, -6.0f, 0.0f, 1.0f);

    TPXFixedCollisionCollector<8> collector;
    collector.m_startPoints = true;
    world.CastSphere(DownCast(20.0f), collector);
    // Only a lower bound, since the test leaves open whether the body that overlaps at the start
    // also turns up among the cast points.
    ASSERT_GE(collector.GetCount(), 2);
    EXPECT_EQ(collector.GetHit(0)->flags, 0x07u);
    EXPECT_EQ(OwnerOf(collector.GetHit(0)), overlapping);
    EXPECT_LT(collector.GetHit(0)->distance, 0.0f) << "the bodies overlap at the start";
    bool castSeen = false;
    bool belowSeen = false;
    for (zk_int32 i = 0; i < collector.GetCount(); ++i) {
        const PXCollisionHit* hit = collector.GetHit(i);
        // Once set, castSeen stays set, so from the first cast point onwards every later hit has
        // to be a cast point as well.
        if (hit->flags & PXCollisionHit::kFlagCastPoint) castSeen = true;
        if (castSeen) {
            EXPECT_EQ(hit->flags, 0x13u) << "a start point after a cast point at " << i;
        }
        if (OwnerOf(hit) == below) belowSeen = true;
    }
    EXPECT_TRUE(belowSeen);

    // Two overlapping bodies fill a collector of two: the cast points are never offered.
    AddSphere(0.3f, 0.0f, 0.0f, 1.0f);
    // The centre of the second body is 0.3 from the start, well inside the 1.5 at which the
    // spheres would just touch, so both bodies give a start point.
    PXQueryTestSupport::CountingCollector two;
    two.m_startPoints = true;
    world.CastSphere(DownCast(20.0f), two);
    ASSERT_EQ(two.GetCount(), 2);
    // The hit count could not show this alone: points refused by a full collector also leave it at
    // 2, but they would raise offered.
    EXPECT_EQ(two.offered, 2);
    EXPECT_EQ(two.GetHit(0)->flags, 0x07u);
    EXPECT_EQ(two.GetHit(1)->flags, 0x07u);
}

TEST_F(PXQueryTest, ABoxCastReportsOnlyWhatOverlapsItsPlacement) {
    // This sphere covers x from 0.7 to 1.7 and so crosses the box face at x = 1. The next one
    // begins at 3.5, out of reach.
    const PXRigidBody* touching = AddSphere(1.2f, 0.0f, 0.0f, 0.5f);
    AddSphere(4.0f, 0.0f, 0.0f, 0.5f);

    PXBoxCastInput::Source source;
    source.halfExtents = Vector4{1.0f, 1.0f, 1.0f, 0.0f};
    // Rows 0 to 2 hold the rotation, here the identity, and row 3 holds the position.
    source.placement.row[0] = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    source.placement.row[1] = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    source.placement.row[2] = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    source.placement.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    PXBoxCastInput input;
    input.Init(source, 0);

    TPXFixedCollisionCollector<8> collector;
    world.CastBox(input, collector);
    ASSERT_GE(collector.GetCount(), 1);
    for (zk_int32 i = 0; i < collector.GetCount(); ++i) {
        EXPECT_EQ(OwnerOf(collector.GetHit(i)), touching);
        EXPECT_EQ(collector.GetHit(i)->shapeKeyA, -1);
        EXPECT_EQ(collector.GetHit(i)->linkA, nullptr);
    }

    // Turned by 45 degrees about y, the box's corner reaches past 1.2 along x.
    const zk_float32 h = std::sqrt(0.5f);
    source.placement.row[0] = Vector4{h, 0.0f, -h, 0.0f};
    source.placement.row[2] = Vector4{h, 0.0f, h, 0.0f};
    // The half width of the turned box along x is the square root of 2, about 1.414. Centred on
    // 2.6 it covers roughly 1.19 to 4.01, so it reaches the sphere that begins at 3.5.
    source.placement.row[3] = Vector4{2.6f, 0.0f, 0.0f, 1.0f};
    input.Init(source, 0);
    TPXFixedCollisionCollector<8> turned;
    world.CastBox(input, turned);
    ASSERT_GE(turned.GetCount(), 1);
    bool farSeen = false;
    // The first sphere ends at x = 1.7 and may still be reported, so the loop looks for at least
    // one other hit and does not expect a fixed count.
    for (zk_int32 i = 0; i < turned.GetCount(); ++i) farSeen |= OwnerOf(turned.GetHit(i)) != touching;
    EXPECT_TRUE(farSeen);
}

TEST_F(PXQueryTest, RaysReportTheNearestBodyOrPhantomOrNothing) {
    PXRayCastInput input;
    PXRayCastOutput output;

    // Nothing in the way: the output stays reset.
    input.Init(Vector4{0.0f, 10.0f, 0.0f, 1.0f}, Vector4{0.0f, -20.0f, 0.0f, 0.0f}, 0);
    // Values from an earlier hit are planted here, so the checks fail if CastRay leaves an output
    // untouched on a miss.
    output.hit = true;
    output.fraction = 0.5f;
    world.CastRay(input, output);
    EXPECT_FALSE(output.hit);
    EXPECT_EQ(output.fraction, 0.0f);
    EXPECT_EQ(output.shapeKey, -1);
    EXPECT_EQ(output.entity, nullptr);
    EXPECT_EQ(output.rootCollidable, nullptr);

    // Only a phantom: a hit with its collidable and no entity.
    const hkpCollidable* phantom = AddPhantom(0.0f, 0.0f, 0.0f, 1.0f);
    // The ray is unchanged from the miss above; only the contents of the world differ.
    world.CastRay(input, output);
    EXPECT_TRUE(output.hit);
    EXPECT_EQ(output.rootCollidable, phantom);
    EXPECT_EQ(output.entity, nullptr);

    // A body above the phantom is nearer and leads to its entity.
    const PXRigidBody* body = AddSphere(0.0f, 5.0f, 0.0f, 1.0f);
    world.CastRay(input, output);
    EXPECT_TRUE(output.hit);
    EXPECT_EQ(output.entity, body);
    // The ray starts at y = 10 and meets the top of the body at y = 6, after 4 of its 20 units.
    // The phantom's top at y = 1 would have given 9 of 20.
    EXPECT_NEAR(output.fraction, 4.0f / 20.0f, 1e-4f);
    // The normal points out of the body, against the direction of the ray.
    EXPECT_NEAR(output.normal.y, 1.0f, 1e-4f);
}

TEST_F(PXQueryTest, QueriesSeeOnlyWhatTheirFilterWordMayCollideWith) {
    // Layer 12 against layer 20 is switched off; the body sits on layer 20.
    AddSphere(0.0f, 0.0f, 0.0f, 1.0f, 20u);
    world.DisableCollision(12, 20);

    PXRayCastInput ray;
    PXRayCastOutput output;
    // The same path is cast with 12 and then with 13, so a miss followed by a hit can only come
    // from the filter word.
    ray.Init(Vector4{0.0f, 10.0f, 0.0f, 1.0f}, Vector4{0.0f, -20.0f, 0.0f, 0.0f}, 12u);
    world.CastRay(ray, output);
    EXPECT_FALSE(output.hit);
    ray.Init(Vector4{0.0f, 10.0f, 0.0f, 1.0f}, Vector4{0.0f, -20.0f, 0.0f, 0.0f}, 13u);
    world.CastRay(ray, output);
    EXPECT_TRUE(output.hit);

    PXSphereCastInput sphere;
    sphere.Init(PXSphereCastInput::Source{Vector4{0.0f, 10.0f, 0.0f, 1.0f}, Vector4{0.0f, -20.0f, 0.0f, 0.0f}, 0.5f},
                12u);
    TPXFixedCollisionCollector<8> collector;
    world.CastSphere(sphere, collector);
    EXPECT_EQ(collector.GetCount(), 0);
    // The filter word can be changed in place without another Init. The collector is reused as
    // well, since a cast empties it first.
    sphere.filterInfo = 13u;
    world.CastSphere(sphere, collector);
    EXPECT_EQ(collector.GetCount(), 1);
}

TEST_F(PXQueryTest, QueriesFromSeveralThreadsAllSeeTheWorld) {
    const PXRigidBody* body = AddSphere(0.0f, -3.0f, 0.0f, 1.0f);
    constexpr int kThreads = 4;
    constexpr int kQueries = 200;
    // Each thread has its own element, and the vector never changes size while they run, so the
    // counters need no lock.
    std::vector<int> correct(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it. correct is captured by
        // reference and outlives the threads, which are joined before the test ends.
        threads.emplace_back([this, t, body, &correct] {
            for (int q = 0; q < kQueries; ++q) {
                // Input, output and collector are local to each query, which leaves the world as
                // the only object the threads query together.
                PXRayCastInput ray;
                PXRayCastOutput output;
                ray.Init(Vector4{0.0f, 10.0f, 0.0f, 1.0f}, Vector4{0.0f, -20.0f, 0.0f, 0.0f}, 0);
                world.CastRay(ray, output);
                TPXFixedCollisionCollector<2> collector;
                collector.m_closest = true;
                world.CastSphere(DownCast(20.0f), collector);
                // Successes are counted here and checked on the main thread, so a failure gives
                // one message per thread instead of up to 200.
                if (output.entity == body && collector.GetCount() == 1 && OwnerOf(collector.GetHit(0)) == body) {
                    ++correct[static_cast<size_t>(t)];
                }
            }
        });
    }
    // Joining first makes the threads' writes to correct visible to the checks below.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(correct[static_cast<size_t>(t)], kQueries) << t;
}

namespace PXQueryTestSupport {

// The distance means something different in each list: a penetration for a start point and a path
// fraction for a cast point. The body is borrowed and has to outlive the feed.
struct ScriptedPoint {
    zk_float32 distance;
    const PXRigidBody* body;
};

// Stands in for the kit world behind the query face: keeps what a linear cast asks for and feeds
// its scripted points to the kit collectors it is given, in script order, as the kit does: a
// point beyond a collector's early-out is skipped, a negative early-out ends the feed.
class ScriptedQuery : public PXWorldQueryInterface {
public:
    // Left empty because the tests drive this class through sphere and box casts, which arrive as
    // linear casts.
    void RayCast(const hkpWorldRayCastInput&, hkpWorldRayCastOutput&) override {}
    void LinearCast(const hkpCollidable& collidable, const hkpLinearCastInput& input, hkpCdPointCollector& castCollector,
                    hkpCdPointCollector* startCollector) override {
        ++casts;
        to = input.m_to;
        maxExtraPenetration = input.m_maxExtraPenetration;
        startPointTolerance = input.m_startPointTolerance;
        shapeType = collidable.getShape()->getType();
        // The cast relies on the query shape being convex, which holds for both the sphere and the
        // box.
        convexRadius = static_cast<const hkpConvexShape*>(collidable.getShape())->getRadius();
        if (shapeType == hkcdShapeType::BOX) halfExtents = static_cast<const hkpBoxShape*>(collidable.getShape())->getHalfExtents();
        // Copied by value, because the collidable need only exist for the length of the call while
        // the tests read these fields afterwards.
        placement = *collidable.getTransform();
        filterInfo = collidable.getCollisionFilterInfo();
        penetration = collidable.getAllowedPenetrationDepth();
        startCollectorGiven = startCollector != nullptr;
        // The dynamic type of the kit collector reveals which strategy was chosen. When both tests
        // fail, the query is collecting all hits.
        firstStrategy = dynamic_cast<HavokFirstCdPointCollector*>(&castCollector) != nullptr;
        closestStrategy = dynamic_cast<hkpClosestCdPointCollector*>(&castCollector) != nullptr;
        // Start points go first. The cast points are fed even when the start points filled the
        // caller's collector, so holding them back is left to the code under test.
        if (startCollector != nullptr) Feed(*startCollector, startPoints);
        Feed(castCollector, castPoints);
    }

    static void Feed(hkpCdPointCollector& collector, const std::vector<ScriptedPoint>& points) {
        for (const ScriptedPoint& scripted : points) {
            // signbit is needed because the stop value may be -0.0, and -0.0 < 0 is false.
            if (std::signbit(collector.getEarlyOutDistance())) break;
            // A closest-point collector lowers its limit as it goes: after 0.6 and then 0.3, a
            // point at 0.9 is beyond 0.3 and is skipped.
            if (scripted.distance > collector.getEarlyOutDistance()) continue;
            hkpCdPoint point;
            point.m_contact.m_separatingNormal = hkVector4{0.0f, 1.0f, 0.0f, scripted.distance};
            // Body A is not filled in, since the casts switch off the recording of A.
            point.m_cdBodyB = scripted.body->GetRigidBody()->getCollidable();
            collector.addCdPoint(point);
        }
    }

    std::vector<ScriptedPoint> startPoints;
    std::vector<ScriptedPoint> castPoints;
    int casts = 0;
    hkVector4 to{};
    zk_float32 maxExtraPenetration = 0.0f;
    zk_float32 startPointTolerance = 0.0f;
    // Starts as an invalid type, so a cast that never arrives cannot look like a sphere or a box.
    zk_int32 shapeType = hkcdShapeType::INVALID;
    zk_float32 convexRadius = 0.0f;
    hkVector4 halfExtents{};
    hkTransform placement;
    zk_uint32 filterInfo = 0;
    zk_float32 penetration = 0.0f;
    bool startCollectorGiven = false;
    bool firstStrategy = false;
    bool closestStrategy = false;
};

// A fixed collector of up to eight records that counts the points it is offered.
class CountingFixedCollector : public PXFixedCollisionCollector {
public:
    explicit CountingFixedCollector(zk_int32 capacity) : PXFixedCollisionCollector(m_records, capacity) {}
    bool AddCdPoint(const hkpRootCdPoint& point, bool isCastPoint) override {
        ++offered;
        return PXFixedCollisionCollector::AddCdPoint(point, isCastPoint);
    }
    int offered = 0;

private:
    // The capacity given to the constructor must not exceed this length.
    PXCollisionHit m_records[8];
};

// Does the same as the fixture's OwnerOf, which is a protected member and so out of reach for
// tests that do not use the fixture.
const PXEntity* HitOwner(const PXCollisionHit* hit) {
    return hit != nullptr && hit->linkB != nullptr ? hit->linkB->owner : nullptr;
}

}  // namespace PXQueryTestSupport

TEST(PXCastInputTest, SphereAndBoxCastsHandTheKitTheQueryShapeAndTolerances) {
    using namespace PXQueryTestSupport;
    ScriptedQuery query;
    PXRigidBody stale;
    ASSERT_TRUE(stale.CreateSphere(1.0f));

    PXSphereCastInput sphere;
    sphere.Init(PXSphereCastInput::Source{Vector4{1.0f, 2.0f, 3.0f, 7.0f}, Vector4{0.0f, -4.0f, 0.5f, 7.0f}, 0.75f},
                0x000720CCu);
    TPXFixedCollisionCollector<8> collector;
    // The script is empty, so any hit counted after the cast could only be this leftover record.
    collector.PushHit(PXCollisionHit{});
    query.CastSphere(sphere, collector);
    EXPECT_EQ(collector.GetCount(), 0) << "the collector is reset before the cast";
    EXPECT_FALSE(collector.m_recordBodyA);
    EXPECT_EQ(query.shapeType, hkcdShapeType::SPHERE);
    EXPECT_EQ(query.convexRadius, 0.75f);
    EXPECT_EQ(query.placement.m_translation.x, 1.0f);
    EXPECT_EQ(query.placement.m_translation.y, 2.0f);
    EXPECT_EQ(query.placement.m_translation.z, 3.0f);
    EXPECT_EQ(query.placement.m_rotation[0].x, 1.0f);
    // The target is the start plus the displacement: (1, 2 - 4, 3 + 0.5) = (1, -2, 3.5).
    EXPECT_EQ(query.to.x, 1.0f);
    EXPECT_EQ(query.to.y, -2.0f);
    EXPECT_EQ(query.to.z, 3.5f);
    // This is the gap between 1.0f and the next larger float. Comparing bits rules out a value
    // that is merely close.
    EXPECT_EQ(Bits(query.maxExtraPenetration), 0x34000000u) << "2^-23";
    EXPECT_EQ(Bits(query.startPointTolerance), 0x34000000u) << "2^-23";
    EXPECT_EQ(query.filterInfo, 0x000720CCu);
    EXPECT_EQ(query.penetration, -1.0f);
    EXPECT_FALSE(query.startCollectorGiven);
    // The kit gets a start collector only when the caller asks for start points, so the same cast
    // is repeated with the switch on.
    collector.m_startPoints = true;
    query.CastSphere(sphere, collector);
    EXPECT_TRUE(query.startCollectorGiven);

    // The box is not swept: it ends where it starts, at the placement's position, turned by its
    // rotation (a quarter turn about y here).
    PXBoxCastInput::Source source;
    source.halfExtents = Vector4{1.0f, 2.0f, 3.0f, 0.0f};
    source.placement.row[0] = Vector4{0.0f, 0.0f, -1.0f, 0.0f};
    source.placement.row[1] = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    source.placement.row[2] = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    source.placement.row[3] = Vector4{4.0f, 5.0f, 6.0f, 1.0f};
    PXBoxCastInput box;
    box.Init(source, 0x00070154u);
    // Set back to true, because the sphere cast has already cleared it and the check below has to
    // show that CastBox clears it too.
    collector.m_recordBodyA = true;
    collector.m_startPoints = false;
    query.CastBox(box, collector);
    EXPECT_FALSE(collector.m_recordBodyA);
    EXPECT_EQ(query.shapeType, hkcdShapeType::BOX);
    // The box has a convex radius of its own, and the half extents still arrive as given, without
    // the radius taken off.
    EXPECT_EQ(query.convexRadius, 0.05f);
    EXPECT_EQ(query.halfExtents.x, 1.0f);
    EXPECT_EQ(query.halfExtents.z, 3.0f);
    EXPECT_EQ(query.to.x, 4.0f);
    EXPECT_EQ(query.to.y, 5.0f);
    EXPECT_EQ(query.to.z, 6.0f);
    EXPECT_EQ(query.placement.m_translation.x, 4.0f);
    EXPECT_EQ(query.placement.m_translation.z, 6.0f);
    // The quarter turn maps x to -z or z (row or column convention), never leaves x on x.
    EXPECT_NEAR(std::fabs(query.placement.m_rotation[0].z) + std::fabs(query.placement.m_rotation[2].x), 2.0f, 1e-5f);
    EXPECT_NEAR(query.placement.m_rotation[0].x, 0.0f, 1e-5f);
    EXPECT_EQ(Bits(query.maxExtraPenetration), 0x34000000u);
    EXPECT_EQ(Bits(query.startPointTolerance), 0x34000000u);
    EXPECT_EQ(query.filterInfo, 0x00070154u);
    EXPECT_EQ(query.penetration, -1.0f);
}

TEST(PXCastInputTest, TheCollectorChoosesTheStrategyAndStartPointsComeFirst) {
    using namespace PXQueryTestSupport;
    PXRigidBody s1, s2, c1, c2, c3;
    for (PXRigidBody* body : {&s1, &s2, &c1, &c2, &c3}) ASSERT_TRUE(body->CreateSphere(1.0f));
    ScriptedQuery query;
    // Each group in arrival order, not nearest first.
    query.startPoints = {{-0.2f, &s2}, {-0.5f, &s1}};
    query.castPoints = {{0.6f, &c2}, {0.3f, &c1}, {0.9f, &c3}};
    PXSphereCastInput sphere;
    sphere.Init(PXSphereCastInput::Source{Vector4{0.0f, 0.0f, 0.0f, 1.0f}, Vector4{0.0f, -1.0f, 0.0f, 0.0f}, 0.5f}, 0);

    // owners lists the expected entities in record order. offered counts the calls to AddCdPoint,
    // including a refused one, so it can exceed the number of owners.
    struct Case {
        const char* what;
        zk_int32 capacity;
        bool closest;
        bool startPoints;
        std::vector<const PXEntity*> owners;
        int offered;
    };
    // With capacity 3, s2, s1 and c2 fill the collector, c1 is the fourth point offered and is
    // refused, and c3 is never offered: three owners, four offers. With capacity 1 and closest,
    // the kit collector drops c2 at 0.6 for c1 at 0.3 by itself, so only the winner is offered.
    const std::vector<Case> cases = {
        {"all hits in arrival order", 8, false, true, {&s2, &s1, &c2, &c1, &c3}, 5},
        {"all hits sorted in each group", 8, true, true, {&s1, &s2, &c1, &c2, &c3}, 5},
        {"full after the start points: no cast point offered", 2, false, true, {&s2, &s1}, 2},
        {"full among the cast points: the refused one ends it", 3, false, true, {&s2, &s1, &c2}, 4},
        {"capacity 1 keeps the first cast point", 1, false, false, {&c2}, 1},
        {"capacity 1 with closest keeps the nearest", 1, true, false, {&c1}, 1},
        {"capacity 1 full with a start point", 1, false, true, {&s2}, 1},
    };
    for (const Case& c : cases) {
        CountingFixedCollector collector(c.capacity);
        collector.m_closest = c.closest;
        collector.m_startPoints = c.startPoints;
        query.CastSphere(sphere, collector);
        // Only the capacity and m_closest decide the strategy; asking for start points does not
        // change it.
        EXPECT_EQ(query.firstStrategy, c.capacity == 1 && !c.closest) << c.what;
        EXPECT_EQ(query.closestStrategy, c.capacity == 1 && c.closest) << c.what;
        EXPECT_EQ(collector.offered, c.offered) << c.what;
        // Fatal, so that the loop below never reads past the end of owners.
        ASSERT_EQ(collector.GetCount(), static_cast<zk_int32>(c.owners.size())) << c.what;
        for (zk_int32 i = 0; i < collector.GetCount(); ++i) {
            const PXCollisionHit* hit = collector.GetHit(i);
            EXPECT_EQ(HitOwner(hit), c.owners[static_cast<size_t>(i)]) << c.what << " at " << i;
            const bool start = HitOwner(hit) == &s1 || HitOwner(hit) == &s2;
            EXPECT_EQ(hit->flags, start ? 0x07u : 0x13u) << c.what << " at " << i;
        }
    }
}
