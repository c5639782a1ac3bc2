/*
 * Checks how a mixer blends the animation controls added to it into one pose and one motion delta,
 * and how a control keeps its time. Build makes a skeleton and a mixer, and Add wraps a scripted
 * animation in a control and hands it to the mixer. The tests then write control or mixer fields
 * directly and read the result through Sample or SampleMotionDelta. The scripted animation logs
 * the calls it receives, so a test can also check what reached the sampler.
 */
#include <gtest/gtest.h>

#include "Title/Graphics/Animation/AnimationTestSupport.h"

#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimatedSkeleton.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"

namespace MdlAnimatedSkeletonTestSupport {

// A mixer over a skeleton of n bones whose reference pose is translation (1, 0, 0) everywhere;
// controls play scripted animations.
struct MixFixture : ::testing::Test {
    explicit MixFixture(int bones = 2) { Build(bones); }
    ~MixFixture() override { Clear(); }

    void Build(int bones) {
        Clear();
        std::vector<std::u16string> names(bones, u"b");
        names[0] = u"Root";
        std::vector<zk_int16> parents(bones, 0);
        parents[0] = -1;
        skeleton = MakeTestSkeleton(names, parents, std::vector<BoneTransform>(bones, MakeBoneTransform(1, 0, 0)));
        mixer = new (heap) MdlAnimatedSkeleton(heap, skeleton);
        mixer->AddRef();
    }
    // Gives back the fixture's references and nulls the pointers, so a second call does nothing.
    // Build relies on this, since its first call finds nothing built yet.
    void Clear() {
        for (MdlDefaultAnimationControl* control : controls) control->Unref();
        controls.clear();
        if (mixer != nullptr) mixer->Unref();
        if (skeleton != nullptr) skeleton->Unref();
        mixer = nullptr;
        skeleton = nullptr;
    }

    // A control (added to the mixer) whose animation samples pose with weights (1 per bone
    // when empty).
    MdlDefaultAnimationControl* Add(std::vector<BoneTransform> pose, float weight, zk_uint8 mode = kMdlBlendNormal,
                                    std::vector<float> weights = {}) {
        ScriptedSkeletalAnimation* animation = new (heap) ScriptedSkeletalAnimation();
        // One weight per pose entry, so an empty pose leaves the weights empty too; the tests of
        // time and motion add controls that way.
        if (weights.empty()) weights.assign(pose.size(), 1.0f);
        animation->pose = pose;
        animation->weights = weights;
        // The animation gets no AddRef here: the control takes it over and releases it with its
        // own last reference.
        MdlDefaultAnimationControl* control = new (heap) MdlDefaultAnimationControl(heap, skeleton, animation, mode);
        control->AddRef();
        control->m_weight = weight;
        controls.push_back(control);
        mixer->AddControl(control);
        return control;
    }
    ScriptedSkeletalAnimation* Script(MdlDefaultAnimationControl* control) {
        return static_cast<ScriptedSkeletalAnimation*>(control->GetAnimation());
    }
    std::vector<BoneTransform> Sample() {
        std::vector<BoneTransform> pose(skeleton->m_boneCount);
        EXPECT_TRUE(mixer->SamplePose(pose.data()));
        return pose;
    }

    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    MdlSkeleton* skeleton = nullptr;
    MdlAnimatedSkeleton* mixer = nullptr;
    std::vector<MdlDefaultAnimationControl*> controls;
};

}  // namespace MdlAnimatedSkeletonTestSupport

using AnimationTestSupport::ExpectQuat;
using AnimationTestSupport::ExpectVector;
using namespace MdlAnimatedSkeletonTestSupport;

