/*
 * Drives the animations of one model through four control slots on a single animated skeleton:
 * slots 0 and 1 hold the base animations, 2 and 3 the extra ones laid over them. Setup binds
 * model, source and skeleton and fills the base slots; the other methods do nothing useful before
 * it succeeds. Weights decide which slot shows, so playing an extra animation or changing the base
 * moves weights between 0 and 1. Update then steps the skeleton, and ApplyPose copies the sampled
 * bones into the model's pose. Release undoes Setup and can be called repeatedly.
 */
#include "Title/Source/Game/Character/Model/Asm/ChrAsmPartAnimCtrl.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimatedSkeleton.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationControl.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimation.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"

namespace ChrAsmPartAnimCtrlDetail {
bool HasAnimations(MdlSkeletalAnimationContainer* source) {
    return source != nullptr && source->GetAnimationCount() > 0;
}
}  // namespace ChrAsmPartAnimCtrlDetail

ChrAsmPartAnimCtrl::ChrAsmPartAnimCtrl(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap()) {}

ChrAsmPartAnimCtrl::~ChrAsmPartAnimCtrl() { Release(); }

MdlSkeletalAnimationContainer* ChrAsmPartAnimCtrl::FindSource(ModelCtrl* model,
                                                              MdlSkeletalAnimationContainer* resident) {
    using ChrAsmPartAnimCtrlDetail::HasAnimations;
    // An empty resident container counts as none, so the search goes on to the model's own data.
    // The cast gives null for a null model or one of another type, and that null is carried down
    // to the result.
    if (HasAnimations(resident)) return resident;
    auto* app = dynamic_cast<AppFlverModelCtrl*>(model);
    AppFlverModelData* data = app != nullptr ? app->GetModelData() : nullptr;
    MdlSkeletalAnimationContainer* own = data != nullptr ? data->GetAnimations() : nullptr;
    return HasAnimations(own) ? own : nullptr;
}

bool ChrAsmPartAnimCtrl::Setup(ModelCtrl* model, MdlSkeletalAnimationContainer* source, bool mirror) {
    Release();
    MdlSkeleton* skeleton = model != nullptr ? model->GetPose().GetSkeleton() : nullptr;
    if (!ChrAsmPartAnimCtrlDetail::HasAnimations(source) || skeleton == nullptr) return false;
    // Source and model are kept as plain pointers without a reference taken here, so both must
    // outlive their use up to Release. AddAnim needs them and the skeleton set first.
    m_source = source;
    m_model = model;
    m_skeleton = new (m_allocator) MdlAnimatedSkeleton(m_allocator, skeleton);
    if (m_skeleton == nullptr) {
        Release();
        return false;
    }
    m_skeleton->AddRef();
    // Must be set before the AddAnim calls below, which compare it with their flag to pick the
    // plain or the mirrored animation.
    m_mirror = mirror;
    AddAnim(0, kBaseAnimations[0], true, 1.0f, false);
    AddAnim(1, kBaseAnimations[1], true, 1.0f, false);
    // A base animation the source lacks leaves its slot null, and Setup still succeeds; hence the
    // checks here and in the other methods.
    if (m_controls[0] != nullptr) m_controls[0]->m_weight = 1.0f;
    if (m_controls[1] != nullptr) m_controls[1]->m_weight = 0.0f;
    return true;
}

bool ChrAsmPartAnimCtrl::AddAnim(zk_int32 index, zk_int32 animationId, bool loop, zk_float32 start, bool mirrorFlag) {
    // A busy slot is refused rather than replaced; only RemoveControl frees one.
    if (index < 0 || index >= kControlCount || m_controls[index] != nullptr) return false;
    if (m_source == nullptr || m_skeleton == nullptr || m_model == nullptr) return false;
    MdlSkeleton* skeleton = m_skeleton->GetSkeleton();
    // The two mirror settings cancel out: with both true or both false the plain animation is
    // taken, with just one true the mirrored one.
    MdlSkeletalAnimation* animation = m_mirror != mirrorFlag
                                          ? m_source->GetMirroredAnimation(animationId, m_model->GetMirroredSkeleton())
                                          : m_source->GetAnimation(animationId, skeleton);
    if (animation == nullptr) return false;
    // A fresh mirrored wrapper has no owner yet: this reference keeps it until the control has one.
    animation->AddRef();
    auto* control = new (m_allocator) MdlDefaultAnimationControl(m_allocator, skeleton, animation, kMdlBlendNormal);
    animation->Unref();
    if (control == nullptr) return false;
    control->AddRef();
    // Without a sampler there is no duration to work with. The slot is written only at the end, so
    // a failure leaves it free.
    if (control->GetSampler() == nullptr) {
        control->Unref();
        return false;
    }
    control->m_loop = loop ? 1 : 0;
    const zk_float32 duration = control->GetSamplerDuration();
    // The start is a fraction of the duration, capped at the end: for a duration of 2, a start of
    // 0.5 gives time 1 and a start of 3 gives 2.
    control->SetTime(std::min(start * duration, duration));
    m_skeleton->AddControl(control);
    m_controls[index] = control;
    m_ids[index] = animationId;
    return true;
}

