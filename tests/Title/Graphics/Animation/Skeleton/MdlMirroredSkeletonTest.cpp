/*
 * Checks mirroring of animations at three levels: the sign flips of a single transform, a whole
 * pose with its weights, and an animation wrapped so that its samplers answer mirrored. Paired
 * bones first exchange pose and weight, then each weighted bone is reflected by its sign flags,
 * out of its partner's reference and into its own. The wrapper applies this to what the inner
 * sampler returns; motion deltas take the master bone's flags and markers the object flags. The
 * last test covers the container list, which asks its containers in the order they were added.
 */
#include <gtest/gtest.h>

#include "Title/Graphics/Animation/AnimationTestSupport.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Source/Graphics/Animation/Playback/MdlMirroredSkeletalAnimation.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlMirroredSkeleton.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimationContainerList.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"

namespace MdlMirroredSkeletonTestSupport {

// Skeleton: Root, L (reference translation (1, 0, 0)), R (reference (-1, 0, 0)), with L and R
// paired and a mirrored skeleton over it.
struct MirrorFixture : ::testing::Test {
    MirrorFixture() {
        skeleton = MakeTestSkeleton({u"Master", u"L", u"R"}, {-1, 0, 0},
                                    {MakeBoneTransform(0, 0, 0), MakeBoneTransform(1, 0, 0), MakeBoneTransform(-1, 0, 0)});
        mirrored = new (heap) MdlMirroredSkeleton(heap);
        mirrored->AddRef();
        EXPECT_TRUE(mirrored->Init(skeleton));
        // Bones 1 and 2 name each other as partner, with sign flags 0, so a test that wants a
        // reflection sets the flags itself. The entries are written after Init has been given the
        // skeleton.
        mirrored->m_entries[1] = {1, 2, 0};
        mirrored->m_entries[2] = {1, 1, 0};
    }
    ~MirrorFixture() override {
        mirrored->Unref();
        skeleton->Unref();
    }
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    MdlSkeleton* skeleton;
    MdlMirroredSkeleton* mirrored;
};

}  // namespace MdlMirroredSkeletonTestSupport

using AnimationTestSupport::ExpectQuat;
using AnimationTestSupport::ExpectVector;
using namespace MdlMirroredSkeletonTestSupport;