// A lone normal control is divided by its own weight, so 0.5 does not pull it toward the
// reference. A halfway blend with (1, 0, 0) would give (2, -1, 3.5) instead of (3, -2, 7).
TEST_F(MixFixture, OneNormalControlAtHalfWeightGivesTheSampledPose) {
    BoneTransform sample = MakeBoneTransform(3, -2, 7, 0.6f, 0, 0, 0.8f);
    sample.scale = {2, 3, 4, 4};
    Add({sample, sample}, 0.5f);
    std::vector<BoneTransform> pose = Sample();
    for (const BoneTransform& bone : pose) {
        ExpectVector(bone.translation, 3, -2, 7);
        EXPECT_EQ(bone.translation.w, 1.0f);
        ExpectVector(bone.scale, 2, 3, 4);
        // The same rotation; the first sample enters the empty accumulator negated.
        ExpectQuat(bone.rotation, {-0.6f, 0, 0, -0.8f});
    }
}

TEST_F(MixFixture, BonesBelowTheWeightThresholdShowTheReferencePose) {
    struct Case {
        float weight;
        float expectedX;
    };
    // The limit itself counts as covered: 0.009 falls back to the reference x of 1, while 0.01
    // already yields the full sampled 5.
    for (Case c : {Case{0.009f, 1.0f}, Case{0.01f, 5.0f}}) {
        SCOPED_TRACE(c.weight);
        Build(2);
        Add({MakeBoneTransform(5, 0, 0), MakeBoneTransform(5, 0, 0)}, c.weight);
        EXPECT_NEAR(Sample()[1].translation.x, c.expectedX, 1e-5f);
    }
    // A bone the sample did not cover (weight 0) shows the reference too.
    Build(2);
    Add({MakeBoneTransform(5, 0, 0), MakeBoneTransform(5, 0, 0)}, 1.0f, kMdlBlendNormal, {1.0f, 0.0f});
    std::vector<BoneTransform> pose = Sample();
    EXPECT_FLOAT_EQ(pose[0].translation.x, 5.0f);
    EXPECT_FLOAT_EQ(pose[1].translation.x, 1.0f);
}

// q and -q are the same rotation, yet summed as they stand they cancel to zero. The blend has to
// bring the second sample to the sign of the accumulated one, which is negative because the first
// sample goes in negated.
TEST_F(MixFixture, OppositeQuaternionsBlendToTheSameRotationStoredNegated) {
    const Vector4 q = {0, 0.6f, 0, 0.8f};
    Add({MakeBoneTransform(0, 0, 0, q.x, q.y, q.z, q.w), MakeBoneTransform(0, 0, 0)}, 1.0f);
    Add({MakeBoneTransform(0, 0, 0, -q.x, -q.y, -q.z, -q.w), MakeBoneTransform(0, 0, 0)}, 1.0f);
    ExpectQuat(Sample()[0].rotation, {-q.x, -q.y, -q.z, -q.w});
}

// The order of adding must not matter between the two modes: the normal blend comes first, and the
// additive offset is then applied in the frame it gives. The other way round, the offset would
// stay on x as (0.5, 0, 0).
TEST_F(MixFixture, AdditiveControlListedFirstIsAppliedAfterTheNormalResult) {
    const float h = std::sqrt(0.5f);
    Add({MakeBoneTransform(1, 0, 0), MakeBoneTransform(1, 0, 0)}, 0.5f, kMdlBlendAdditive);
    Add({MakeBoneTransform(0, 0, 0, 0, 0, h, h), MakeBoneTransform(0, 0, 0, 0, 0, h, h)}, 1.0f);
    std::vector<BoneTransform> pose = Sample();
    // The additive offset (1, 0, 0) × 0.5 turned by the normal result's 90 degrees about z.
    ExpectVector(pose[0].translation, 0, 0.5f, 0);
    ExpectQuat(pose[0].rotation, {0, 0, -h, -h});
    ExpectVector(pose[0].scale, 1, 1, 1);
}

