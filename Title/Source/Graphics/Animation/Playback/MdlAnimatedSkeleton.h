// The mixer: steps its controls and blends their poses and root-motion deltas into one.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"

namespace ZKKR {
class ZKAllocator;
}
class MdlAnimationControl;
class MdlSkeleton;

// Blend style 0: normal controls are averaged by weight (rotations sign-aligned), bones with less
// than the threshold of weight show the reference pose, then additive controls are applied on
// top; any other style moves each bone from the reference pose toward every control in turn.
// Scratch poses come from the calling thread's temporary heap up to 50 bones and from heap 14
// above, so sampling costs one scratch pose and no shared-heap traffic for small skeletons.
class MdlAnimatedSkeleton : public ZKUT::ZKReferenceCountObject {
public:
    // Scratch from the temporary heap up to this many bones.
    static constexpr zk_uint32 kTemporaryHeapBoneLimit = 50;
    // The heap that holds larger scratch poses ("TempHeap").
    static constexpr zk_int32 kScratchHeapId = 14;

    MdlAnimatedSkeleton(ZKKR::ZKAllocator* allocator, MdlSkeleton* skeleton);
    ~MdlAnimatedSkeleton() override;
    void DeleteSelf() override;

    // Ignored when already present; takes a reference.
    void AddControl(MdlAnimationControl* control);
    void RemoveControl(MdlAnimationControl* control);
    void RemoveAllControls();
    void StepControls(zk_float32 elapsedSeconds);
    // One transform per skeleton bone. False (pose untouched) when scratch memory cannot be had.
    bool SamplePose(BoneTransform* pose);
    // Blend style 0 only; otherwise out is left untouched.
    void SampleMotionDelta(zk_float32 elapsedSeconds, BoneTransform* out);

    MdlSkeleton* GetSkeleton() const { return m_skeleton; }
    zk_uint32 GetControlCount() const { return static_cast<zk_uint32>(m_controls.size()); }
    MdlAnimationControl* GetControl(zk_uint32 index) const { return m_controls[index]; }

    ZKKR::ZKAllocator* m_allocator;
    MdlSkeleton* m_skeleton;  // counted
    ZKUT::PODVector<MdlAnimationControl*> m_controls;  // counted, in the order added
    zk_float32 m_referencePoseThreshold;  // 0.01
    zk_int16 m_masterBoneIndex;
    zk_uint8 m_blendStyle;       // 0
    zk_uint8 m_rootMotionMode;   // 0; 1 keeps the root's height only; 2 samples with the flag set

private:
    void BlendWeighted(BoneTransform* pose, BoneTransform* scratch, zk_float32* weights);
    void BlendSequential(BoneTransform* pose, BoneTransform* scratch, zk_float32* weights);
};
