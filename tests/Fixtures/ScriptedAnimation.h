// A scripted animation for tests of the mixer, the controls and the mirroring wrappers: its
// samplers answer whatever pose, weights, motion delta and markers the test set on the
// animation, and record every call they get. Also a builder of small skeletons from names and
// parent links.
#pragma once

#include <string>
#include <vector>

#include "Title/Source/Graphics/Animation/Playback/MdlAnimationSampler.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimation.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimationContainer.h"

class MdlSkeleton;

// Created with new (heap); freed to the heap that owns it when its last reference goes.
class ScriptedSkeletalAnimation : public MdlSkeletalAnimation {
public:
    // What every sampler of this animation answers.
    std::vector<BoneTransform> pose;
    std::vector<zk_float32> weights;  // written where the caller passes a weights array
    bool samplePoseResult = true;
    BoneTransform motionDelta = BoneTransform::Identity();
    zk_float32 motionWeight = 1.0f;
    bool motionResult = true;
    std::vector<BoneTransform> markers;
    zk_float32 duration = 1.0f;
    bool failCreate = false;

    // What the samplers saw, in order ("SetTime 0.5", "Advance 0.25", "SamplePose flag=1",
    // "GetMotionDelta 0.5", "Unbind").
    std::vector<std::string> calls;
    int createdSamplers = 0;
    int destroyedSamplers = 0;
    zk_int32 lastMode = -1;
    const MdlSkeleton* lastSkeleton = nullptr;
    bool* destroyedFlag = nullptr;  // set to true by the destructor when not null

    ~ScriptedSkeletalAnimation() override;
    void DeleteSelf() override;
    MdlAnimationSampler* CreateSampler(MdlSkeleton* skeleton, ZKKR::ZKAllocator* allocator, zk_int32 mode) override;
    void DestroySampler(MdlAnimationSampler* sampler) override;
    zk_float32 GetDuration() override { return duration; }
    void Unbind() override { calls.push_back("Unbind"); }
};

class ScriptedAnimationSampler : public MdlAnimationSampler {
public:
    explicit ScriptedAnimationSampler(ScriptedSkeletalAnimation* animation) : MdlAnimationSampler(animation), m_script(animation) {}
    void SetTime(zk_float32 seconds) override;
    void Advance(zk_float32 seconds) override;
    bool SamplePose(BoneTransform* pose, zk_float32* weights, const MdlBoneWeightMask* mask, bool flag) override;
    bool GetMotionDelta(zk_float32 seconds, BoneTransform* out, zk_float32* weight, const MdlBoneWeightMask* mask) override;
    bool GetMarkerTransform(zk_int32 marker, BoneTransform* out, bool relativeToMaster) override;
    zk_float32 GetDuration() override { return m_script->duration; }
    zk_int32 GetTrackCount() override { return static_cast<zk_int32>(m_script->pose.size()); }

private:
    ScriptedSkeletalAnimation* m_script;
};

// Answers the animations it was given by id (index = position); counts releases.
class ScriptedAnimationContainer : public MdlSkeletalAnimationContainer {
public:
    explicit ScriptedAnimationContainer(ZKKR::ZKAllocator* allocator) : MdlSkeletalAnimationContainer(allocator) {}
    ~ScriptedAnimationContainer() override;
    struct Entry {
        zk_int32 id;
        MdlSkeletalAnimation* animation;  // counted by the container
    };
    std::vector<Entry> entries;
    int releaseCalls = 0;
    bool* destroyedFlag = nullptr;

    void Add(zk_int32 id, MdlSkeletalAnimation* animation);
    MdlSkeletalAnimation* GetAnimation(zk_int32 animationId, MdlSkeleton* skeleton) override;
    zk_int32 GetAnimationCount() override { return static_cast<zk_int32>(entries.size()); }
    zk_int32 GetAnimationId(zk_int32 index) override;
    void ReleaseAnimations(MdlSkeleton*) override { ++releaseCalls; }
};

// A transform with the given translation and rotation and unit scale.
BoneTransform MakeBoneTransform(zk_float32 tx, zk_float32 ty, zk_float32 tz, zk_float32 qx = 0.0f, zk_float32 qy = 0.0f,
                                zk_float32 qz = 0.0f, zk_float32 qw = 1.0f);

// A skeleton (reference count 1, on the default heap) with these bone names and parents; first
// child and next sibling links are derived from the parents; every reference transform is
// reference (identity when empty) or reference[i]. Null when the build fails.
MdlSkeleton* MakeTestSkeleton(const std::vector<std::u16string>& names, const std::vector<zk_int16>& parents,
                              const std::vector<BoneTransform>& reference = {});
