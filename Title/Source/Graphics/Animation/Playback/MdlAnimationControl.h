// What the mixer plays: a weighted, normal or additive source of poses and motion deltas.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKRF {
class ZKRuntimeClass;
}
class MdlSkeleton;

// Blend modes of a control.
enum MdlBlendMode : zk_uint8 {
    kMdlBlendNormal = 0,
    kMdlBlendAdditive = 1,
};

// The base answers nothing (false, 0). Created on an allocator with new (allocator) and freed to
// it when its last reference goes. Holds a reference to its skeleton.
class MdlAnimationControl : public ZKUT::ZKReferenceCountObject {
public:
    MdlAnimationControl(ZKKR::ZKAllocator* allocator, MdlSkeleton* skeleton, zk_uint8 blendMode);
    void DeleteSelf() override;
    ~MdlAnimationControl() override;
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    // Moves the control's time on by elapsed seconds.
    virtual void Update(zk_float32 elapsedSeconds);
    // pose: one transform per skeleton bone; weights: one float per bone, written for the bones
    // the sample covers.
    virtual bool SamplePose(BoneTransform* pose, zk_float32* weights, bool flag);
    virtual bool GetMotionDelta(zk_float32 elapsedSeconds, BoneTransform* out, zk_float32* weight);
    virtual bool GetMarkerTransform(zk_int32 marker, BoneTransform* out, bool relativeToMaster);
    virtual bool GetFloatTracks(zk_float32* values, zk_int32 count);
    virtual zk_int32 GetFloatTrackCount();

    ZKKR::ZKAllocator* m_allocator;
    zk_float32 m_weight;     // 1 at construction
    zk_uint32 m_userWord;    // cleared at construction; free for the owning player's use
    MdlSkeleton* m_skeleton;  // counted
    zk_uint8 m_blendMode;    // MdlBlendMode
};
