// The ragdoll: creation, modes and world membership, powered control, pose mapping and read-back,
// and the penetration correction.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Platform/Havok/hkaAnimation.h"
#include "Platform/Havok/hkaRagdollRigidBodyController.h"
#include "Platform/Havok/hkpConstraint.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpPhysicsData.h"
#include "Platform/Havok/hkpShape.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/PXGroupFilter.h"
#include "Title/Source/Physics/Body/PXRagdoll.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"
#include "tests/Fixtures/RagdollFixture.h"
#include "tests/Fixtures/ScriptedAnimation.h"

namespace PXRagdollTestSupport {
// Each test gets a fresh world, system and ragdoll, and the data of a three-bone ragdoll whose
// bones stand in a column at y = 1, 2 and 3. The ragdoll is not created in SetUp, because tests
// change the setup or load other data first.
class PXRagdollTest : public ::testing::Test {
protected:
    PXRagdollTest() : system(ZKKR::GetDefaultHeap()), world(ZKKR::GetDefaultHeap()), ragdoll(ZKKR::GetDefaultHeap()) {}
    void SetUp() override {
        // SetUp runs before each test, so these registrations are repeated within one process and
        // have to allow that.
        RegisterCustomMeshShapeClasses();
        RegisterTitlePhysicsModule();
        ASSERT_TRUE(world.Initialize(PXWorld::Params{&system, 6000.0f}));
        Load(ZKTest::MakeThreeBoneRagdollPackfile());
    }
    // The order matters: the ragdoll leaves the world, then gives up its bodies, and the data it
    // was made from goes last. gtest also runs this when an assertion has ended the test early.
    void TearDown() override {
        if (ragdoll.IsAttached()) world.RemoveEntity(&ragdoll);
        ragdoll.Destroy();
        data->Unref();
    }
    // Replaces the ragdoll data. A test that wants another file calls this before Create, because
    // MakeSetup copies the data pointer as it is at that moment. The bytes are kept in a member,
    // so the buffer lasts as long as the fixture.
    void Load(const std::vector<zk_uint8>& file) {
        bytes = file;
        if (data != nullptr) data->Unref();
        data = new (ZKKR::GetDefaultHeap()) HavokRagdollData(ZKKR::GetDefaultHeap());
        // The fixture owns one reference, given back by the next Load or by TearDown.
        data->AddRef();
        ASSERT_TRUE(data->Load(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    }
    PXRagdollSetup MakeSetup() {
        PXRagdollSetup s;
        s.system = &system;
        s.ragdollData = data;
        // 40 is the layer of the ragdoll's own queries and 55 the escape layer that bodies are put
        // on while they are corrected. The penetration tests below look for the 55.
        s.queryFilterInfo = 40;
        s.escapeFilterInfo = 55;
        s.rootBoneIndex = 0;
        s.secondReferenceBoneIndex = 1;
        return s;
    }
    // A requested mode takes effect in Update, not when it is written. The zero time step keeps
    // the call to the mode switch, with no time passing, and the null pose means that no model
    // pose takes part.
    void Request(zk_int32 mode) {
        ragdoll.m_requestedMode = mode;
        ragdoll.Update(0.0f, nullptr);
    }
    int BodiesInWorld() {
        int n = 0;
        for (int b = 0; b < ragdoll.GetBodyCount(); ++b) n += ragdoll.GetBodyOfBone(b)->getWorld() != nullptr;
        return n;
    }
    // The ragdoll's constraint between bones a and b when it is in the world.
    hkpConstraintInstance* ConstraintBetween(int a, int b) {
        // The order of the bones counts: a must be the constraint's body A and b its body B. A
        // constraint that exists but is not in a world is treated as missing, so null means "not
        // active".
        for (int i = 0; i < ragdoll.GetConstraintCount(); ++i) {
            hkpConstraintInstance* c = ragdoll.GetConstraint(i);
            if (c->getWorld() != nullptr && c->getRigidBodyA() == ragdoll.GetBodyOfBone(a) &&
                c->getRigidBodyB() == ragdoll.GetBodyOfBone(b))
                return c;
        }
        return nullptr;
    }
    // Counts the constraints of the whole kit world. That equals the ragdoll's own, because the
    // tests put no others there.
    size_t InWorldConstraints() { return static_cast<size_t>(world.GetKitWorld()->getNumConstraints()); }
    // Puts the ragdoll in the world on layer 3; the query layer sees neither it nor the escape layer.
    // Adds a fixed slab at height y across its column; the caller removes and releases the slab.
    hkpRigidBody* AddRagdollAndFixedSlab(float y) {
        world.GetGroupFilter()->DisableCollision(40, 3);
        world.GetGroupFilter()->DisableCollision(40, 55);
        // The layer is requested before the ragdoll joins the world. 3 is also the value that
        // bodies must return to once a correction is over.
        ragdoll.m_requestedFilterInfo[0] = 3;
        world.AddEntity(&ragdoll);
        // These are half extents: the slab is 4 by 4 wide and 0.1 thick, so it reaches 0.05 above
        // and below y.
        hkpBoxShape* slab = new hkpBoxShape({2.0f, 0.05f, 2.0f, 0.0f});
        hkpRigidBodyCinfo info;
        info.m_shape = slab;
        info.m_motionType = hkpMotion::MOTION_FIXED;
        info.m_position = {0.0f, y, 0.0f, 0.0f};
        hkpRigidBody* wall = new hkpRigidBody(info);
        // The body holds the shape from here on, so the creator's reference can go. The body's own
        // first reference is handed to the caller.
        slab->removeReference();
        world.GetKitWorld()->addEntity(wall);
        return wall;
    }

    PXSystem system;
    PXWorld world;
    PXRagdoll ragdoll;
    std::vector<zk_uint8> bytes;
    HavokRagdollData* data = nullptr;
};
}  // namespace PXRagdollTestSupport

using PXRagdollTestSupport::PXRagdollTest;

TEST_F(PXRagdollTest, CreateMakesKeyframedBodiesOfItsOwnScaledByTheSetup) {
    PXRagdollSetup s = MakeSetup();
    // The bodies in the data stand at z = 0, so finding them at z = 5 shows that the offset was
    // applied.
    s.positionOffset = {0.0f, 0.0f, 5.0f, 0.0f};
    s.massFactor = 2.0f;
    s.gravityFactor = 0.5f;
    ASSERT_TRUE(ragdoll.Create(s));
    ASSERT_EQ(ragdoll.GetBodyCount(), 3);
    // The ragdoll must work on copies. Using the data's own bodies would let one character's
    // scaling and motion leak into the next one made from the same data.
    EXPECT_NE(ragdoll.GetBodyOfBone(0), data->GetRagdollInstance()->getRigidBodyOfBone(0));
    for (int b = 0; b < 3; ++b) {
        const hkpRigidBody* body = ragdoll.GetBodyOfBone(b);
        EXPECT_EQ(body->getMotionType(), hkpMotion::MOTION_KEYFRAMED);
        EXPECT_FLOAT_EQ(body->getPosition().z, 5.0f);
        // The data's mass of 1 times the factor 2. The data body itself is checked below to be
        // still at 1.
        EXPECT_FLOAT_EQ(body->getMass(), 2.0f);
        EXPECT_FLOAT_EQ(body->getGravityFactor(), 0.5f);
        EXPECT_EQ(PXEntityLink::OfObject(body), &ragdoll.GetLink());
    }
    EXPECT_EQ(ragdoll.GetLink().kind, PXEntityLink::kRagdoll);
    EXPECT_TRUE(ragdoll.IsGround());
    // -1 is the switched-off mode, in force until another is requested and Update has run.
    EXPECT_EQ(ragdoll.GetMode(), -1);
    // The animation skeleton has four bones, one more than the ragdoll, so one of them has no
    // body.
    EXPECT_EQ(ragdoll.AnimationBoneFlags(), std::vector<zk_uint8>(4, 1));
    // The loaded data is left as it was for the next character.
    EXPECT_FLOAT_EQ(data->GetRagdollInstance()->getRigidBodyOfBone(0)->getMass(), 1.0f);

    // Data without an instance: no ragdoll, and every body operation finds none.
    PXRagdoll empty(ZKKR::GetDefaultHeap());
    PXRagdollSetup none = MakeSetup();
    none.ragdollData = nullptr;
    EXPECT_FALSE(empty.Create(none));
    EXPECT_EQ(empty.GetBodyCount(), 0);
    EXPECT_EQ(empty.GetRootBody(), nullptr);
    // Requesting a physical mode makes Update go through its body work with no bodies at all,
    // which it must survive without touching a null body.
    empty.m_requestedMode = 2;
    empty.Update(1.0f / 30.0f, nullptr);
    EXPECT_FLOAT_EQ(empty.GetRootLinearVelocity().x, 0.0f);
}

TEST_F(PXRagdollTest, PhysicalModeOutsideAWorldChangesMotionAndAddsOnlyOnceAdded) {
    ASSERT_TRUE(ragdoll.Create(MakeSetup()));
    // Outside a world the switch changes motion and quality types at once but can add nothing. The
    // membership is left open and is settled when the ragdoll is added.
    Request(2);
    EXPECT_EQ(ragdoll.GetMode(), 2);
    EXPECT_EQ(ragdoll.GetBodyOfBone(1)->getMotionType(), hkpMotion::MOTION_DYNAMIC);
    EXPECT_EQ(ragdoll.GetBodyOfBone(1)->getQualityType(), hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_DEBRIS_SIMPLE_TOI);
    EXPECT_EQ(BodiesInWorld(), 0);
    EXPECT_EQ(InWorldConstraints(), 0u);

    world.AddEntity(&ragdoll);
    EXPECT_EQ(BodiesInWorld(), 3);
    // Three bones in a chain have two constraints.
    EXPECT_EQ(InWorldConstraints(), 2u);
    EXPECT_NE(ragdoll.GetPhantom()->getWorld(), nullptr);
    // Joining the world has carried out the membership, so no work is left over for the next
    // Update.
    EXPECT_EQ(ragdoll.GetStateFlags() & PXRagdoll::kMembershipDirty, 0u);

    world.RemoveEntity(&ragdoll);
    EXPECT_EQ(BodiesInWorld(), 0);
    EXPECT_EQ(InWorldConstraints(), 0u);
    EXPECT_EQ(ragdoll.GetPhantom()->getWorld(), nullptr);

    // Switched off while outside, it stays out when added again.
    Request(-1);
    world.AddEntity(&ragdoll);
    EXPECT_EQ(BodiesInWorld(), 0);
}

TEST_F(PXRagdollTest, ModesSetMotionTypesRelaxationAndWorldMembership) {
    Load(ZKTest::MakeThreeBoneRagdollPackfile(5));  // the leaf's data body is fixed
    ASSERT_TRUE(ragdoll.Create(MakeSetup()));
    world.AddEntity(&ragdoll);
    struct Case {
        zk_int32 mode;
        hkpMotion::MotionType middle;
        int relaxations;  // per constraint, cumulative
        size_t constraints;
    };
    // The cases run in this order on one ragdoll, and the relaxation counts add up: mode 2 is the
    // one case that raises them, from 0 to 1. Modes 0 and 4 hold the bodies keyframed with the
    // constraints out, while mode 1 keyframes them with both constraints in.
    const Case cases[] = {
        {5, hkpMotion::MOTION_DYNAMIC, 0, 2}, {0, hkpMotion::MOTION_KEYFRAMED, 0, 0}, {2, hkpMotion::MOTION_DYNAMIC, 1, 2},
        {4, hkpMotion::MOTION_KEYFRAMED, 1, 0}, {6, hkpMotion::MOTION_DYNAMIC, 1, 2}, {1, hkpMotion::MOTION_KEYFRAMED, 1, 2},
    };
    for (const Case& c : cases) {
        Request(c.mode);
        EXPECT_EQ(ragdoll.GetBodyOfBone(1)->getMotionType(), c.middle) << c.mode;
        // A body that is fixed in the data stays fixed in each of these modes, also in those that
        // make its neighbour dynamic.
        EXPECT_EQ(ragdoll.GetBodyOfBone(2)->getMotionType(), hkpMotion::MOTION_FIXED) << c.mode;
        EXPECT_EQ(BodiesInWorld(), 3) << c.mode;
        EXPECT_EQ(InWorldConstraints(), c.constraints) << c.mode;
        for (int i = 0; i < ragdoll.GetConstraintCount(); ++i) EXPECT_EQ(ragdoll.GetConstraint(i)->m_numRelaxations, c.relaxations) << c.mode;
    }
    ASSERT_EQ(InWorldConstraints(), 2u);
    // These values are still there from the switch to mode 2; the modes after it have not reset
    // them.
    EXPECT_FLOAT_EQ(ragdoll.GetConstraint(0)->m_relaxation[0], 0.05f);
    EXPECT_FLOAT_EQ(ragdoll.GetConstraint(0)->m_relaxation[1], 0.8f);

    Request(-1);
    EXPECT_EQ(BodiesInWorld(), 0);
    EXPECT_EQ(InWorldConstraints(), 0u);
}

TEST_F(PXRagdollTest, PoweredModeUsesTheKitGainsPerBody) {
    ASSERT_TRUE(ragdoll.Create(MakeSetup()));
    Request(1);
    const hkaRagdollRigidBodyController* controller = ragdoll.GetController();
    ASSERT_EQ(controller->m_controlDataPalette.size(), 3u);
    // Each body has a palette entry of its own, so the gains of one can be changed without
    // touching the others.
    EXPECT_EQ(controller->m_bodyIndexToPaletteIndex, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(controller->getNumReinitializations(), 1);
    const hkaKeyFrameHierarchyUtility::ControlData& d = controller->m_controlDataPalette[2];
    // The fields are copied into an array in the same order as the expected values, so the index
    // printed by a failure tells which gain differs.
    const float gains[12] = {d.m_hierarchyGain, d.m_velocityDamping, d.m_accelerationGain, d.m_velocityGain,
                             d.m_positionGain, d.m_positionMaxLinearVelocity, d.m_positionMaxAngularVelocity, d.m_snapGain,
                             d.m_snapMaxLinearVelocity, d.m_snapMaxAngularVelocity, d.m_snapMaxLinearDistance,
                             d.m_snapMaxAngularDistance};
    const float expected[12] = {0.17f, 0.0f, 1.0f, 0.6f, 0.05f, 1.4f, 1.8f, 0.1f, 0.3f, 0.3f, 0.03f, 0.1f};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(gains[i], expected[i]) << i;

    // Driving towards a pose one metre up moves every body upwards.
    world.AddEntity(&ragdoll);
    // Row 3 is the place of the model, so raising it lifts the target of every bone by 1 m while
    // the bodies are still at the old height. Only the sign of the speed is checked, because the
    // gains and speed limits decide its size.
    ragdoll.m_modelTransform.row[3].y = 1.0f;
    ragdoll.Update(1.0f / 30.0f, nullptr);
    for (int b = 0; b < 3; ++b) EXPECT_GT(ragdoll.GetBodyOfBone(b)->getLinearVelocity().y, 0.0f) << b;
}

TEST_F(PXRagdollTest, ChildFlaggedEightKeepsItsConstraintOutAndExcludedBodiesLeave) {
    ASSERT_TRUE(ragdoll.Create(MakeSetup()));
    world.AddEntity(&ragdoll);
    // Set before the mode is requested, so the switch takes it into account. The flag sits on bone
    // 2, the child of the pair 1-2: that constraint stays out, but the body itself still joins the
    // world.
    ragdoll.BodyFlags()[2] = PXRagdoll::kConstraintsOut;
    Request(5);
    EXPECT_EQ(BodiesInWorld(), 3);
    EXPECT_NE(ConstraintBetween(0, 1), nullptr);
    EXPECT_EQ(ConstraintBetween(1, 2), nullptr);

    ragdoll.BodyFlags()[2] = 0;
    ragdoll.BodyFlags()[0] = PXRagdoll::kExcluded;
    // The flags are written straight into the array and the mode does not change, so Update has to
    // be told that the membership must be worked out again.
    ragdoll.MarkMembershipDirty();
    ragdoll.Update(0.0f, nullptr);
    EXPECT_EQ(ragdoll.GetBodyOfBone(0)->getWorld(), nullptr);
    EXPECT_EQ(BodiesInWorld(), 2);
    // A constraint needs both of its bodies in the world, so the excluded root takes 0-1 out with
    // it, while 1-2 comes back because its flag was cleared.
    EXPECT_EQ(ConstraintBetween(0, 1), nullptr);
    EXPECT_NE(ConstraintBetween(1, 2), nullptr);
}

TEST_F(PXRagdollTest, SetAnimationPoseMapsOnlyInModesThatFollowTheAnimation) {
    ASSERT_TRUE(ragdoll.Create(MakeSetup()));
    const hkaSkeletonMapper* toRagdoll = data->GetAnimationToRagdollMapper();
    struct Case {
        zk_int32 mode;
        int32_t source;  // -1: no mapping
    };
    // Modes 0 and 3 map without constraints, modes 1 and 5 with the reference pose, and the others
    // leave the ragdoll pose alone.
    const Case cases[] = {{0, hkaSkeletonMapper::NO_CONSTRAINTS},  {3, hkaSkeletonMapper::NO_CONSTRAINTS},
                          {1, hkaSkeletonMapper::REFERENCE_POSE},  {5, hkaSkeletonMapper::REFERENCE_POSE},
                          {2, -1}, {4, -1}, {6, -1}, {-1, -1}};
    for (const Case& c : cases) {
        Request(c.mode);
        // Read after the switch, so that a mapping made by the mode change itself is not counted.
        // The last source is reset for the same reason: a value left from an earlier case would
        // hide a missing mapping.
        const int32_t before = toRagdoll->m_numMappings;
        toRagdoll->m_lastSource = -1;
        ragdoll.SetAnimationPose(nullptr);
        EXPECT_EQ(toRagdoll->m_numMappings - before, c.source < 0 ? 0 : 1) << c.mode;
        EXPECT_EQ(toRagdoll->m_lastSource, c.source) << c.mode;
    }
    // The mapping moves the ragdoll pose in model space: animation bone 1 raised by 0.5 raises
    // ragdoll bone 1 alone.
    Request(0);
    ragdoll.AnimationPose()[1].m_translation.y += 0.5f;
    ragdoll.SetAnimationPose(nullptr);
    EXPECT_FLOAT_EQ(ragdoll.RagdollPose()[1].m_translation.y, 2.5f);
    // Bone 2 stays at its reference height. Had the mapping been done in local space, the raised
    // parent would have carried it up to 3.5.
    EXPECT_FLOAT_EQ(ragdoll.RagdollPose()[2].m_translation.y, 3.0f);
}

TEST_F(PXRagdollTest, TheModelPoseMapsOntoTheRagdollAndReadsBackThroughTheModelSkeleton) {
    // The model names the animation bones b0-b3 in another order; its bone i + 1 is animation bone i.
    MdlSkeleton* model = MakeTestSkeleton({u"b3", u"b0", u"b1", u"b2"}, {-1, -1, 1, 2});
    ASSERT_NE(model, nullptr);
    // Locals are destroyed in reverse order, so the skeleton declared first goes last, after the
    // ragdoll's Destroy and after the system with the mapper cache.
    struct Unref {
        MdlSkeleton* s;
        ~Unref() { s->Unref(); }
    } unrefModel{model};
    PXSystem mapperSystem(GetSystemHeapAllocator());
    PXSystemInitParams params;
    params.heapAllocator = GetSystemHeapAllocator();
    ASSERT_TRUE(mapperSystem.Initialize(params));
    // The ragdoll returns its mapper before the cache goes, also when an assertion ends the test.
    struct DestroyFirst {
        PXRagdoll& r;
        ~DestroyFirst() { r.Destroy(); }
    } destroyFirst{ragdoll};
    PXRagdollSetup s = MakeSetup();
    // The mapper onto the model comes from a system that has been initialised, so this test brings
    // its own instead of the fixture's.
    s.system = &mapperSystem;
    s.modelSkeleton = model;
    ASSERT_TRUE(ragdoll.Create(s));
    // The second reference bone is bone 1, named b1, which stands at index 2 in the model's list
    // {b3, b0, b1, b2}.
    EXPECT_EQ(ragdoll.GetSecondBoneMapping(), 2);
    {
        ModelBonePose pose(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(pose.Init(model, nullptr));
        // The switch to mode 0 places the bodies at the owner's pose.
        for (int b = 0; b < 3; ++b) pose.SetModel(b + 1, MakeBoneTransform(0.0f, 1.0f + b, 2.0f), false);
        ragdoll.m_requestedMode = 0;
        ragdoll.Update(0.0f, &pose);
        // The bodies stood at z = 0 in the data, so 2 can have come only from the pose that was
        // passed to Update.
        for (int b = 0; b < 3; ++b) EXPECT_NEAR(ragdoll.GetBodyOfBone(b)->getPosition().z, 2.0f, 1e-5f) << b;
        // Model-space places that no chain of local offsets adds up to.
        for (int b = 0; b < 3; ++b) pose.SetModel(b + 1, MakeBoneTransform(0.5f * b, 1.0f + b, 0.0f), false);
        ragdoll.SetAnimationPose(&pose);
        for (int b = 0; b < 3; ++b) {
            EXPECT_FLOAT_EQ(ragdoll.RagdollPose()[b].m_translation.x, 0.5f * b) << b;
            EXPECT_FLOAT_EQ(ragdoll.RagdollPose()[b].m_translation.y, 1.0f + b) << b;
        }
        // Physical: the bodies start at that pose; moved 1 m along z, they come back into the model pose.
        Request(5);
        for (int b = 0; b < 3; ++b) {
            hkVector4 p = ragdoll.GetBodyOfBone(b)->getPosition();
            EXPECT_NEAR(p.x, 0.5f * b, 1e-5f) << b;
            p.z += 1.0f;
            ragdoll.GetBodyOfBone(b)->setPosition(p);
        }
        // The bodies were moved by hand without a world step, so whatever changes in the model
        // pose comes from this read-back: x and y as before, z up from 0 to 1.
        ragdoll.ReadBackPose(1.0f / 30.0f, &pose);
        for (int b = 0; b < 3; ++b) {
            EXPECT_NEAR(pose.GetWorldMatrix(b + 1).translation.x, 0.5f * b, 1e-5f) << b;
            EXPECT_NEAR(pose.GetWorldMatrix(b + 1).translation.y, 1.0f + b, 1e-5f) << b;
            EXPECT_NEAR(pose.GetWorldMatrix(b + 1).translation.z, 1.0f, 1e-5f) << b;
        }
        // Powered after held: the ragdoll pose maps back with the reference pose, so the unpaired
        // animation bone 3 sits its reference offset (0, 1, 0) above bone 2, and the owner's pose
        // (model bone 0) takes it.
        Request(4);
        // Request would pass a null pose, and here the owner's pose has to be there to receive the
        // result, so the switch is written out.
        ragdoll.m_requestedMode = 1;
        ragdoll.Update(0.0f, &pose);
        const hkVector4 t = ragdoll.AnimationPose()[3].m_translation;
        // Bone 2 was read back at (1, 3, 1); adding the offset (0, 1, 0) gives (1, 4, 1).
        EXPECT_NEAR(t.x, 1.0f, 1e-5f);
        EXPECT_NEAR(t.y, 4.0f, 1e-5f);
        EXPECT_NEAR(t.z, 1.0f, 1e-5f);
        EXPECT_NEAR(pose.GetWorldMatrix(0).translation.y, 4.0f, 1e-5f);
    }
}

TEST_F(PXRagdollTest, AnAnimationMapperOntoAnotherSkeletonIsNotUsed) {
    // The file's animation-to-ragdoll mapper writes five bones; the ragdoll has three.
    Load(ZKTest::MakeThreeBoneRagdollPackfile(1, 5));
    ASSERT_TRUE(ragdoll.Create(MakeSetup()));
    const hkaSkeletonMapper* toRagdoll = data->GetAnimationToRagdollMapper();
    // Makes sure that the file really holds the mismatch; otherwise the test would pass without
    // testing it.
    ASSERT_EQ(toRagdoll->getSkeletonB()->getNumBones(), 5);
    // Both modes map in the ordinary case, so a mapping count of 0 comes from the rejected mapper
    // and not from the mode.
    for (zk_int32 mode : {0, 1}) {
        Request(mode);
        ragdoll.AnimationPose()[1].m_translation.y += 0.5f;
        ragdoll.SetAnimationPose(nullptr);
        EXPECT_EQ(toRagdoll->m_numMappings, 0) << mode;
        // A mapping by this mapper would write five bones into a pose of three, so the size and
        // the unchanged height of bone 1 (2.0) are both checked.
        ASSERT_EQ(ragdoll.RagdollPose().size(), 3u);
        EXPECT_FLOAT_EQ(ragdoll.RagdollPose()[1].m_translation.y, 2.0f) << mode;
    }
}

TEST_F(PXRagdollTest, RootVelocityFallsBackToBoneOneAndRootFrameFacesAwayFromTheSecondBone) {
    PXRagdollSetup s = MakeSetup();
    // No root bone is given. The two bodies below get velocities along different axes, so the
    // result tells which of them was read.
    s.rootBoneIndex = -1;
    ASSERT_TRUE(ragdoll.Create(s));
    ragdoll.GetBodyOfBone(0)->setLinearVelocity({1, 0, 0, 0});
    ragdoll.GetBodyOfBone(1)->setLinearVelocity({0, 0, 3, 0});
    EXPECT_FLOAT_EQ(ragdoll.GetRootLinearVelocity().z, 3.0f);
    EXPECT_FLOAT_EQ(ragdoll.GetRootLinearVelocity().x, 0.0f);

    // The same object is set up a second time, which needs a Destroy first to let go of the old
    // bodies.
    ragdoll.Destroy();
    ASSERT_TRUE(ragdoll.Create(MakeSetup()));
    // From bone 1 at (0, 2, 0) to the root at (0, 1, 2) is (0, -1, 2). Dropping the height and
    // scaling to length 1 leaves (0, 0, 1) for row 2.
    ragdoll.GetBodyOfBone(0)->setPosition({0, 1, 2, 0});
    Matrix44 frame;
    ragdoll.GetRootFrame(&frame);
    EXPECT_FLOAT_EQ(frame.row[2].z, 1.0f);  // horizontal, from bone 1 (0, 2, 0) to the root
    EXPECT_FLOAT_EQ(frame.row[2].y, 0.0f);
    EXPECT_FLOAT_EQ(frame.row[0].x, 1.0f);  // up x (0, 0, 1)
    EXPECT_FLOAT_EQ(frame.row[3].z, 2.0f);
}

TEST_F(PXRagdollTest, ReadBackHonoursTheBlendWeightAndResetsExcludedBones) {
    ASSERT_TRUE(ragdoll.Create(MakeSetup()));
    Request(5);
    for (int b = 0; b < 3; ++b) {
        hkVector4 p = ragdoll.GetBodyOfBone(b)->getPosition();
        p.x += 1.0f;
        ragdoll.GetBodyOfBone(b)->setPosition(p);
    }
    const float dt = 1.0f / 30.0f;
    // With weight 0 the bodies count for nothing and the pose stays at x = 0, though they stand at
    // x = 1. Weight 0.5 then lands halfway, at 0.5, and weight 1 takes the body's place in full.
    ragdoll.m_blendWeight = 0.0f;
    ragdoll.ReadBackPose(dt, nullptr);
    EXPECT_FLOAT_EQ(ragdoll.RagdollPose()[1].m_translation.x, 0.0f);
    ragdoll.m_blendWeight = 0.5f;
    ragdoll.ReadBackPose(dt, nullptr);
    EXPECT_FLOAT_EQ(ragdoll.RagdollPose()[1].m_translation.x, 0.5f);
    ragdoll.m_blendWeight = 1.0f;
    // An excluded bone is not read from its body but set to its reference offset from its parent:
    // the root at (1, 1, 0) plus (0, 1, 0) gives (1, 2, 0).
    ragdoll.BodyFlags()[1] = PXRagdoll::kExcluded;
    ragdoll.ReadBackPose(dt, nullptr);
    EXPECT_FLOAT_EQ(ragdoll.RagdollPose()[0].m_translation.x, 1.0f);
    // Bone 1 returns to its reference place below the root; bone 2 keeps its local offset.
    EXPECT_FLOAT_EQ(ragdoll.RagdollPose()[1].m_translation.x, 1.0f);
    EXPECT_FLOAT_EQ(ragdoll.RagdollPose()[1].m_translation.y, 2.0f);
    EXPECT_FLOAT_EQ(ragdoll.RagdollPose()[2].m_translation.y, 3.0f);
    // The animation side follows through the ragdoll-to-animation mapper.
    EXPECT_FLOAT_EQ(ragdoll.AnimationPose()[0].m_translation.x, 1.0f);
}

TEST_F(PXRagdollTest, PenetrationCorrectionStartsOnlyAboveOneMetrePerSecondAndPushesOut) {
    ASSERT_TRUE(ragdoll.Create(MakeSetup()));
    // A fixed slab across the segment from bone 1 to bone 2.
    hkpRigidBody* wall = AddRagdollAndFixedSlab(2.5f);
    Request(2);
    // Without gravity the bodies stay at rest through the step, so the speed read afterwards is
    // that of the push alone.
    for (int b = 0; b < 3; ++b) ragdoll.GetBodyOfBone(b)->setGravityFactor(0.0f);
    world.StartStep(1.0f / 30.0f);
    world.FinishStep();
    ragdoll.Update(1.0f / 30.0f, nullptr);  // the correction that mode 2 starts
    ASSERT_EQ(ragdoll.GetPenetrationResults().size(), 1u);
    EXPECT_EQ(ragdoll.GetPenetrationResults()[0].m_boneIndex, 2);
    // While it is corrected, bone 2 is on the escape layer, which the ragdoll's queries do not
    // see.
    EXPECT_EQ(ragdoll.GetBodyOfBone(2)->getCollisionFilterInfo(), 55u);
    // At rest the push is m * 5 along the normal (down, towards bone 1's side of the slab).
    EXPECT_NEAR(ragdoll.GetBodyOfBone(2)->getLinearVelocity().y, -5.0f, 0.05f);

    // Once nothing is corrected, a slow root does not start it again; a fast one does.
    world.GetKitWorld()->removeEntity(wall);
    // With the slab gone this update finds nothing, so it ends the correction and gives the body
    // its requested layer 3 back.
    ragdoll.Update(1.0f / 30.0f, nullptr);
    EXPECT_EQ(ragdoll.GetStateFlags() & PXRagdoll::kCorrecting, 0u);
    EXPECT_EQ(ragdoll.GetBodyOfBone(2)->getCollisionFilterInfo(), 3u);
    world.GetKitWorld()->addEntity(wall);
    world.StartStep(1.0f / 30.0f);
    world.FinishStep();
    // Clears the speed left over from the first push, so that the root's speed set below is the
    // only thing that can start a correction.
    for (int b = 0; b < 3; ++b) ragdoll.GetBodyOfBone(b)->setLinearVelocity({0, 0, 0, 0});
    // 0.9 is just under the limit of 1 m/s. The slab is back in place, so an empty result shows
    // that no search was made, not that there was nothing to find.
    ragdoll.GetBodyOfBone(0)->setLinearVelocity({0.9f, 0, 0, 0});
    ragdoll.Update(1.0f / 30.0f, nullptr);
    EXPECT_TRUE(ragdoll.GetPenetrationResults().empty());
    EXPECT_EQ(ragdoll.GetBodyOfBone(2)->getCollisionFilterInfo(), 3u);
    ragdoll.GetBodyOfBone(0)->setLinearVelocity({1.5f, 0, 0, 0});
    ragdoll.Update(1.0f / 30.0f, nullptr);
    EXPECT_EQ(ragdoll.GetPenetrationResults().size(), 1u);
    EXPECT_NE(ragdoll.GetStateFlags() & PXRagdoll::kCorrecting, 0u);
    world.GetKitWorld()->removeEntity(wall);
    // The world gave up its hold in removeEntity; this is the creator's reference from
    // AddRagdollAndFixedSlab.
    wall->removeReference();
}

TEST_F(PXRagdollTest, ARootThatPassedThroughGeometryIsPulledBackTowardsTheRootTransform) {
    ASSERT_TRUE(ragdoll.Create(MakeSetup()));
    // A fixed slab at y 1.5 across the ragdoll's column.
    hkpRigidBody* wall = AddRagdollAndFixedSlab(1.5f);
    Request(2);
    const float dt = 1.0f / 30.0f;
    // Puts the three bodies in a column at the given heights, at rest and without gravity. The
    // root's speed is set after the loop, because the loop sets every body's speed to zero.
    const auto placeBodies = [this](const float (&ys)[3], float rootVelocityY) {
        for (int b = 0; b < 3; ++b) {
            ragdoll.GetBodyOfBone(b)->setPosition({0.0f, ys[b], 0.0f, 0.0f});
            ragdoll.GetBodyOfBone(b)->setGravityFactor(0.0f);
            ragdoll.GetBodyOfBone(b)->setLinearVelocity({0, 0, 0, 0});
        }
        ragdoll.GetRootBody()->setLinearVelocity({0.0f, rootVelocityY, 0.0f, 0.0f});
    };
    // Above the slab the root stands clear; the read-back makes (0, 2, 0) the root transform.
    placeBodies({2.0f, 3.0f, 4.0f}, 0.0f);
    ragdoll.Update(dt, nullptr);
    EXPECT_TRUE(ragdoll.GetPenetrationResults().empty());
    EXPECT_EQ(ragdoll.GetStateFlags() & PXRagdoll::kCorrecting, 0u);
    // Records the root's place while it is known to be clear. The next correction measures the
    // root's path from this record and pulls back towards it, so this must come before the bodies
    // are dropped.
    ragdoll.ReadBackPose(dt, nullptr);
    EXPECT_FLOAT_EQ(ragdoll.GetRootTransformRecord().row[3].y, 2.0f);

    // The whole ragdoll drops below it, the root falling fast: only the root's path crosses it.
    placeBodies({1.0f, 1.2f, 1.4f}, -1.5f);
    ragdoll.Update(dt, nullptr);
    ASSERT_EQ(ragdoll.GetPenetrationResults().size(), 1u);
    EXPECT_EQ(ragdoll.GetPenetrationResults()[0].m_boneIndex, 0);
    EXPECT_EQ(ragdoll.GetRootBody()->getCollisionFilterInfo(), 55u);
    EXPECT_EQ(ragdoll.GetBodyOfBone(1)->getCollisionFilterInfo(), 55u);  // behind the root
    // Impulse m * dt * ((0, 2, 0) - (0, 1, 0)) on a 1 kg root.
    EXPECT_NEAR(ragdoll.GetRootBody()->getLinearVelocity().y, -1.5f + dt, 1e-4f);
    EXPECT_NE(ragdoll.GetStateFlags() & PXRagdoll::kCorrecting, 0u);
    world.GetKitWorld()->removeEntity(wall);
    wall->removeReference();
}

TEST_F(PXRagdollTest, PartialModeFreesFlaggedBodiesAndReadsBackOnlyTheirAnimationBones) {
    Load(ZKTest::MakeThreeBoneRagdollPackfile(5));  // bone 2's data body is fixed
    ASSERT_TRUE(ragdoll.Create(MakeSetup()));
    // In mode 3 the flag picks the bodies that turn dynamic. It is set on a movable body and on
    // one fixed in the data, to show that it does not free the fixed one.
    ragdoll.BodyFlags()[1] = PXRagdoll::kPartialDynamic;
    ragdoll.BodyFlags()[2] = PXRagdoll::kPartialDynamic;
    Request(3);
    EXPECT_EQ(ragdoll.GetBodyOfBone(0)->getMotionType(), hkpMotion::MOTION_KEYFRAMED);
    EXPECT_EQ(ragdoll.GetBodyOfBone(1)->getMotionType(), hkpMotion::MOTION_DYNAMIC);
    EXPECT_EQ(ragdoll.GetBodyOfBone(1)->getQualityType(), hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_DEBRIS);
    EXPECT_EQ(ragdoll.GetBodyOfBone(2)->getMotionType(), hkpMotion::MOTION_FIXED);
    // One entry per animation bone. Bone 1 alone is read back: the root is not flagged, bone 2 is
    // flagged but fixed, and bone 3 has no body.
    EXPECT_EQ(ragdoll.AnimationBoneFlags(), (std::vector<zk_uint8>{0, 1, 0, 0}));
}

TEST_F(PXRagdollTest, KeyframingTheRootKeepsItsSpinAndOptionallyItsFall) {
    ASSERT_TRUE(ragdoll.Create(MakeSetup()));
    const float dt = 0.5f;
    struct Case {
        // True takes the vertical speed from the pose; false leaves the body its own, here the
        // fall of -3.
        bool keepVertical;
        float y;
    };
    // The pose puts the root 1 m higher and 1 m along x: keyframed velocity (2, 2, 0).
    for (const Case c : {Case{true, 2.0f}, Case{false, -3.0f}}) {
        hkpRigidBody* root = ragdoll.GetRootBody();
        // The state is set anew on each pass, because the call under test overwrites the velocity.
        root->setPosition({0, 1, 0, 0});
        root->setLinearVelocity({0, -3, 0, 0});
        root->setAngularVelocity({0, 0.5f, 0, 0});
        ragdoll.m_modelTransform.row[3] = Vector4{1.0f, 1.0f, 0.0f, 1.0f};
        // The root goes from (0, 1, 0) to (1, 2, 0) in 0.5 s, which is (1, 1, 0) / 0.5 = (2, 2,
        // 0). The body's spin of 0.5 must remain, though the pose itself does not turn.
        ragdoll.KeyframeRootToPose(dt, nullptr, c.keepVertical);
        EXPECT_NEAR(root->getLinearVelocity().x, 2.0f, 1e-4f) << c.keepVertical;
        EXPECT_NEAR(root->getLinearVelocity().y, c.y, 1e-4f) << c.keepVertical;
        EXPECT_FLOAT_EQ(root->getAngularVelocity().y, 0.5f) << c.keepVertical;
    }
}