void ChrAsmPartAnimCtrl::Play(zk_int32 animationId, bool loop, zk_float32 start, bool mirrorFlag) {
    const zk_int32 slot = m_controls[2] == nullptr ? 2 : m_controls[3] == nullptr ? 3 : -1;
    if (slot < 0 || !AddAnim(slot, animationId, loop, start, mirrorFlag)) return;
    // Reached only after the control was added, so a failed Play leaves the base animation
    // showing. The slot stays taken until Stop or Release, even when the animation does not loop.
    m_extraActive = true;
    for (zk_int32 base = 0; base < 2; ++base)
        if (m_controls[base] != nullptr) m_controls[base]->m_weight = 0.0f;
}

void ChrAsmPartAnimCtrl::RemoveControl(zk_int32 index) {
    MdlDefaultAnimationControl* control = m_controls[index];
    if (control == nullptr) return;
    // The skeleton lets go of the control before this class drops its own reference, so it is not
    // left holding a control that may be gone.
    if (m_skeleton != nullptr) m_skeleton->RemoveControl(control);
    control->Unref();
    m_controls[index] = nullptr;
    m_ids[index] = -1;
}

void ChrAsmPartAnimCtrl::Stop(zk_int32 animationId) {
    // Remembered so that a Stop with no extra animation running does not restart the base.
    const bool had = m_controls[2] != nullptr || m_controls[3] != nullptr;
    for (zk_int32 slot = 2; slot < kControlCount; ++slot) {
        if (m_controls[slot] == nullptr || (animationId >= 0 && m_ids[slot] != animationId)) continue;
        RemoveControl(slot);
        if (animationId >= 0) break;
    }
    if (!had || m_controls[2] != nullptr || m_controls[3] != nullptr) return;
    m_extraActive = false;
    if (MdlDefaultAnimationControl* base = m_controls[m_selectedBase]) {
        base->m_weight = 1.0f;
        base->SetTime(0.0f);
    }
    // A step of zero time lets the new weight and time take effect without advancing anything, so
    // the pose is right before the next Update.
    if (m_skeleton != nullptr) m_skeleton->StepControls(0.0f);
    ApplyPose();
}

void ChrAsmPartAnimCtrl::SetPosition(zk_float32 position, zk_int32 animationId) {
    // The position is a fraction of each control's own duration: 0.5 sets time 1 in an animation
    // of length 2 and time 2 in one of length 4.
    for (zk_int32 i = 0; i < kControlCount; ++i)
        if (m_controls[i] != nullptr && (animationId < 0 || m_ids[i] == animationId))
            m_controls[i]->SetTime(position * m_controls[i]->GetSamplerDuration());
}

void ChrAsmPartAnimCtrl::SetRate(zk_float32 rate, zk_int32 animationId) {
    for (zk_int32 i = 0; i < kControlCount; ++i)
        if (m_controls[i] != nullptr && (animationId < 0 || m_ids[i] == animationId)) m_controls[i]->m_speed = rate;
}

void ChrAsmPartAnimCtrl::SelectBase(zk_int32 base) {
    // Choosing the base already selected does not restart it. During an extra animation the bases
    // must stay at weight 0, and Stop later raises the selected one.
    if ((base != 0 && base != 1) || base == m_selectedBase || m_extraActive) return;
    if (m_controls[0] == nullptr || m_controls[1] == nullptr) return;
    m_controls[base]->m_weight = 1.0f;
    m_controls[base]->SetTime(0.0f);
    m_controls[1 - base]->m_weight = 0.0f;
    m_selectedBase = base;
}

void ChrAsmPartAnimCtrl::Update(zk_float32 frameTime) {
    if (m_skeleton == nullptr) return;
    if (!m_extraActive && m_controls[0] == nullptr && m_controls[1] == nullptr) return;
    m_skeleton->StepControls(frameTime);
    ApplyPose();
}

void ChrAsmPartAnimCtrl::ApplyPose() {
    if (m_skeleton == nullptr || m_model == nullptr) return;
    ModelBonePose& pose = m_model->GetPose();
    const zk_uint32 count = m_skeleton->GetSkeleton() != nullptr ? m_skeleton->GetSkeleton()->m_boneCount : 0;
    // Bones are matched by index alone, so a pose with another bone count is left untouched.
    if (count == 0 || pose.GetBoneCount() != count) return;
    // The buffer is a member so that its memory is reused from frame to frame; each sampling
    // starts from identity transforms.
    m_scratch.assign(count, BoneTransform::Identity());
    if (!m_skeleton->SamplePose(m_scratch.data())) return;
    for (zk_uint32 bone = 0; bone < count; ++bone) pose.SetLocal(static_cast<zk_int32>(bone), m_scratch[bone]);
}

void ChrAsmPartAnimCtrl::Release() {
    // The controls go first because RemoveControl still needs the skeleton to detach them.
    for (zk_int32 i = 0; i < kControlCount; ++i) RemoveControl(i);
    if (m_skeleton != nullptr) m_skeleton->Unref();
    m_skeleton = nullptr;
    m_source = nullptr;
    m_model = nullptr;
    m_extraActive = false;
    m_selectedBase = 0;
}
