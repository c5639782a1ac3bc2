/*
 * Mixes the poses of a list of weighted controls into one pose, and their root-motion deltas into
 * one transform. SamplePose obtains scratch memory, clears the weights and passes both to
 * BlendWeighted or BlendSequential, depending on the blend style. While normal controls are being
 * averaged, a transform's translation w holds the weight summed so far, and DivideByWeight turns
 * the sums back into a usable transform. The list holds a reference on each control, and its order
 * matters wherever layers are applied one after another.
 */
#include "Title/Source/Graphics/Animation/Playback/MdlAnimatedSkeleton.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationControl.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"

// The header spells the heap id as a plain number, so this stops the build if the two ever differ.
static_assert(MdlAnimatedSkeleton::kScratchHeapId == kAppHeapTemp, "large scratch poses live on the application's TempHeap");

namespace MdlAnimatedSkeletonDetail {

using namespace BoneTransformMath;

// acc += ±f × sample, the sign chosen so the sample joins the accumulator's hemisphere (a zero
// accumulator takes the sample negated).
void AccumulateRotation(Vector4& accumulator, const Vector4& sample, zk_float32 f) {
    // q and -q are the same rotation, so adding samples of opposite sign unaligned would make them
    // cancel instead of average.
    zk_float32 s = Dot4(accumulator, sample) > 0.0f ? f : -f;
    accumulator.x += sample.x * s;
    accumulator.y += sample.y * s;
    accumulator.z += sample.z * s;
    accumulator.w += sample.w * s;
}

// acc += f × sample lane by lane (rotation sign-aligned), with the weight summed in the
// translation's w.
void AccumulateWeighted(BoneTransform& acc, const BoneTransform& sample, zk_float32 f) {
    acc.translation.x += sample.translation.x * f;
    acc.translation.y += sample.translation.y * f;
    acc.translation.z += sample.translation.z * f;
    // The sample's own translation w is ignored, because this lane counts weight.
    acc.translation.w += f;
    AccumulateRotation(acc.rotation, sample.rotation, f);
    acc.scale.x += sample.scale.x * f;
    acc.scale.y += sample.scale.y * f;
    acc.scale.z += sample.scale.z * f;
    acc.scale.w += sample.scale.w * f;
}

// An accumulated transform divided by its summed weight: translation w 1, rotation normalised.
void DivideByWeight(BoneTransform& acc) {
    // The summed weight must not be zero; both callers test it first. Example: x of 2 at weight
    // 0.5 and x of 8 at 0.25 sum to 3 with w 0.75, which gives 4.
    zk_float32 inv = 1.0f / acc.translation.w;
    acc.translation = {acc.translation.x * inv, acc.translation.y * inv, acc.translation.z * inv, 1.0f};
    acc.scale = {acc.scale.x * inv, acc.scale.y * inv, acc.scale.z * inv, acc.scale.w * inv};
    acc.rotation = QuatNormalizeOrIdentity(acc.rotation);
}

// normalise((1 − f) × identity ± f × q), the sign taken from q's w (positive adds).
Vector4 AdditiveRotation(const Vector4& q, zk_float32 f) {
    // Aligning q with the identity, whose w is 1, makes the blend take the shorter arc. A factor
    // of 0 gives the identity and a factor of 1 gives q itself, up to sign.
    zk_float32 s = q.w > 0.0f ? f : -f;
    Vector4 blended = {q.x * s, q.y * s, q.z * s, (1.0f - f) + q.w * s};
    return QuatNormalizeOrIdentity(blended);
}

// Applies an additive layer to one transform with factor f.
void ApplyAdditive(BoneTransform& target, const BoneTransform& sample, zk_float32 f) {
    // The offset is read in the bone's own frame, so it is turned by the target's rotation before
    // that rotation is changed below.
    Vector4 scaled = {sample.translation.x * f, sample.translation.y * f, sample.translation.z * f, 0.0f};
    Vector4 moved = Rotate(target.rotation, scaled);
    target.translation.x += moved.x;
    target.translation.y += moved.y;
    target.translation.z += moved.z;
    target.rotation = QuatMultiply(target.rotation, AdditiveRotation(sample.rotation, f));
    // Scale is blended as a multiplier around 1: a sample of 1.5 at factor 0.5 multiplies by 1.25,
    // and a sample of 1 changes nothing.
    target.scale.x *= 1.0f + (sample.scale.x - 1.0f) * f;
    target.scale.y *= 1.0f + (sample.scale.y - 1.0f) * f;
    target.scale.z *= 1.0f + (sample.scale.z - 1.0f) * f;
    target.scale.w *= 1.0f + (sample.scale.w - 1.0f) * f;
}

}  // namespace MdlAnimatedSkeletonDetail

MdlAnimatedSkeleton::MdlAnimatedSkeleton(ZKKR::ZKAllocator* allocator, MdlSkeleton* skeleton)
    : m_allocator(allocator),
      m_skeleton(skeleton),
      m_controls(allocator),
      m_referencePoseThreshold(0.01f),
      m_masterBoneIndex(skeleton != nullptr ? skeleton->m_masterBoneIndex : -1),
      m_blendStyle(0),
      m_rootMotionMode(0) {
    if (m_skeleton != nullptr) m_skeleton->AddRef();
}

