// The keyframed model body: targets from a pose, steering, drifting without targets, warps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/Body/PXKeyframedModelRigidBody.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"
#include "tests/Fixtures/PXModelBodyFixture.h"

namespace PXKeyframedModelRigidBodyTestSupport {
// Two bones with bodies, placed by the pose at (1, 0, 0) and (0, 2, 0) (the second turned a
// quarter about y); the model stands at (10, 0, 5) turned a quarter about y.
class PXKeyframedModelRigidBodyTest : public ::testing::Test {
protected:
    PXKeyframedModelRigidBodyTest()
        : system(ZKKR::GetDefaultHeap()), world(ZKKR::GetDefaultHeap()), model(ZKKR::GetDefaultHeap()),
          pose(ZKKR::GetDefaultHeap()) {}
    void SetUp() override {
        ASSERT_TRUE(world.Initialize(PXWorld::Params{&system, 6000.0f}));
        skeleton = PXModelBodyFixture::NewSkeleton(ZKKR::GetDefaultHeap(), {u"Root", u"Arm", u"Head"});
        // The physics names are lower case while the skeleton's are capitalised, so the fixture
        // relies on bone names being matched without regard to case.
        data.Add("arm", 0, 1.0f);
        data.Add("head", 0, 1.0f);
        ASSERT_TRUE(model.Create(skeleton, &data, false));
        // The motion kind is applied to bodies the model already holds, so this has to follow
        // Create; it also comes before AddEntity, so the bodies enter the world already keyframed.
        model.SetMotionType(3, false);  // keyframed
        std::vector<BoneTransform> bones(3, BoneTransform::Identity());
        bones[1].translation = Vector4{1, 0, 0, 1};
        bones[2].translation = Vector4{0, 2, 0, 1};
        bones[2].rotation = Vector4{0, std::sqrt(0.5f), 0, std::sqrt(0.5f)};
        ASSERT_TRUE(pose.Init(skeleton, bones.data()));
        // Each row is the image of one axis. The arm's x offset (1, 0, 0) becomes row 0, (0, 0,
        // -1), and adding row 3 puts it at (10, 0, 4); the head's (0, 2, 0) ends at (10, 2, 5).
        matrix.row[0] = Vector4{0, 0, -1, 0};
        matrix.row[1] = Vector4{0, 1, 0, 0};
        matrix.row[2] = Vector4{1, 0, 0, 0};
        matrix.row[3] = Vector4{10, 0, 5, 1};
        world.AddEntity(&model);
    }
    void TearDown() override {
        // The bodies leave the world before Reset gives them up, and the skeleton reference is
        // dropped last because the model was created from it.
        world.RemoveEntity(&model);
        model.Reset();
        ZKUT::DropRef(skeleton);
    }
    // With a step of half a second a steered body needs a velocity of twice its distance to the
    // target.
    void Step() {
        world.StartStep(0.5f);
        world.FinishStep();
    }
    static void ExpectAt(hkpRigidBody* body, float x, float y, float z) {
        EXPECT_NEAR(body->getPosition().x, x, 1e-4f);
        EXPECT_NEAR(body->getPosition().y, y, 1e-4f);
        EXPECT_NEAR(body->getPosition().z, z, 1e-4f);
    }

    PXSystem system;
    PXWorld world;
    MdlSkeleton* skeleton = nullptr;
    PXModelBodyFixture::PhysicsData data;
    PXKeyframedModelRigidBody model;
    ModelBonePose pose;
    Matrix44 matrix{};
};
}  // namespace PXKeyframedModelRigidBodyTestSupport

using PXKeyframedModelRigidBodyTestSupport::PXKeyframedModelRigidBodyTest;

TEST_F(PXKeyframedModelRigidBodyTest, TargetsComeFromThePoseTurnedAndPlacedByTheModel) {
    // Creating the model and adding it to the world requests nothing; only SetTargetsFromPose
    // raises flags.
    EXPECT_EQ(model.GetRequestFlags(), 0);
    model.SetTargetsFromPose(matrix, &pose, false);
    EXPECT_EQ(model.GetRequestFlags(), PXKeyframedModelRigidBody::kTargetsValid);
    const Vector4 arm = model.GetTargetPosition(0);
    EXPECT_NEAR(arm.x, 10.0f, 1e-5f);
    EXPECT_NEAR(arm.z, 4.0f, 1e-5f);  // x turned a quarter about y points to -z
    // Multiplying two quarter turns about y gives a half turn, whose quaternion is (0, sin 90°, 0,
    // cos 90°) = (0, 1, 0, 0).
    const Vector4 head = model.GetTargetRotation(1);
    EXPECT_NEAR(head.y, 1.0f, 1e-5f);  // two quarter turns about y
    EXPECT_NEAR(head.w, 0.0f, 1e-5f);
}

TEST_F(PXKeyframedModelRigidBodyTest, BodiesReachTheirTargetsAndThenKeepDrifting) {
    const hkVector4 start0 = model.GetBodyAt(0)->getPosition();
    const hkVector4 start1 = model.GetBodyAt(1)->getPosition();
    model.SetTargetsFromPose(matrix, &pose, false);
    Step();
    // The step consumes the request, which is why the second step finds no targets to steer to.
    EXPECT_EQ(model.GetRequestFlags(), 0);
    ExpectAt(model.GetBodyAt(0), 10, 0, 4);
    ExpectAt(model.GetBodyAt(1), 10, 2, 5);
    // No new targets: the bodies keep the velocities they were given and move as far again.
    Step();
    // The velocity was (target - start) / 0.5, so a second step adds the same distance again:
    // target + (target - start) = 2 * target - start. For x that is 2 * 10 - start0.x, for z 2 * 4
    // - start0.z.
    ExpectAt(model.GetBodyAt(0), 20 - start0.x, 0 - start0.y, 8 - start0.z);
    ExpectAt(model.GetBodyAt(1), 20 - start1.x, 4 - start1.y, 10 - start1.z);
}

TEST_F(PXKeyframedModelRigidBodyTest, AWarpPlacesTheBodiesWithoutSteering) {
    model.SetTargetsFromPose(matrix, &pose, true);
    EXPECT_EQ(model.GetRequestFlags(), PXKeyframedModelRigidBody::kTargetsValid | PXKeyframedModelRigidBody::kWarp);
    Step();
    EXPECT_EQ(model.GetRequestFlags(), 0);
    ExpectAt(model.GetBodyAt(0), 10, 0, 4);
    ExpectAt(model.GetBodyAt(1), 10, 2, 5);
    // Steering would have left (10 - start x) / 0.5 here. A warp leaves the velocity at exactly
    // zero, so the body does not drift on in later steps as a steered one does.
    EXPECT_EQ(model.GetBodyAt(0)->getLinearVelocity().x, 0.0f);
    // A half turn may come back as (0, 1, 0, 0) or (0, -1, 0, 0), which are the same rotation, so
    // only the size of y is compared.
    EXPECT_NEAR(std::fabs(model.GetBodyAt(1)->getRotation().m_vec.y), 1.0f, 1e-4f);
}
