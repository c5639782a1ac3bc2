// The animations of a part model that carries its own (a bow string, a moving weapon), and the
// whole-body animation of a model shown in a preview: two base animations (ids 10 and 20, one
// of them weighted in) and up to two extra ones played over them, sampled into the model's pose.
//
// Contract: main thread only. A model without animations gets no controller (Setup fails).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"

namespace ZKKR {
class ZKAllocator;
}
class MdlAnimatedSkeleton;
class MdlDefaultAnimationControl;
class MdlSkeletalAnimationContainer;
class ModelCtrl;

class ChrAsmPartAnimCtrl {
public:
    static constexpr zk_int32 kControlCount = 4;
    static constexpr zk_int32 kBaseAnimations[2] = {10, 20};

    // The controls live on the allocator (null: the default heap).
    explicit ChrAsmPartAnimCtrl(ZKKR::ZKAllocator* allocator = nullptr);
    ~ChrAsmPartAnimCtrl();
    ChrAsmPartAnimCtrl(const ChrAsmPartAnimCtrl&) = delete;
    ChrAsmPartAnimCtrl& operator=(const ChrAsmPartAnimCtrl&) = delete;

    // The animations a model plays: the resident data's when they report any, else the model's
    // own (an application model's); null when neither does.
    static MdlSkeletalAnimationContainer* FindSource(ModelCtrl* model, MdlSkeletalAnimationContainer* resident);
    // False without animations or a skeleton. Adds the two base animations (looping, from their
    // end), base 0 weighted in.
    bool Setup(ModelCtrl* model, MdlSkeletalAnimationContainer* source, bool mirror);
    // Into a free control slot; the mirrored animation when the controller's mirror and the flag
    // differ. False without a source, a free slot or the animation.
    bool AddAnim(zk_int32 index, zk_int32 animationId, bool loop, zk_float32 start, bool mirrorFlag);
    // Into extra slot 2, else 3 (nothing when both are busy); the base animations weigh 0 while
    // an extra one plays.
    void Play(zk_int32 animationId, bool loop, zk_float32 start, bool mirrorFlag);
    // The extra animations of the id (-1: both; another id: the first match); when none is left
    // the selected base plays again from its start and the pose takes it at once.
    void Stop(zk_int32 animationId);
    // Every control of the id (-1: all).
    void SetPosition(zk_float32 position, zk_int32 animationId);
    void SetRate(zk_float32 rate, zk_int32 animationId);
    // Base 0 or 1, while no extra animation plays and both bases exist.
    void SelectBase(zk_int32 base);
    // The animations advance and the model's pose takes their result.
    void Update(zk_float32 frameTime);
    void Release();

    zk_int32 GetAnimationId(zk_int32 index) const {
        return index >= 0 && index < kControlCount ? m_ids[index] : -1;
    }
    MdlDefaultAnimationControl* GetControl(zk_int32 index) const {
        return index >= 0 && index < kControlCount ? m_controls[index] : nullptr;
    }
    bool IsExtraActive() const { return m_extraActive; }
    zk_int32 GetSelectedBase() const { return m_selectedBase; }

private:
    void RemoveControl(zk_int32 index);
    void ApplyPose();

    ZKKR::ZKAllocator* m_allocator;
    ModelCtrl* m_model = nullptr;
    MdlSkeletalAnimationContainer* m_source = nullptr;
    MdlAnimatedSkeleton* m_skeleton = nullptr;
    MdlDefaultAnimationControl* m_controls[kControlCount] = {};
    zk_int32 m_ids[kControlCount] = {-1, -1, -1, -1};
    bool m_mirror = false;
    bool m_extraActive = false;
    zk_int32 m_selectedBase = 0;
    std::vector<BoneTransform> m_scratch;
};