MdlAnimatedSkeleton::~MdlAnimatedSkeleton() {
    // Gives back the list's references while the array still exists; Destroy then frees only its
    // storage.
    RemoveAllControls();
    m_controls.Destroy();
    if (m_skeleton != nullptr) m_skeleton->Unref();
}

void MdlAnimatedSkeleton::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

void MdlAnimatedSkeleton::AddControl(MdlAnimationControl* control) {
    if (control == nullptr) return;
    // Keeping each control in the list once means it is stepped and blended once per pass, and
    // that one Unref on removal balances the AddRef.
    for (MdlAnimationControl* present : m_controls)
        if (present == control) return;
    m_controls.push_back(control);
    control->AddRef();
}

void MdlAnimatedSkeleton::RemoveControl(MdlAnimationControl* control) {
    for (MdlAnimationControl** it = m_controls.begin(); it != m_controls.end(); ++it) {
        if (*it != control) continue;
        // Taken out of the list before Unref, which may destroy the control. The erase also
        // disturbs the iterator, so the loop must end here.
        m_controls.erase(it);
        control->Unref();
        return;
    }
}

void MdlAnimatedSkeleton::RemoveAllControls() {
    // Released from a copy of the pointers' positions one by one, so a control's destruction never
    // sees a half-emptied array.
    while (!m_controls.empty()) {
        MdlAnimationControl* control = m_controls.back();
        m_controls.pop_back();
        control->Unref();
    }
}

void MdlAnimatedSkeleton::StepControls(zk_float32 elapsedSeconds) {
    for (zk_size_t i = 0; i < m_controls.size(); ++i) m_controls[i]->Update(elapsedSeconds);
}

bool MdlAnimatedSkeleton::SamplePose(BoneTransform* pose) {
    zk_uint32 count = m_skeleton != nullptr ? m_skeleton->m_boneCount : 0;
    // Without a skeleton or bones there is nothing to write, and this counts as success.
    if (count == 0) return true;
    // One block serves both arrays. The transforms come first so that they get the 16-byte
    // alignment, and the weights follow.
    zk_size_t poseBytes = sizeof(BoneTransform) * count;
    zk_size_t bytes = poseBytes + sizeof(zk_float32) * count;
    bool temporary = count <= kTemporaryHeapBoneLimit;
    void* mark = nullptr;
    ZKKR::ZKAllocator* heap = nullptr;
    void* block = nullptr;
    if (temporary) {
        // The mark must be taken before the allocation, since rewinding to it is what releases the
        // block. Every later exit on this path has to rewind.
        mark = ZKKR::TemporaryHeapGetMark();
        block = ZKKR::TemporaryHeapAllocateAligned(bytes, 16);
    } else {
        heap = ZKKR::FindHeapById(kScratchHeapId);
        block = heap->AllocateAligned(bytes, 16);
    }
    if (block == nullptr) {
        if (temporary) ZKKR::TemporaryHeapRewind(mark);
        return false;
    }
    BoneTransform* scratch = static_cast<BoneTransform*>(block);
    zk_float32* weights = reinterpret_cast<zk_float32*>(static_cast<zk_uint8*>(block) + poseBytes);
    // The blend functions ignore what a control's SamplePose returns and look only at the weights,
    // so a control that writes nothing must leave zeros behind.
    std::memset(weights, 0, sizeof(zk_float32) * count);
    if (m_blendStyle == 0)
        BlendWeighted(pose, scratch, weights);
    else
        BlendSequential(pose, scratch, weights);
    if (m_rootMotionMode == 1) {
        zk_uint32 root = m_skeleton->m_rootBoneIndex;
        // Drops the root's horizontal movement and keeps its height. The index is checked against
        // the bone count before it is used.
        if (root < count) pose[root].translation = {0.0f, pose[root].translation.y, 0.0f, 0.0f};
    }
    if (temporary)
        ZKKR::TemporaryHeapRewind(mark);
    else
        heap->Free(block);
    return true;
}