TEST_F(MixFixture, RootMotionModes) {
    MdlDefaultAnimationControl* control = Add({MakeBoneTransform(1, 2, 3), MakeBoneTransform(4, 5, 6)}, 1.0f);
    // Mode 1 keeps only the height of the root: x and z go to 0, and so does w. The child bone
    // keeps its sampled translation.
    mixer->m_rootMotionMode = 1;
    std::vector<BoneTransform> pose = Sample();
    ExpectVector(pose[0].translation, 0, 2, 0);
    EXPECT_EQ(pose[0].translation.w, 0.0f);
    ExpectVector(pose[1].translation, 4, 5, 6);
    mixer->m_rootMotionMode = 2;
    pose = Sample();
    ExpectVector(pose[0].translation, 1, 2, 3);
    EXPECT_EQ(Script(control)->calls.back(), "SamplePose flag=1");
}

// With blend style 1 the control's additive mode does not turn the sample into an offset. The pose
// moves a quarter of the way from the reference x of 1 to 5, 1 + 0.25 × 4 = 2; an offset of 0.25 ×
// 5 would give 2.25.
TEST_F(MixFixture, SequentialBlendMovesFromTheReferencePose) {
    mixer->m_blendStyle = 1;
    Add({MakeBoneTransform(5, 0, 0), MakeBoneTransform(5, 0, 0)}, 0.25f, kMdlBlendAdditive);
    ExpectVector(Sample()[1].translation, 2, 0, 0);
}

TEST_F(MixFixture, LargeSkeletonsSampleThroughTheScratchHeap) {
    Build(60);
    Add(std::vector<BoneTransform>(60, MakeBoneTransform(0, 9, 0)), 1.0f);
    std::vector<BoneTransform> pose = Sample();
    ExpectVector(pose[59].translation, 0, 9, 0);
}

TEST_F(MixFixture, MotionDeltaComposesTheNormalBlendWithTheAdditiveOne) {
    const float h = std::sqrt(0.5f);
    MdlDefaultAnimationControl* normal = Add({}, 1.0f);
    Script(normal)->motionDelta = MakeBoneTransform(1, 0, 0, 0, h, 0, h);
    // Speed scales the time asked for, 0.5 s × 2 = 1, while the motion scale multiplies only the
    // translation, (1, 0, 0) to (3, 0, 0); the turn stays at 90 degrees.
    normal->m_speed = 2.0f;
    normal->m_motionScale = 3.0f;
    MdlDefaultAnimationControl* additive = Add({}, 1.0f, kMdlBlendAdditive);
    Script(additive)->motionDelta = MakeBoneTransform(0, 0, 2);
    BoneTransform out;
    mixer->SampleMotionDelta(0.5f, &out);
    EXPECT_EQ(Script(normal)->calls.back(), "GetMotionDelta 1.000000");
    // (3, 0, 0) + (0, 0, 2) turned 90 degrees about y.
    ExpectVector(out.translation, 5, 0, 0);
    ExpectVector(out.scale, 1, 1, 1);

    normal->m_speed = 0.0f;
    additive->m_motionEnabled = 0;
    mixer->SampleMotionDelta(0.5f, &out);
    ExpectVector(out.translation, 0, 0, 0);
    ExpectQuat(out.rotation, {0, 0, 0, 1});
}

TEST_F(MixFixture, LoopingControlWrapsWithinThePlayRange) {
    MdlDefaultAnimationControl* control = Add({}, 1.0f);
    ScriptedSkeletalAnimation* script = Script(control);
    control->m_loop = 1;
    control->m_playRangeStart = 0.2f;
    control->m_playRangeEndTrim = 0.2f;  // range [0.2, 0.8]
    control->m_speed = 2.0f;
    control->m_localTime = 0.7f;
    // The range is 0.6 s long, so one wrap takes 1.7 only to 1.1, still beyond 0.8. The time then
    // goes to the range start, and one wrap is counted. The sampler gets SetTime, not Advance.
    control->Update(0.5f);  // 1.7: more than one range past the end
    EXPECT_FLOAT_EQ(control->m_localTime, 0.2f);
    EXPECT_EQ(control->m_forwardWrapCount, 1);
    EXPECT_EQ(script->calls.back(), "SetTime 0.200000");
    control->m_localTime = 0.7f;
    control->Update(0.1f);  // 0.9 wraps to 0.3
    EXPECT_NEAR(control->m_localTime, 0.3f, 1e-6f);

    control->m_speed = -1.0f;
    control->m_localTime = 0.3f;
    control->Update(0.2f);  // 0.1 wraps back to 0.7
    EXPECT_NEAR(control->m_localTime, 0.7f, 1e-6f);
    EXPECT_EQ(control->m_backwardWrapCount, 1);

    control->m_loop = 0;
    control->m_speed = 1.0f;
    control->Update(0.5f);  // no wrap: the sampler is advanced past the end
    EXPECT_NEAR(control->m_localTime, 1.2f, 1e-6f);
    EXPECT_EQ(script->calls.back(), "Advance 0.500000");
    // Elapsed time adds up the raw steps, 0.5 + 0.1 + 0.2 + 0.5, without speed, direction or
    // wrapping.
    EXPECT_NEAR(control->m_elapsedTotal, 1.3f, 1e-6f);
}