TEST(MdlMirroredSkeleton, SignFlagsAgainstIdentityReferences) {
    const BoneTransform identity = BoneTransform::Identity();
    const float w = std::sqrt(1.0f - 0.14f);
    BoneTransform t = MakeBoneTransform(1, 2, 3, 0.1f, 0.2f, 0.3f, w);
    struct Case {
        zk_uint32 flags;
        float tx, ty, tz, qx, qy, qz;
    };
    // Each row mirrors across one plane: the translation flips along the plane's normal and the
    // rotation flips in the other two components. The rows fit one bit per component: 1, 2 and 4
    // for rotation x, y, z and 8, 16 and 32 for translation x, y, z, so 14 = 8 + 4 + 2.
    const Case cases[] = {
        {14, -1, 2, 3, 0.1f, -0.2f, -0.3f},
        {21, 1, -2, 3, -0.1f, 0.2f, -0.3f},
        {35, 1, 2, -3, -0.1f, -0.2f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        BoneTransform out = MdlMirroredSkeleton::MirrorTransform(t, identity, identity, c.flags, 0);
        ExpectVector(out.translation, c.tx, c.ty, c.tz);
        ExpectVector(out.rotation, c.qx, c.qy, c.qz);
        EXPECT_NEAR(out.rotation.w, w, 1e-6f);
    }
    // memcmp compares bits: flags 0, and mode 2 even with flags 14, must hand back the input
    // itself and not a recomputed value that only comes close.
    BoneTransform unchanged = MdlMirroredSkeleton::MirrorTransform(t, identity, identity, 0, 0);
    EXPECT_EQ(0, std::memcmp(&unchanged, &t, sizeof t));
    BoneTransform otherMode = MdlMirroredSkeleton::MirrorTransform(t, identity, identity, 14, 2);
    EXPECT_EQ(0, std::memcmp(&otherMode, &t, sizeof t));
}

TEST(MdlMirroredSkeleton, NormalModeReflectsAboutThePairReference) {
    BoneTransform a = MakeBoneTransform(1, 0, 0);
    a.scale = {2, 2, 2, 2};
    BoneTransform b = MakeBoneTransform(-1, 0, 0);
    BoneTransform t = MakeBoneTransform(3, 1, 0);
    t.scale = {4, 4, 4, 4};
    BoneTransform out = MdlMirroredSkeleton::MirrorTransform(t, a, b, 14, 0);
    // A⁻¹ has translation -(1, 0, 0) / 2; D = T ∘ A⁻¹ has (3, 1, 0) + (-0.5, 0, 0) (offsets are
    // not scaled); x flips to (-2.5, 1, 0); D ∘ B adds (-1, 0, 0); scale 4 / 2 × 1.
    ExpectVector(out.translation, -3.5f, 1, 0);
    ExpectVector(out.scale, 2, 2, 2);
    // Additive mode carries an identity delta to the identity (unit reference scales).
    BoneTransform none = MdlMirroredSkeleton::MirrorTransform(BoneTransform::Identity(), MakeBoneTransform(1, 0, 0), b, 14, 1);
    ExpectVector(none.translation, 0, 0, 0);
    ExpectVector(none.scale, 1, 1, 1);
}

TEST_F(MirrorFixture, PairsExchangePosesAndWeightsAndOnlyWeightedBonesAreReflected) {
    // Flags 0: only the exchange.
    BoneTransform pose[3] = {MakeBoneTransform(0, 5, 0), MakeBoneTransform(2, 0, 0), MakeBoneTransform(-7, 0, 0)};
    float weights[3] = {1, 1, 0};
    mirrored->MirrorPose(pose, weights, 0);
    EXPECT_FLOAT_EQ(pose[1].translation.x, -7);
    EXPECT_FLOAT_EQ(pose[2].translation.x, 2);
    EXPECT_EQ(weights[1], 0.0f);
    EXPECT_EQ(weights[2], 1.0f);

    // Flags 14 on R: its sample (2, 0, 0) from L is reflected about L's reference onto R's.
    mirrored->m_entries[2].signFlags = 14;
    mirrored->m_entries[1].signFlags = 14;
    // MirrorPose works in place, so the second round needs fresh arrays.
    BoneTransform again[3] = {MakeBoneTransform(0, 5, 0), MakeBoneTransform(2, 0, 0), MakeBoneTransform(-7, 0, 0)};
    float w2[3] = {1, 1, 0};
    mirrored->MirrorPose(again, w2, 0);
    // L's sample lies 1 past L's reference, 2 - 1; flipped to -1 and put on R's reference of -1 it
    // gives -2.
    ExpectVector(again[2].translation, -2, 0, 0);
    // A reflection would give 7: -7 lies -6 from R's reference, flips to 6 and lands on L's
    // reference of 1.
    ExpectVector(again[1].translation, -7, 0, 0);  // weight 0 after the exchange: untouched
    ExpectVector(again[0].translation, 0, 5, 0);  // flags 0
}

TEST_F(MirrorFixture, SetBoneFlagsFindsBonesByName) {
    // The lower-case name finds R, so case does not matter, and the answer is the bone index. An
    // unknown name answers a negative number.
    EXPECT_EQ(mirrored->SetBoneFlags(u"r", 21), 2);
    EXPECT_EQ(mirrored->m_entries[2].signFlags, 21);
    EXPECT_LT(mirrored->SetBoneFlags(u"Tail", 14), 0);
}

TEST_F(MirrorFixture, MirroredAnimationWrapsSamplersAndMirrorsTheirAnswers) {
    ScriptedSkeletalAnimation* animation = new (heap) ScriptedSkeletalAnimation();
    animation->pose = {MakeBoneTransform(0, 0, 0), MakeBoneTransform(2, 0, 0), MakeBoneTransform(-3, 0, 0)};
    animation->weights = {1, 1, 1};
    animation->motionDelta = MakeBoneTransform(1, 2, 3);
    animation->markers = {MakeBoneTransform(4, 5, 6)};
    // Different flags on the master bone and the object show which of the two each answer uses:
    // the motion delta flips x, the marker flips y.
    mirrored->m_entries[0].signFlags = 14;
    mirrored->m_objectSignFlags = 21;
    MdlMirroredSkeletalAnimation* wrapper = new (heap) MdlMirroredSkeletalAnimation(heap, animation, mirrored);
    wrapper->AddRef();

    MdlAnimationSampler* sampler = wrapper->CreateSampler(nullptr, nullptr, 0);
    ASSERT_NE(sampler, nullptr);
    EXPECT_EQ(animation->lastSkeleton, skeleton);  // the mirrored skeleton's own, not the argument
    EXPECT_TRUE(sampler->IsMirrored());
    MdlAnimationSampler* plain = animation->CreateSampler(skeleton, nullptr, 0);
    EXPECT_FALSE(plain->IsMirrored());
    animation->DestroySampler(plain);

    BoneTransform pose[3];
    float weights[3] = {};
    ASSERT_TRUE(sampler->SamplePose(pose, weights, nullptr, false));
    EXPECT_FLOAT_EQ(pose[1].translation.x, -3);
    EXPECT_FLOAT_EQ(pose[2].translation.x, 2);
    BoneTransform delta;
    float weight = 0;
    ASSERT_TRUE(sampler->GetMotionDelta(0.5f, &delta, &weight, nullptr));
    ExpectVector(delta.translation, -1, 2, 3);  // the master bone's flags 14
    BoneTransform marker;
    ASSERT_TRUE(sampler->GetMarkerTransform(0, &marker, false));
    ExpectVector(marker.translation, 4, -5, 6);  // the object flags 21
    // Only one marker is scripted, so index 1 is refused through the wrapper too.
    EXPECT_FALSE(sampler->GetMarkerTransform(1, &marker, false));
    sampler->SetTime(0.5f);
    EXPECT_EQ(animation->calls.back(), "SetTime 0.500000");

    // Samplers go back through the animation that made them. The wrapper's sampler holds an inner
    // one, so destroying it also counts on the wrapped animation.
    wrapper->DestroySampler(sampler);
    EXPECT_EQ(animation->destroyedSamplers, 2);  // the plain one and the inner one

    animation->failCreate = true;
    EXPECT_EQ(wrapper->CreateSampler(skeleton, nullptr, 0), nullptr);
    // Setting even the same mirrored skeleton again unbinds the wrapped animation.
    wrapper->SetMirrorSkeleton(mirrored);
    EXPECT_EQ(animation->calls.back(), "Unbind");
    wrapper->Unref();
}

TEST(MdlSkeletalAnimationContainerList, AsksContainersInOrderAndOwnsThem) {
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    MdlSkeleton* skeleton = MakeTestSkeleton({u"Root"}, {-1});
    bool firstGone = false, secondGone = false;
    ScriptedAnimationContainer* first = new (heap) ScriptedAnimationContainer(heap);
    ScriptedAnimationContainer* second = new (heap) ScriptedAnimationContainer(heap);
    first->destroyedFlag = &firstGone;
    second->destroyedFlag = &secondGone;
    ScriptedSkeletalAnimation* a = new (heap) ScriptedSkeletalAnimation();
    ScriptedSkeletalAnimation* b = new (heap) ScriptedSkeletalAnimation();
    ScriptedSkeletalAnimation* c = new (heap) ScriptedSkeletalAnimation();
    first->Add(10, a);
    second->Add(10, b);
    second->Add(20, c);
    {
        MdlSkeletalAnimationContainerList list(heap);
        EXPECT_TRUE(list.AddContainer(first));
        EXPECT_TRUE(list.AddContainer(second));
        // A container already in the list is accepted but not added twice: the count is 1 + 2 = 3,
        // not 4.
        EXPECT_TRUE(list.AddContainer(first));
        EXPECT_EQ(list.GetAnimationCount(), 3);
        // Both containers know id 10, and the one added first answers.
        EXPECT_EQ(list.GetAnimation(10, skeleton), a);
        EXPECT_EQ(list.GetAnimation(20, skeleton), c);
        EXPECT_EQ(list.GetAnimation(30, skeleton), nullptr);
        // Indices run through the containers in order, so id 10 appears twice; index 3 is past the
        // end and answers -1.
        const zk_int32 ids[] = {10, 10, 20, -1};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(list.GetAnimationId(i), ids[i]);
        EXPECT_EQ(list.GetAnimationId(-1), -1);
        list.ReleaseAnimations(skeleton);
        EXPECT_EQ(first->releaseCalls + second->releaseCalls, 2);
        EXPECT_EQ(list.GetDefaultBinding(), nullptr);

        MdlMirroredSkeleton* mirrored = new (heap) MdlMirroredSkeleton(heap);
        mirrored->AddRef();
        ASSERT_TRUE(mirrored->Init(skeleton));
        MdlSkeletalAnimation* mirroredAnimation = list.GetMirroredAnimation(20, mirrored);
        ASSERT_NE(mirroredAnimation, nullptr);
        mirroredAnimation->AddRef();
        EXPECT_EQ(static_cast<MdlMirroredSkeletalAnimation*>(mirroredAnimation)->GetWrapped(), c);
        EXPECT_EQ(list.GetMirroredAnimation(30, mirrored), nullptr);
        // The wrapper was made over c and mirrored, so it is released before both; c goes with its
        // container when the list ends.
        mirroredAnimation->Unref();
        mirrored->Unref();
    }
    EXPECT_TRUE(firstGone);
    EXPECT_TRUE(secondGone);
    skeleton->Unref();
}
