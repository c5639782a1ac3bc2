// One Ap2 animation bound to one skeleton by object name, and the sampler that plays it into a
// bone pose, takes root motion from the "Master" object and reports the four adjust markers.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Graphics/Animation/File/Ap2TodAnim.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationSampler.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimation.h"

class AnimFileInfo;
class MdlMirroredSkeleton;

// Holds a user of the animation and a reference to the skeleton; its bone map (one bone index per
// object, -1 for objects without a bone) lives on its allocator. Created with new (allocator) and
// freed to that allocator when its last reference goes. The file holding the animation must
// outlive it.
class AniFileAnimationAdapter : public MdlSkeletalAnimation {
public:
    AniFileAnimationAdapter(ZKKR::ZKAllocator* allocator, AnimFileInfo* info, MdlSkeleton* skeleton);
    ~AniFileAnimationAdapter() override;
    void DeleteSelf() override;

    // False when the bone map could not be allocated; such an adapter makes no samplers.
    bool IsValid() const { return m_boneMap != nullptr || m_objectCount == 0; }
    // A new sampler over the adapter's skeleton (the argument is not used) on allocator (null: the
    // adapter's), or null.
    MdlAnimationSampler* CreateSampler(MdlSkeleton* skeleton, ZKKR::ZKAllocator* allocator, zk_int32 mode) override;
    // Destroys a sampler made by CreateSampler or CreateMirroredSampler.
    void DestroySampler(MdlAnimationSampler* sampler) override;
    // (end frame − start frame) × 0.033333335 s.
    zk_float32 GetDuration() override;
    // CreateSampler wrapped in a mirroring sampler for the mirrored skeleton.
    MdlAnimationSampler* CreateMirroredSampler(MdlMirroredSkeleton* mirroredSkeleton, ZKKR::ZKAllocator* allocator, zk_int32 mode);

    void SetRootCorrection(const Vector4& q) { m_rootCorrection = q; }
    const Vector4& GetRootCorrection() const { return m_rootCorrection; }
    AnimFileInfo* GetInfo() const { return m_info; }
    MdlSkeleton* GetSkeleton() const { return m_skeleton; }
    zk_uint32 GetObjectCount() const { return m_objectCount; }
    // The bone of an object, -1 for none.
    zk_int32 GetBoneOfObject(zk_uint32 object) const { return object < m_objectCount ? m_boneMap[object] : -1; }
    zk_int32 GetMasterObject() const { return m_masterObject; }

private:
    ZKKR::ZKAllocator* m_allocator;
    AnimFileInfo* m_info;
    MdlSkeleton* m_skeleton;  // counted
    Vector4 m_rootCorrection;
    zk_int16* m_boneMap;
    zk_uint32 m_objectCount;
    zk_int32 m_masterObject;
};

// One cursor per object; samples are written in the skeleton's bone order. Mode 0 applies the root
// correction to parentless bones; mode 1 (additive) gives each bone relative to its first frame.
// Sampling costs O(objects); the cursors and the additive base live on the sampler's allocator.
class AniFileAnimationSampler : public MdlAnimationSampler {
public:
    AniFileAnimationSampler(AniFileAnimationAdapter* adapter, ZKKR::ZKAllocator* allocator, zk_int32 mode);
    ~AniFileAnimationSampler() override;

    // False when its storage could not be had; the adapter then destroys it.
    bool IsValid() const;
    // Seeks every cursor to t × 30 frames.
    void SetTime(zk_float32 seconds) override;
    // Advances every cursor by dt × 30 frames; they stop at the end frame.
    void Advance(zk_float32 seconds) override;
    bool SamplePose(BoneTransform* pose, zk_float32* weights, const MdlBoneWeightMask* mask, bool extract) override;
    // The master object's movement over the next dt seconds, reduced to a turn about the vertical
    // axis; the identity without a master object.
    bool GetMotionDelta(zk_float32 seconds, BoneTransform* out, zk_float32* weight, const MdlBoneWeightMask* mask) override;
    // Marker 0 to 3 ("adjust_marker00" to "adjust_marker03"); false for any other or a missing one.
    bool GetMarkerTransform(zk_int32 marker, BoneTransform* out, bool relativeToMaster) override;
    zk_float32 GetDuration() override { return m_duration; }
    zk_int32 GetTrackCount() override { return static_cast<zk_int32>(m_objectCount); }

    zk_float32 GetTime() const { return m_time; }
    zk_int32 GetMode() const { return m_mode; }

private:
    // The object's full transform at its cursor's time (forced); false without a key track.
    bool SampleObject(const Ap2TodAnim& cursor, BoneTransform* out) const;
    void ApplyRootCorrection(BoneTransform* t) const;

    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_mode;
    Vector4 m_rootCorrection;
    AnimFileInfo* m_info;  // a user
    zk_float32 m_time;
    zk_float32 m_duration;
    Ap2TodAnim* m_cursors;
    zk_uint32 m_objectCount;
    const AniFileAnimationAdapter* m_adapter;
    BoneTransform* m_additiveBase;  // mode 1: per bone
    MdlSkeleton* m_skeleton;        // counted
    zk_int32 m_masterObject;
    zk_int32 m_markers[4];
    zk_uint8 m_forceSample;
    zk_uint8 m_loop;
};