TEST_F(MixFixture, SetTimeClampsToTheDurationNotThePlayRange) {
    MdlDefaultAnimationControl* control = Add({}, 1.0f);
    Script(control)->duration = 2.0f;
    ASSERT_TRUE(control->SetAnimation(control->GetAnimation()));
    control->m_playRangeStart = 0.5f;
    control->m_playRangeEndTrim = 0.5f;
    // The play range is [0.5, 1.5], yet 0.1 and 1.9 are kept; only times outside [0, 2] are
    // clamped.
    const float cases[][2] = {{-1.0f, 0.0f}, {0.1f, 0.1f}, {1.9f, 1.9f}, {5.0f, 2.0f}};
    for (const auto& c : cases) {
        control->SetTime(c[0]);
        EXPECT_FLOAT_EQ(control->m_localTime, c[1]);
    }
}

TEST_F(MixFixture, ControlWithoutSamplerAnswersNothingAndReleasesItsAnimation) {
    bool destroyed = false;
    ScriptedSkeletalAnimation* animation = new (heap) ScriptedSkeletalAnimation();
    animation->destroyedFlag = &destroyed;
    // Set before the control exists, because its constructor already asks the animation for a
    // sampler, as lastMode and lastSkeleton show.
    animation->failCreate = true;
    MdlDefaultAnimationControl* control = new (heap) MdlDefaultAnimationControl(heap, skeleton, animation, 1);
    control->AddRef();
    EXPECT_EQ(animation->lastMode, 1);
    EXPECT_EQ(animation->lastSkeleton, skeleton);
    BoneTransform out;
    float weight = 1.0f;
    EXPECT_FALSE(control->SamplePose(&out, &weight, false));
    EXPECT_FALSE(control->GetMotionDelta(1.0f, &out, &weight));
    EXPECT_EQ(control->GetSamplerDuration(), 0.0f);
    control->Update(1.0f);
    EXPECT_EQ(control->m_elapsedTotal, 0.0f);

    animation->failCreate = false;
    // The same animation is set again while the control holds the only reference to it, so the
    // swap must not let go of the old one before it has taken the new one.
    EXPECT_TRUE(control->SetAnimation(animation));
    EXPECT_EQ(control->GetSamplerDuration(), 1.0f);
    control->Unref();
    EXPECT_TRUE(destroyed);
}

TEST_F(MixFixture, AddingAControlTwiceKeepsOneAndRemovingReleasesIt) {
    MdlDefaultAnimationControl* control = Add({}, 1.0f);
    mixer->AddControl(control);
    EXPECT_EQ(mixer->GetControlCount(), 1u);
    // One reference from the fixture and one from the mixer; the second AddControl takes none.
    EXPECT_EQ(control->GetRefCount(), 2);
    mixer->StepControls(0.25f);
    EXPECT_EQ(Script(control)->calls.back(), "Advance 0.250000");
    mixer->RemoveControl(control);
    EXPECT_EQ(mixer->GetControlCount(), 0u);
    EXPECT_EQ(control->GetRefCount(), 1);
}
