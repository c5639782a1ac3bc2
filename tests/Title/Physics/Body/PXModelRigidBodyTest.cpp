/*
 * Checks a model's set of rigid bodies from creation to release. Create clones one body for each
 * skeleton bone that the physics data names, together with the constraints between cloned bodies,
 * and the model then moves them in and out of a world as a group. Further tests cover the bulk
 * operations on those bodies: filters, impulses, scattering, mass and motion kinds. Packed states
 * and poses are the two ways of placing them, and poses can also be written back from the bodies.
 * Many operations reach only the dynamic bodies, so several tests add a body of mass 0, which is
 * fixed, as a control.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Fixtures/PXModelBodyFixture.h"
#include "Platform/Havok/hkpConstraint.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/Body/PXModelRigidBody.h"
#include "Title/Source/Physics/Body/PXPackedBodyState.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace PXModelRigidBodyTestSupport {

// Compares component by component, so a quaternion and its negation count as different and callers
// have to settle the sign first. Where w carries no meaning, callers pass the actual w as the
// expected one, which leaves it unchecked.
void ExpectNear4(const Vector4& v, float x, float y, float z, float w, float tolerance = 1e-4f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
    EXPECT_NEAR(v.w, w, tolerance);
}

Vector4 Of(const hkVector4& v) { return Vector4{v.x, v.y, v.z, v.w}; }

// Three bones of which "Pelvis" and "Head" have bodies (Head also in a later system, fixed there
// in system 0 and dynamic in system 1) and "Spine" none.
class PXModelRigidBodyTest : public ::testing::Test {
protected:
    PXModelRigidBodyTest()
        : system(ZKKR::GetDefaultHeap()), world(ZKKR::GetDefaultHeap()), model(ZKKR::GetDefaultHeap()) {}
    void SetUp() override {
        ASSERT_TRUE(world.Initialize(PXWorld::Params{&system, 6000.0f}));
        // The case of the names differs between skeleton and data throughout, so every test that
        // creates from them also depends on matching without case. Bone indices are 0 to 3 in this
        // order.
        skeleton = PXModelBodyFixture::NewSkeleton(ZKKR::GetDefaultHeap(), {u"Root", u"pelvis", u"Spine", u"HEAD"});
        data.Add("Pelvis", 0, 2.0f, hkVector4{1, 2, 3, 1});
        // Mass 0 makes this body fixed. It shares the name with the next entry, so taking the
        // wrong system shows at once in the motion type and the position.
        data.Add("head", 0, 0.0f);
        data.Add("Head", 1, 1.0f, hkVector4{0, 5, 0, 1});
    }
    void TearDown() override {
        // Runs after every test, also where the model was never added or has been emptied already,
        // so removal and Reset have to accept both. The skeleton goes last because the model was
        // created from it.
        world.RemoveEntity(&model);
        model.Reset();
        ZKUT::DropRef(skeleton);
    }

    PXSystem system;
    PXWorld world;
    MdlSkeleton* skeleton = nullptr;
    PXModelBodyFixture::PhysicsData data;
    PXModelRigidBody model;
};

// Physics data that is a counted object, as the loaded data resource is; it notes when it goes
// and how many bodies the model still had then.
class CountedPhysicsData : public ZKUT::ZKReferenceCountObject, public PXModelBodyFixture::PhysicsData {
public:
    // The watched model and the result are held by plain pointer and have to outlive this object;
    // the result lives outside it so that a test can read it after the deletion.
    CountedPhysicsData(const PXModelRigidBody* watched, zk_int32* bodiesLeftAtDeletion)
        : m_watched(watched), m_bodiesLeft(bodiesLeftAtDeletion) {}
    // Called when the last reference goes. The body count is noted before the object deletes
    // itself, so a number above zero would mean that clones were still using shapes of data about
    // to vanish.
    void DeleteSelf() override {
        *m_bodiesLeft = m_watched->GetBodyCount();
        delete this;
    }

private:
    const PXModelRigidBody* m_watched;
    zk_int32* m_bodiesLeft;
};

}  // namespace PXModelRigidBodyTestSupport

using PXModelRigidBodyTestSupport::ExpectNear4;
using PXModelRigidBodyTestSupport::Of;
using PXModelRigidBodyTestSupport::PXModelRigidBodyTest;

TEST_F(PXModelRigidBodyTest, CreateClonesTheBodyOfEachNamedBoneIgnoringCaseTheLaterSystemWinning) {
    ASSERT_TRUE(model.Create(skeleton, &data, true));
    // Three entries give two bodies, because both head entries belong to the same bone.
    ASSERT_EQ(model.GetBodyCount(), 2);
    EXPECT_EQ(model.FindBodyOfBone(1), 0);
    EXPECT_EQ(model.FindBodyOfBone(3), 1);
    // Bone 2, the spine, has no entry in the data, and -1 marks a bone without a body.
    EXPECT_EQ(model.FindBodyOfBone(2), -1);
    for (int i = 0; i < 2; ++i) {
        hkpRigidBody* body = model.GetBodyAt(i);
        // The originals stay with the data, so several models can be created from it without
        // sharing motion.
        EXPECT_NE(body, data.entries[0].body);
        EXPECT_NE(body, data.entries[2].body);
        // The link leads from a Havok body back to the model that owns it; all clones carry the
        // same link, so the body itself still has to be looked up to find its bone.
        EXPECT_EQ(PXEntityLink::OfObject(body), &model.GetLink());
        EXPECT_EQ(model.GetLink().kind, PXEntityLink::kModelRigidBody);
    }
    // The head's clone is system 1's dynamic body at (0, 5, 0), not system 0's fixed one.
    EXPECT_FLOAT_EQ(model.GetBodyAt(1)->getPosition().y, 5.0f);
    EXPECT_TRUE(model.IsDynamic(0));
    EXPECT_TRUE(model.IsDynamic(1));
    EXPECT_FALSE(model.HasNonDynamic());
    EXPECT_EQ(model.GetSecondIndexOfBody(model.GetBodyAt(0)), 0);
    EXPECT_EQ(model.GetSecondIndexOfBody(model.GetBodyAt(1)), 2);
    EXPECT_EQ(model.GetBoneOfBody(model.GetBodyAt(1)), 3);
    // The original pelvis has the right name but is not one of the clones; lookup goes by
    // identity.
    EXPECT_EQ(model.GetBoneOfBody(data.entries[0].body), -1);
    EXPECT_TRUE(model.IsModelBody());
    // The accessor for a single body has no answer for a model, so code that handles both kinds
    // has to use GetBodyAt here.
    EXPECT_EQ(model.GetBody(), nullptr);
}

TEST_F(PXModelRigidBodyTest, CreateWithoutAnyMatchingBoneIsFalseAndLeavesTheModelEmpty) {
    // The model is filled first so that the refused creation below has something to clear: a
    // failure must not leave the old bodies in place.
    ASSERT_TRUE(model.Create(skeleton, &data, false));
    PXModelBodyFixture::PhysicsData unrelated;
    unrelated.Add("Tail", 0, 1.0f);
    EXPECT_FALSE(model.Create(skeleton, &unrelated, true));
    EXPECT_EQ(model.GetBodyCount(), 0);
    EXPECT_EQ(model.FindBodyOfBone(1), -1);
    world.AddEntity(&model);
    // Adding a model without bodies is accepted but does not attach it, so the attached state
    // keeps meaning that there are bodies in the world.
    EXPECT_FALSE(model.IsAttached());
    EXPECT_EQ(world.GetKitWorld()->getNumEntities(), 0);
}

TEST_F(PXModelRigidBodyTest, CountedPhysicsDataOutlivesTheClonesThatShareItsShapes) {
    // The -1 stands for "not deleted yet", so it can be told from 0, which means deleted with no
    // clones left.
    zk_int32 bodiesLeft = -1;
    auto* counted = new PXModelRigidBodyTestSupport::CountedPhysicsData(&model, &bodiesLeft);
    counted->AddRef();
    counted->Add("Pelvis", 0, 1.0f);
    counted->Add("Head", 0, 1.0f);
    ASSERT_TRUE(model.Create(skeleton, counted, false));
    // Unref returns the references that remain: the caller's is gone and the model's is the one
    // left.
    EXPECT_EQ(counted->Unref(), 1);  // the caller lets go; the model still holds it
    EXPECT_EQ(bodiesLeft, -1);
    // Reset has to release the clones before the data, since the shapes they use belong to it.
    model.Reset();
    EXPECT_EQ(bodiesLeft, 0);  // gone, and only after the last clone

    bodiesLeft = -1;
    counted = new PXModelRigidBodyTestSupport::CountedPhysicsData(&model, &bodiesLeft);
    counted->AddRef();
    counted->Add("Tail", 0, 1.0f);
    EXPECT_FALSE(model.Create(skeleton, counted, false));
    // Zero remaining shows that the failed Create took no lasting reference; one left behind would
    // keep the data alive for good.
    EXPECT_EQ(counted->Unref(), 0);  // a refused creation keeps no reference
}

TEST_F(PXModelRigidBodyTest, BodiesJoinAndLeaveTogetherAndPartialRemovalsAreMadeGood) {
    ASSERT_TRUE(model.Create(skeleton, &data, false));
    world.AddEntity(&model);
    EXPECT_TRUE(model.IsAttached());
    EXPECT_EQ(world.GetKitWorld()->getNumEntities(), 2);
    EXPECT_EQ(model.CountDynamicInWorld(), 2);

    // A body can leave on its own, for instance index 0 here, while the rest of the model stays in
    // the world.
    model.RemoveBodyAt(&world, 0);
    model.RemoveBodyAt(&world, 7);  // out of range: ignored
    EXPECT_EQ(world.GetKitWorld()->getNumEntities(), 1);
    // Adding again adds only the body that left, never one twice.
    EXPECT_TRUE(model.AddBodyToWorld(&world));
    // Back to two and not three: each body is checked for membership before it is added.
    EXPECT_EQ(world.GetKitWorld()->getNumEntities(), 2);

    world.RemoveEntity(&model);
    EXPECT_FALSE(model.IsAttached());
    EXPECT_EQ(world.GetKitWorld()->getNumEntities(), 0);
    // Only bodies that are in a world count, so the number falls to zero although both are still
    // dynamic.
    EXPECT_EQ(model.CountDynamicInWorld(), 0);
}

TEST_F(PXModelRigidBodyTest, AConstraintIsClonedOnlyWhenBothItsBodiesWereAndJoinsAndLeavesWithThem) {
    data.Add("Tail", 0, 1.0f);
    // The joint is made on entry 1, the fixed head of system 0, while the head's clone comes from
    // entry 2. The ends therefore have to be found by name and not by the original body.
    data.Join(0, 1, "PELVIS", "head");  // named like the bones, case aside
    data.Join(0, 3, "Pelvis", "Tail");  // the tail has no bone
    ASSERT_TRUE(model.Create(skeleton, &data, false));
    // The second joint is dropped as a whole: with no clone for the tail it would be left with
    // only one end.
    ASSERT_EQ(model.GetConstraintCount(), 1);
    hkpConstraintInstance* joint = model.GetConstraintAt(0);
    EXPECT_EQ(joint->getEntityA(), model.GetBodyAt(0));
    EXPECT_EQ(joint->getEntityB(), model.GetBodyAt(1));
    // An index past the end gives null, so callers can probe without asking for the count.
    EXPECT_EQ(model.GetConstraintAt(1), nullptr);

    world.AddEntity(&model);
    EXPECT_EQ(world.GetKitWorld()->getNumConstraints(), 1);
    EXPECT_EQ(joint->getWorld(), world.GetKitWorld());
    world.RemoveEntity(&model);
    EXPECT_EQ(world.GetKitWorld()->getNumConstraints(), 0);
    // Leaving the world does not destroy the joint, so the pointer stays usable and the next
    // AddEntity can join it again.
    EXPECT_EQ(joint->getWorld(), nullptr);
    // Reset while joined in a world takes the constraint out of it first.
    world.AddEntity(&model);
    model.Reset();
    // Releasing the bodies while the joint was still in the world would leave it tied to bodies
    // that are gone.
    EXPECT_EQ(world.GetKitWorld()->getNumConstraints(), 0);
    EXPECT_EQ(model.GetConstraintCount(), 0);
}

TEST_F(PXModelRigidBodyTest, RemovingDynamicAndRestingBodiesCountsWhatLeft) {
    data.entries[2].body->setMotionType(hkpMotion::MOTION_DYNAMIC);
    PXModelBodyFixture::PhysicsData mixed;
    mixed.Add("Root", 0, 0.0f);
    mixed.Add("Pelvis", 0, 1.0f);
    mixed.Add("Spine", 0, 1.0f);
    ASSERT_TRUE(model.Create(skeleton, &mixed, false));
    EXPECT_TRUE(model.HasNonDynamic());
    world.AddEntity(&model);
    // Movement is what separates the spine from the pelvis; the pelvis keeps its zero velocity and
    // so counts as resting.
    model.GetBodyAt(2)->setLinearVelocity(hkVector4{0, 1, 0, 0});
    EXPECT_EQ(model.RemoveRestingDynamic(&world), 1);  // the pelvis; the root is not dynamic
    // The pelvis has already left and is not counted a second time, so the answer is the number of
    // bodies removed by this call.
    EXPECT_EQ(model.RemoveDynamicFromWorld(&world), 1);  // the moving spine
    // The fixed root remains, as neither call may take it.
    EXPECT_EQ(world.GetKitWorld()->getNumEntities(), 1);
}

TEST_F(PXModelRigidBodyTest, BoneOfHitNeedsAnEntityOfTheModelBehindCollidableB) {
    ASSERT_TRUE(model.Create(skeleton, &data, true));
    // A phantom has a collidable but is not an entity, so a lookup that took every owner for a
    // rigid body would misread it.
    hkpAabbPhantom phantom(hkAabb{{-1, -1, -1, 0}, {1, 1, 1, 0}}, 0);
    PXCollisionHit hit{};
    // The hit names only a collidable, so the body has to be found through its owner and then
    // looked up among the clones.
    hit.collidableB = model.GetBodyAt(1)->getCollidable();
    EXPECT_EQ(model.GetBoneOfHit(hit), 3);
    EXPECT_EQ(model.GetSecondIndexOfHit(hit), 2);
    hit.collidableB = phantom.getCollidable();
    EXPECT_EQ(model.GetBoneOfHit(hit), -1);
    EXPECT_EQ(model.GetSecondIndexOfHit(hit), -1);
    // A genuine entity this time, but one that belongs to the data, so it gets -1 like any foreign
    // body.
    hit.collidableB = data.entries[0].body->getCollidable();
    EXPECT_EQ(model.GetBoneOfHit(hit), -1);
    hit.collidableB = nullptr;
    EXPECT_EQ(model.GetBoneOfHit(hit), -1);
}

TEST_F(PXModelRigidBodyTest, FilterInfoIsWrittenToTheSelectedBodies) {
    PXModelBodyFixture::PhysicsData mixed;
    mixed.Add("Root", 0, 0.0f);
    mixed.Add("Pelvis", 0, 1.0f);
    ASSERT_TRUE(model.Create(skeleton, &mixed, false));
    world.AddEntity(&model);
    // With the second argument true only dynamic bodies are written, so the fixed root keeps 0;
    // with false, as below, the root is written too.
    model.SetCollisionFilterInfo(0x21u, true);
    EXPECT_EQ(model.GetBodyAt(0)->getCollisionFilterInfo(), 0u);
    EXPECT_EQ(model.GetBodyAt(1)->getCollisionFilterInfo(), 0x21u);
    model.SetCollisionFilterInfo(0x42u, false);
    EXPECT_EQ(model.GetBodyAt(0)->getCollisionFilterInfo(), 0x42u);
    // Index 5 must be skipped without touching a body; the call after it shows that a valid index
    // still works.
    model.SetBodyCollisionFilterInfo(0x7u, 5);  // out of range: ignored
    model.SetBodyCollisionFilterInfo(0x7u, 1);
    EXPECT_EQ(model.GetBodyAt(1)->getCollisionFilterInfo(), 0x7u);
}

TEST_F(PXModelRigidBodyTest, RadialImpulsePushesAwayFromTheCentreAndNotABodyOnIt) {
    ASSERT_TRUE(model.Create(skeleton, &data, false));
    // Pelvis at (1, 2, 3), mass 2; head at (0, 5, 0), mass 1.
    model.ApplyRadialImpulse(Vector4{1, 2, 3, 1}, 4.0f);
    // The pelvis lies exactly on the centre, so its direction has length zero. Normalising it
    // would divide by zero, so the body is left out and stays at rest.
    ExpectNear4(Of(model.GetBodyAt(0)->getLinearVelocity()), 0, 0, 0, 0);
    const hkVector4 v = model.GetBodyAt(1)->getLinearVelocity();
    // The head is (0, 5, 0) - (1, 2, 3) = (-1, 3, -3) away, a length of about 4.359. The impulse
    // of 4 along it, divided by mass 1, gives about (-0.918, 2.753, -2.753); the distance does not
    // weaken it.
    const float length = std::sqrt(1.0f + 9.0f + 9.0f);
    ExpectNear4(Vector4{v.x, v.y, v.z, 0}, -4.0f / length, 12.0f / length, -12.0f / length, 0);
}

TEST_F(PXModelRigidBodyTest, FootPointAveragesTheDynamicBodiesOnTheLowest) {
    ASSERT_TRUE(model.Create(skeleton, &data, false));
    Vector4 foot{};
    model.GetFootPoint(&foot);
    // x and z are averages, (1 + 0) / 2 and (3 + 0) / 2, but y is the lowest body's 2, not the
    // average 3.5, so the point lies beneath the bodies.
    ExpectNear4(foot, 0.5f, 2.0f, 1.5f, 1.0f);
    Matrix44 m{};
    model.GetBodyTransform(&m, 1);
    // The translation is in the last row, the same layout that the pose functions take for the
    // model's matrix.
    ExpectNear4(m.row[3], 0, 5, 0, 1);
    ExpectNear4(m.row[0], 1, 0, 0, 0);
}

// --- Scatter ---------------------------------------------------------------------------------

TEST(PXModelRigidBodyScatter, TheLargestFaceLiesFlatThenTurnsAboutTheVertical) {
    const float r = std::sqrt(0.5f);
    struct Case {
        Vector4 extents;
        float turn;
        Vector4 expected;
    };
    // The largest face is found from products of extents: {1, 2, 2} gives 2, 4 and 2, so ey·ez
    // wins and its normal, x, has to be brought upright by a turn about z. The ez·ex face already
    // has y as its normal and needs no tilt.
    const Case cases[] = {
        {{1, 1, 1, 0}, 0.0f, {r, 0, 0, r}},           // a tie goes to ex·ey: quarter turn about x
        {{2, 2, 1, 0}, 0.0f, {r, 0, 0, r}},           // ex·ey largest
        {{1, 2, 2, 0}, 0.0f, {0, 0, r, r}},           // ey·ez largest: quarter turn about z
        {{2, 1, 2, 0}, 0.5f, {0, std::sin(0.25f), 0, std::cos(0.25f)}},  // ez·ex: only the turn
        {{1, 1, 1, 0}, 0.5f, {r * std::cos(0.25f), r * std::sin(0.25f), -r * std::sin(0.25f), r * std::cos(0.25f)}},
    };
    // The order of the two rotations matters: tilt first, then the turn about the vertical. In the
    // last case that yields z = -r * sin(0.25); the reverse order would give it the opposite sign
    // and the box would no longer lie flat.
    for (const Case& c : cases) ExpectNear4(PXModelRigidBody::ScatterRotation(c.extents, c.turn), c.expected.x,
                                            c.expected.y, c.expected.z, c.expected.w);
}

TEST_F(PXModelRigidBodyTest, ScatterPlacesEachDynamicPieceFromThreeDraws) {
    PXModelBodyFixture::PhysicsData mixed;
    mixed.Add("Root", 0, 0.0f, hkVector4{9, 9, 9, 1});
    mixed.Add("Pelvis", 0, 1.0f);
    mixed.Add("Head", 0, 1.0f);
    ASSERT_TRUE(model.Create(skeleton, &mixed, false));
    XorShiftRandom random(77u);
    // The same seed gives the same sequence, so the test can repeat the draws and compute where
    // each piece has to be.
    XorShiftRandom replica(77u);
    const Vector4 centre{10, 1, -4, 1};
    model.Scatter(centre, &random);
    EXPECT_FLOAT_EQ(model.GetBodyAt(0)->getPosition().x, 9.0f);  // not dynamic: untouched
    const float pi = 3.14159265358979323846f;
    for (int i = 1; i < 3; ++i) {
        // The order of the draws is part of the behaviour: distance, heading, turn. The fixed root
        // must use none, or every later piece would be compared with the wrong numbers.
        const float d = 1.5f * replica.GetFloat();
        const float h = 2.0f * pi * replica.GetFloat();
        // Centred on zero: a draw of 0.5 gives no turn, and the full width is 60 degrees.
        const float t = (pi / 3.0f) * replica.GetFloat() - pi / 6.0f;
        const hkpRigidBody* body = model.GetBodyAt(i);
        ExpectNear4(Of(body->getPosition()), centre.x + d * std::cos(h), centre.y, centre.z + d * std::sin(h),
                    body->getPosition().w);
        // The fixture's box has half extents (0.5, 0.25, 1): ez·ex is the largest face.
        const Vector4 q = Of(body->getRotation().m_vec);
        // Either sign describes the same rotation. Making w positive picks the one that the
        // expected value has, as the half turn angle stays small and its cosine positive.
        const float sign = q.w < 0 ? -1.0f : 1.0f;
        ExpectNear4(Vector4{q.x * sign, q.y * sign, q.z * sign, q.w * sign}, 0, std::sin(t / 2), 0, std::cos(t / 2));
    }
}

// --- Packed states ---------------------------------------------------------------------------

TEST(PXPackedBodyState, DecodesRotationPositionAndMotion) {
    const float r = std::sqrt(0.5f);
    struct Case {
        std::vector<zk_uint8> bytes;
        Vector4 rotation;
        Vector4 position;
        PXPackedBodyState::Motion motion;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0x7F, 0xFF, 0x00, 0x00, 0x00, 0x80}, {0, 0, -r, r}, {0.5f, 2, 3, 1}, PXPackedBodyState::kWakeFalling},
        {{0x00, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x00, 0x80}, {0, 0, -r, r}, {1, 2, 3, 1}, PXPackedBodyState::kRestAsleep},
        {{0x00, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x00, 0x00}, {0, 0, -r, r}, {1, 2, 3, 1}, PXPackedBodyState::kWakeAtRest},
        // Axis x at +127, angle 127 steps clamped to pi; y field 0x2000 (+16), z field 0xFFF8 (-1/64).
        {{0x7F, 0x00, 0xFE, 0x00, 0x20, 0x00, 0xFC, 0x7F}, {1, 0, 0, 0}, {1, 18, 3 - 1.0f / 64, 1},
         PXPackedBodyState::kWakeAtRest},
        // Axis bytes beyond the unit circle still give a unit quaternion.
        {{0x80, 0x80, 0x7E, 0x00, 0x00, 0x00, 0x00, 0x00}, {-0.5f, -0.5f, 0, r}, {1, 2, 3, 1},
         PXPackedBodyState::kWakeAtRest},
    };
    for (const Case& c : cases) {
        // The packed position is an offset from the base point passed here: an offset of +16 on y
        // with base 2 gives 18, and -1/64 on z with base 3 gives 3 - 1/64.
        const PXPackedBodyState s = PXPackedBodyState::Decode(c.bytes.data(), Vector4{1, 2, 3, 1});
        // The tolerance for rotations is ten times wider than the one for positions, since the
        // angle and axis are stored in coarse steps.
        ExpectNear4(s.rotation, c.rotation.x, c.rotation.y, c.rotation.z, c.rotation.w, 1e-3f);
        ExpectNear4(s.position, c.position.x, c.position.y, c.position.z, c.position.w);
        EXPECT_EQ(s.motion, c.motion);
    }
}

TEST(PXPackedBodyState, EncodeGivesBackWhatWasPackedToItsPrecision) {
    zk_uint8 bytes[8];
    // The axis is passed with length √2, so Encode has to normalise it; the angle is 1 radian.
    PXPackedBodyState::Encode(bytes, Vector4{0, 1, 1, 0}, 1.0f, Vector4{-3.25f, 12.5f, -0.75f, 0}, true);
    const PXPackedBodyState s = PXPackedBodyState::Decode(bytes, Vector4{0, 0, 0, 1});
    // Sine of the half angle times the axis component: 0.4794 * 0.7071 = 0.339 for both y and z.
    const float h = std::sin(0.5f) * std::sqrt(0.5f);
    ExpectNear4(s.rotation, 0, h, h, std::cos(0.5f), 0.02f);
    // The tolerance of 1/64 allows for rounding to the packed steps; the w of 1 comes from the
    // base point.
    ExpectNear4(s.position, -3.25f, 12.5f, -0.75f, 1.0f, 1.0f / 64);
    EXPECT_EQ(s.motion, PXPackedBodyState::kWakeFalling);
}

TEST(PXPackedBodyState, ABlockShorterThanItsCountIsRefused) {
    using PXModelBodyFixture::PackedBlock;
    std::vector<zk_uint8> block = PackedBlock({{1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0, 0, 0, 0, 0, 0}});
    EXPECT_EQ(PXPackedBodyState::CountOfBlock(block.data(), block.size()), 2);
    // Taking away a single byte cuts into the last state, so the whole block is refused and not
    // shortened to one state.
    EXPECT_EQ(PXPackedBodyState::CountOfBlock(block.data(), block.size() - 1), -1);
    EXPECT_EQ(PXPackedBodyState::CountOfBlock(block.data(), 15), -1);
    EXPECT_EQ(PXPackedBodyState::CountOfBlock(nullptr, 64), -1);
    // A count whose byte length wraps 32 or 64 bits is refused, not read.
    for (int i = 0; i < 4; ++i) block[PXPackedBodyState::kCountOffset + i] = 0xFF;
    // The refusal looks the same as for a short block, so callers have a single failure value to
    // check. Multiplying first and comparing afterwards could wrap to a small length and let the
    // count through.
    EXPECT_EQ(PXPackedBodyState::CountOfBlock(block.data(), block.size()), -1);
}

TEST_F(PXModelRigidBodyTest, ApplyPackedStatePlacesOnlyDynamicBodiesAndChecksTheCount) {
    using PXModelBodyFixture::PackedBlock;
    PXModelBodyFixture::PhysicsData mixed;
    mixed.Add("Root", 0, 0.0f, hkVector4{9, 9, 9, 1});
    mixed.Add("Pelvis", 0, 1.0f);
    mixed.Add("Head", 0, 1.0f);
    ASSERT_TRUE(model.Create(skeleton, &mixed, false));
    world.AddEntity(&model);
    const std::vector<zk_uint8> falling{0x00, 0x00, 0x7F, 0xFF, 0x00, 0x00, 0x00, 0x80};
    const std::vector<zk_uint8> still{0x00, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x00, 0x80};
    // The spin is given so that the zero checked at the end has to come from the packed state.
    model.GetBodyAt(2)->setAngularVelocity(hkVector4{1, 1, 1, 0});

    const std::vector<zk_uint8> twoStates = PackedBlock({falling, still});
    // Two states for three bodies: the count has to match all bodies of the model, and the refusal
    // comes before any body is moved.
    EXPECT_FALSE(model.ApplyPackedState(Vector4{1, 2, 3, 1}, twoStates.data(), twoStates.size()));
    EXPECT_FLOAT_EQ(model.GetBodyAt(1)->getPosition().x, 0.0f);  // nothing changed

    // The fixed root takes up the first state although it does not use it, which keeps state and
    // body indices equal.
    const std::vector<zk_uint8> block = PackedBlock({falling, falling, still});
    EXPECT_FALSE(model.ApplyPackedState(Vector4{1, 2, 3, 1}, block.data(), block.size() - 1));
    ASSERT_TRUE(model.ApplyPackedState(Vector4{1, 2, 3, 1}, block.data(), block.size()));
    const float r = std::sqrt(0.5f);
    ExpectNear4(Of(model.GetBodyAt(0)->getPosition()), 9, 9, 9, model.GetBodyAt(0)->getPosition().w);
    ExpectNear4(Of(model.GetBodyAt(1)->getPosition()), 0.5f, 2, 3, model.GetBodyAt(1)->getPosition().w);
    ExpectNear4(Of(model.GetBodyAt(1)->getRotation().m_vec), 0, 0, -r, r);
    // A falling body gets a small downward velocity as a start, so it is not at rest when the
    // simulation picks it up.
    ExpectNear4(Of(model.GetBodyAt(1)->getLinearVelocity()), 0, -0.01f, 0, model.GetBodyAt(1)->getLinearVelocity().w);
    ExpectNear4(Of(model.GetBodyAt(2)->getPosition()), 1, 2, 3, model.GetBodyAt(2)->getPosition().w);
    ExpectNear4(Of(model.GetBodyAt(2)->getLinearVelocity()), 0, 0, 0, model.GetBodyAt(2)->getLinearVelocity().w);
    // The resting state clears the spin set above; otherwise a body meant to stay asleep would
    // still carry motion.
    ExpectNear4(Of(model.GetBodyAt(2)->getAngularVelocity()), 0, 0, 0, model.GetBodyAt(2)->getAngularVelocity().w);
    EXPECT_TRUE(model.GetBodyAt(1)->isActive());
    EXPECT_FALSE(model.GetBodyAt(2)->isActive());  // byte 3 at 0: left asleep
}

// --- Motion, mass and poses ------------------------------------------------------------------

TEST_F(PXModelRigidBodyTest, MotionKindsZeroAndOneReachOnlyDynamicBodies) {
    PXModelBodyFixture::PhysicsData mixed;
    mixed.Add("Root", 0, 0.0f);
    mixed.Add("Pelvis", 0, 1.0f);
    ASSERT_TRUE(model.Create(skeleton, &mixed, false));
    // The fixture's own depth is kept for comparison, as kind 0 must leave everything about the
    // fixed root alone.
    const float rootDepth = model.GetBodyAt(0)->getAllowedPenetrationDepth();
    model.SetMotionType(0, true);
    EXPECT_EQ(model.GetBodyAt(0)->getMotionType(), hkpMotion::MOTION_FIXED);
    EXPECT_FLOAT_EQ(model.GetBodyAt(0)->getAllowedPenetrationDepth(), rootDepth);
    EXPECT_EQ(model.GetBodyAt(1)->getMotionType(), hkpMotion::MOTION_DYNAMIC);
    EXPECT_EQ(model.GetBodyAt(1)->getQualityType(), hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_CRITICAL);
    // The critical flag also tightens the allowed penetration, not only the quality.
    EXPECT_FLOAT_EQ(model.GetBodyAt(1)->getAllowedPenetrationDepth(), 0.001f);
    model.SetMotionType(2, false);
    // Kind 2 does reach the fixed root, so kinds 0 and 1 are the ones limited to bodies that are
    // already dynamic.
    EXPECT_EQ(model.GetBodyAt(0)->getMotionType(), hkpMotion::MOTION_KEYFRAMED);
    EXPECT_EQ(model.GetBodyAt(1)->getMotionType(), hkpMotion::MOTION_KEYFRAMED);
}

TEST_F(PXModelRigidBodyTest, MassIsSharedInProportionAndGravityStoredRoundedUp) {
    ASSERT_TRUE(model.Create(skeleton, &data, false));  // pelvis 2, head 1
    // The masses 2 and 1 add up to 3, so a total of 30 multiplies each by 10.
    model.DistributeMass(30.0f);
    EXPECT_FLOAT_EQ(model.GetBodyAt(0)->getMass(), 20.0f);
    EXPECT_FLOAT_EQ(model.GetBodyAt(1)->getMass(), 10.0f);
    EXPECT_NEAR(model.GetBodyAt(0)->getMassInv(), 0.05f, 1e-6f);
    hkMatrix3 inertia;
    // The inertia has to follow the new mass: 10 * (0.0625 + 1) / 3 is about 3.542, where the old
    // mass of 1 would give a tenth of that.
    model.GetBodyAt(1)->getInertiaLocal(inertia);
    // A solid box of half extents (0.5, 0.25, 1) and mass 10: I_x = m (h_y² + h_z²) / 3.
    EXPECT_NEAR(inertia.m_col[0].x, 10.0f * (0.0625f + 1.0f) / 3.0f, 1e-3f);

    model.SetGravityFactor(0.3f);
    // Truncating 0.3 to 16 bits gives 0.298828; the scale first lands it on 0.300781.
    EXPECT_EQ(model.GetBodyAt(0)->getGravityFactorHalf().m_value, hkHalf::fromReal(0.3f * 1.00390625f).m_value);
    // The tolerance tells the two roundings apart: 0.300781 is 0.00078 away and passes, while the
    // plainly truncated 0.298828 is 0.00117 away and would fail.
    EXPECT_NEAR(model.GetBodyAt(1)->getGravityFactor(), 0.3f, 0.001f);
    model.SetMaxLinearVelocity(20.0f);
    model.SetMaxAngularVelocity(8.0f);
    // The limits are kept in eight bits, so the body returns the nearest value that format can
    // give; the expectation goes through the same conversion.
    EXPECT_FLOAT_EQ(model.GetBodyAt(1)->getMaxLinearVelocity(), hkUFloat8::fromReal(20.0f).getReal());
    EXPECT_FLOAT_EQ(model.GetBodyAt(0)->getMaxAngularVelocity(), hkUFloat8::fromReal(8.0f).getReal());
}

TEST_F(PXModelRigidBodyTest, PlacingFromAPoseAndWritingItBackAgree) {
    ASSERT_TRUE(model.Create(skeleton, &data, false));
    std::vector<BoneTransform> bones(4, BoneTransform::Identity());
    bones[1].translation = Vector4{1, 0, 0, 1};
    bones[3].translation = Vector4{0, 2, 0, 1};
    bones[3].rotation = Vector4{0, std::sqrt(0.5f), 0, std::sqrt(0.5f)};
    ModelBonePose pose(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(pose.Init(skeleton, bones.data()));
    // The model turned a quarter about y (axes scaled by 2) and standing at (10, 0, 5).
    Matrix44 m{};
    m.row[0] = Vector4{0, 0, -2, 0};
    m.row[1] = Vector4{0, 2, 0, 0};
    m.row[2] = Vector4{2, 0, 0, 0};
    m.row[3] = Vector4{10, 0, 5, 1};
    // The matrix scale must not reach the bodies: the pelvis bone at x = 1 goes to z = 5 - 1 = 4,
    // where a scaled axis would put it at 3.
    model.PlaceFromPose(m, &pose, PXModelRigidBody::kAllBodies);
    ExpectNear4(Of(model.GetBodyAt(0)->getPosition()), 10, 0, 4, model.GetBodyAt(0)->getPosition().w);
    ExpectNear4(Of(model.GetBodyAt(1)->getPosition()), 10, 2, 5, model.GetBodyAt(1)->getPosition().w);

    // Raising only the pelvis makes the write-back visible for one bone, while the head shows that
    // an unmoved body returns its old transform.
    model.GetBodyAt(0)->setPosition(hkVector4{10, 3, 4, 1});
    model.WritePose(m, &pose, PXModelRigidBody::kAllBodies);
    // The bodies give model-space transforms, so the local ones no longer agree with them and are
    // marked for recomputing, even on the root, which has no body.
    EXPECT_EQ(pose.GetBoneFlags(0) & ModelBonePose::kLocalStale, ModelBonePose::kLocalStale);
    // The placement is undone: (10, 3, 4) - (10, 0, 5) = (0, 3, -1), and turning back by the
    // quarter gives (1, 3, 0), again without the scale of 2.
    ExpectNear4(pose.GetWorldMatrix(1).translation, 1, 3, 0, 1);
    ExpectNear4(pose.GetWorldMatrix(3).translation, 0, 2, 0, 1);
    ExpectNear4(pose.GetWorldMatrix(3).rotation, 0, std::sqrt(0.5f), 0, std::sqrt(0.5f));

    // Driving: within a step of 0.5 the head must climb from (10, 0, 5) to its bone at (10, 2, 5).
    model.GetBodyAt(1)->setPosition(hkVector4{10, 0, 5, 1});
    model.DriveToPose(m, &pose, 0.5f);
    // Driving sets a velocity and leaves the position to the simulation: (2 - 0) / 0.5 = 4
    // upwards.
    ExpectNear4(Of(model.GetBodyAt(1)->getLinearVelocity()), 0, 4, 0, model.GetBodyAt(1)->getLinearVelocity().w);
    // A step of zero would divide by zero, so the call returns early and the previous velocity of
    // 4 stays.
    model.DriveToPose(m, &pose, 0.0f);  // no step: nothing changes
    ExpectNear4(Of(model.GetBodyAt(1)->getLinearVelocity()), 0, 4, 0, model.GetBodyAt(1)->getLinearVelocity().w);
}
