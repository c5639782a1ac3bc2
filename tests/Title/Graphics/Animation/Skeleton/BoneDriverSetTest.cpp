#include <gtest/gtest.h>

#include "Title/Graphics/Animation/AnimationTestSupport.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneDriverSet.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace BoneDriverSetTestSupport {

using namespace BoneTransformMath;

// Rotation by angle about the unit axis (x, y, z).
Vector4 AxisAngle(float x, float y, float z, float angle) {
    float s = std::sin(angle * 0.5f);
    return {x * s, y * s, z * s, std::cos(angle * 0.5f)};
}

// Bones A, B, T, U under a root; B's reference rotation is 30° about X.
struct BoneDriverFixture : ::testing::Test {
    BoneDriverFixture() {
        std::vector<BoneTransform> reference(5, BoneTransform::Identity());
        reference[2].rotation = AxisAngle(1, 0, 0, 0.5235988f);
        skeleton = MakeTestSkeleton({u"Root", u"A", u"B", u"T", u"U"}, {-1, 0, 0, 0, 0}, reference);
        pose.Init(skeleton, nullptr);
        set.SetSkeleton(skeleton);
        // A: translated and turned 90° about Y; B: its reference, then 60° about Z. The two turns of
        // B do not commute, so only B × inverse(reference) is exactly 60° about Z.
        BoneTransform a = BoneTransform::Identity();
        a.translation = {1, 2, 3, 1};
        a.rotation = AxisAngle(0, 1, 0, 1.5707964f);
        pose.SetLocal(1, a);
        BoneTransform b = BoneTransform::Identity();
        b.rotation = QuatMultiply(AxisAngle(0, 0, 1, 1.0471976f), reference[2].rotation);
        pose.SetLocal(2, b);
    }
    ~BoneDriverFixture() override {
        set.Clear();
        pose.Release();
        skeleton->Unref();
    }
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    MdlSkeleton* skeleton = nullptr;
    ModelBonePose pose{heap};
    BoneDriverSet set{heap};
};

}  // namespace BoneDriverSetTestSupport

using namespace BoneDriverSetTestSupport;
using AnimationTestSupport::ExpectQuat;
using AnimationTestSupport::ExpectVector;

TEST_F(BoneDriverFixture, WeightZeroGivesARotationAndWeightOneAddsBRelativeToItsReference) {
    for (int kind : {0, 1}) {
        for (float weight : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " weight " << weight);
            set.Clear();
            set.SetSkeleton(skeleton);
            ASSERT_TRUE(set.AddDriver({u"T", u"A", u"B", weight, kind}));
            set.Apply(pose);
            const BoneTransform& t = pose.GetLocalMatrix(3);
            // B is 60° past its reference about Z; the target gets weight × 60°.
            Vector4 expected = QuatMultiply(AxisAngle(0, 1, 0, 1.5707964f), AxisAngle(0, 0, 1, 1.0471976f * weight));
            ExpectQuat(t.rotation, expected, 1e-4f);
            ExpectVector(t.translation, 1, 2, 3);
            ExpectVector(t.scale, 1, 1, 1);
        }
    }
}

TEST_F(BoneDriverFixture, ADriverForABoneThatAnotherReadsGoesFirstSoChainsSeeFreshSources) {
    ASSERT_TRUE(set.AddDriver({u"U", u"T", u"B", 0.0f, 0}));  // reads T
    ASSERT_TRUE(set.AddDriver({u"A", u"Root", u"Root", 0.0f, 0}));  // read by nobody: appended
    ASSERT_TRUE(set.AddDriver({u"T", u"A", u"B", 1.0f, 0}));  // writes T: before U
    ASSERT_EQ(set.GetDriverCount(), 3u);
    EXPECT_EQ(set.GetDriver(0).target, 3);
    EXPECT_EQ(set.GetDriver(1).target, 4);
    EXPECT_EQ(set.GetDriver(2).target, 1);
    set.Apply(pose);
    // U copies T as T was written in this same pass (weight 0 adds nothing).
    ExpectQuat(pose.GetLocalMatrix(4).rotation, pose.GetLocalMatrix(3).rotation, 1e-5f);
}

TEST_F(BoneDriverFixture, RefusedDescriptionsAndMismatchedPosesChangeNothing) {
    EXPECT_FALSE(set.AddDriver({u"T", u"A", u"Nope", 1.0f, 0}));
    EXPECT_FALSE(set.AddDriver({u"T", nullptr, u"B", 1.0f, 0}));
    EXPECT_FALSE(set.AddDriver({u"T", u"A", u"B", 1.0f, 2}));
    EXPECT_EQ(set.GetDriverCount(), 0u);

    ASSERT_TRUE(set.AddDriver({u"T", u"A", u"B", 1.0f, 0}));
    MdlSkeleton* other = MakeTestSkeleton({u"Root", u"A", u"B", u"T"}, {-1, 0, 0, 0});
    ModelBonePose shorter(heap);
    shorter.Init(other, nullptr);
    BoneTransform before = shorter.GetLocalMatrix(3);
    set.Apply(shorter);
    ExpectQuat(shorter.GetLocalMatrix(3).rotation, before.rotation);
    shorter.Release();
    other->Unref();

    set.Clear();
    EXPECT_FALSE(set.IsActive());
    EXPECT_FALSE(set.AddDriver({u"T", u"A", u"B", 1.0f, 0}));
}

TEST(BoneDriverRecords, KindByteOneIsAngleTwoIsSlerpOthersAreRefused) {
    BoneDriverBoneRecord records[] = {
        {u"A", 0, -1, -1, 0.0f}, {u"B", 0, -1, -1, 0.0f}, {u"T1", 1, 0, 1, 0.25f},
        {u"T2", 2, 0, 1, 0.5f},  {u"T3", 3, 0, 1, 0.5f},  {u"T4", 1, 0, 9, 0.5f},
    };
    BoneDriverDescription d{};
    ASSERT_TRUE(MakeBoneDriverDescription(records, 6, 2, &d));
    EXPECT_EQ(d.kind, 1);
    EXPECT_EQ(std::u16string(d.targetName), u"T1");
    EXPECT_EQ(std::u16string(d.sourceAName), u"A");
    EXPECT_EQ(std::u16string(d.sourceBName), u"B");
    EXPECT_FLOAT_EQ(d.weight, 0.25f);
    ASSERT_TRUE(MakeBoneDriverDescription(records, 6, 3, &d));
    EXPECT_EQ(d.kind, 0);
    EXPECT_FALSE(MakeBoneDriverDescription(records, 6, 0, &d));  // no driver
    EXPECT_FALSE(MakeBoneDriverDescription(records, 6, 4, &d));  // kind byte 3
    EXPECT_FALSE(MakeBoneDriverDescription(records, 6, 5, &d));  // source outside the table
}