void MdlAnimatedSkeleton::BlendWeighted(BoneTransform* pose, BoneTransform* scratch, zk_float32* weights) {
    using namespace MdlAnimatedSkeletonDetail;
    zk_uint32 count = m_skeleton->m_boneCount;
    const BoneTransform* reference = m_skeleton->m_referencePose;
    // Zeroes the sums, including the weight total in translation w.
    std::memset(static_cast<void*>(pose), 0, sizeof(BoneTransform) * count);
    bool flag = m_rootMotionMode == 2;
    zk_int32 lastOther = -1;
    zk_int32 controlCount = static_cast<zk_int32>(m_controls.size());
    for (zk_int32 i = 0; i < controlCount; ++i) {
        MdlAnimationControl* control = m_controls[i];
        if (control->m_blendMode != kMdlBlendNormal) {
            // Other modes wait for the second pass, because they need the finished average.
            // Remembering the last one bounds that pass, and -1 skips it altogether.
            lastOther = i;
            continue;
        }
        if (!(control->m_weight > 0.0f)) continue;
        control->SamplePose(scratch, weights, flag);
        for (zk_uint32 j = 0; j < count; ++j) {
            if (!(weights[j] > 0.0f)) continue;
            AccumulateWeighted(pose[j], scratch[j], weights[j] * control->m_weight);
            // Cleared once used, so the next control starts from zero without another memset.
            weights[j] = 0.0f;
        }
    }
    for (zk_uint32 j = 0; j < count; ++j) {
        // The total decides only whether the average is shown, not how strongly. With the
        // threshold at 0.01, a lone control at weight 0.02 is divided back to its full pose, while
        // a total of 0.005 gives the reference pose. A positive threshold also keeps zero totals
        // away from the division.
        if (pose[j].translation.w >= m_referencePoseThreshold)
            DivideByWeight(pose[j]);
        else
            pose[j] = reference[j];
    }
    for (zk_int32 i = 0; i <= lastOther; ++i) {
        MdlAnimationControl* control = m_controls[i];
        // Controls that are neither normal nor additive contribute nothing in this style.
        if (control->m_blendMode != kMdlBlendAdditive || !(control->m_weight > 0.0f)) continue;
        control->SamplePose(scratch, weights, flag);
        for (zk_uint32 j = 0; j < count; ++j) {
            zk_float32 f = weights[j] * control->m_weight;
            // Cleared before the skip below, so no weight carries over to the next control.
            weights[j] = 0.0f;
            if (!(f > 0.0f)) continue;
            ApplyAdditive(pose[j], scratch[j], f);
        }
    }
}

void MdlAnimatedSkeleton::BlendSequential(BoneTransform* pose, BoneTransform* scratch, zk_float32* weights) {
    using namespace MdlAnimatedSkeletonDetail;
    zk_uint32 count = m_skeleton->m_boneCount;
    // Each control pulls the result of the previous ones toward its own pose, so later controls
    // count for more. From a reference x of 0, targets 10 and then 20 at factor 0.5 give 5 and
    // then 12.5; in reverse order they give 10. Blend modes are not consulted here.
    std::memcpy(static_cast<void*>(pose), m_skeleton->m_referencePose, sizeof(BoneTransform) * count);
    for (zk_size_t i = 0; i < m_controls.size(); ++i) {
        MdlAnimationControl* control = m_controls[i];
        if (!(control->m_weight > 0.0f)) continue;
        // The loop below leaves used weights in place, so they are cleared for each control.
        std::memset(weights, 0, sizeof(zk_float32) * count);
        control->SamplePose(scratch, weights, false);
        for (zk_uint32 j = 0; j < count; ++j) {
            zk_float32 f = weights[j] * control->m_weight;
            if (!(f > 0.0f)) continue;
            BoneTransform& bone = pose[j];
            const BoneTransform& s = scratch[j];
            bone.translation = Lerp(bone.translation, s.translation, f);
            bone.scale = Lerp(bone.scale, s.scale, f);
            Vector4 target = s.rotation;
            // Flipped into the bone's hemisphere so that the interpolation takes the shorter way
            // round.
            if (Dot4(bone.rotation, target) < 0.0f) target = {-target.x, -target.y, -target.z, -target.w};
            bone.rotation = QuatNormalizeOrIdentity(Lerp(bone.rotation, target, f));
        }
    }
}

void MdlAnimatedSkeleton::SampleMotionDelta(zk_float32 elapsedSeconds, BoneTransform* out) {
    using namespace MdlAnimatedSkeletonDetail;
    if (m_blendStyle != 0) return;
    BoneTransform normal;
    // The normal deltas are a weighted sum and start from zero, while the additive ones are
    // multiplied on and need an identity rotation and scale to start from.
    normal.translation = normal.rotation = normal.scale = {0.0f, 0.0f, 0.0f, 0.0f};
    BoneTransform additive = BoneTransform::Identity();
    additive.translation = {0.0f, 0.0f, 0.0f, 0.0f};
    for (zk_size_t i = 0; i < m_controls.size(); ++i) {
        MdlAnimationControl* control = m_controls[i];
        if (!(control->m_weight > kEpsilon)) continue;
        // Delta and weight are preset, so a control that returns true without writing them counts
        // as no motion at full weight.
        BoneTransform delta = BoneTransform::Identity();
        zk_float32 w = 1.0f;
        if (!control->GetMotionDelta(elapsedSeconds, &delta, &w)) continue;
        zk_float32 v = w * control->m_weight;
        if (!(v > kEpsilon)) continue;
        if (control->m_blendMode == kMdlBlendAdditive) {
            ApplyAdditive(additive, delta, v);
        } else {
            AccumulateWeighted(normal, delta, v);
        }
    }
    // With no normal delta there is no weight to divide by, so an identity stands in and the
    // additive motion is composed onto it.
    if (normal.translation.w > 0.0f) {
        DivideByWeight(normal);
    } else {
        normal = BoneTransform::Identity();
        normal.translation = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    *out = Compose(normal, additive);
}
