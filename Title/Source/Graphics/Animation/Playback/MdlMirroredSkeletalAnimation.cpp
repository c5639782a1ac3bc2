/*
 * Plays an animation mirrored by letting the wrapped animation do the sampling and reflecting what
 * it wrote. CreateSampler has the wrapped animation make an inner sampler for the mirrored
 * skeleton's own skeleton and puts a wrapper around it. Time, duration and track count pass
 * straight through that wrapper, while poses, motion deltas and markers are mirrored after the
 * inner call succeeds. Both classes count their reference to the mirrored skeleton, but the
 * wrapper's pointer to the inner sampler is uncounted, so the pair must be taken apart by
 * DestroySampler.
 */
#include "Title/Source/Graphics/Animation/Playback/MdlMirroredSkeletalAnimation.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlMirroredSkeleton.h"

MdlMirroredSkeletalAnimation::MdlMirroredSkeletalAnimation(ZKKR::ZKAllocator* allocator, MdlSkeletalAnimation* wrapped,
                                                           MdlMirroredSkeleton* mirroredSkeleton)
    : m_allocator(allocator), m_wrapped(wrapped), m_mirroredSkeleton(mirroredSkeleton) {
    if (m_wrapped != nullptr) m_wrapped->AddRef();
    if (m_mirroredSkeleton != nullptr) m_mirroredSkeleton->AddRef();
}

MdlMirroredSkeletalAnimation::~MdlMirroredSkeletalAnimation() {
    if (m_wrapped != nullptr) m_wrapped->Unref();
    if (m_mirroredSkeleton != nullptr) m_mirroredSkeleton->Unref();
}

void MdlMirroredSkeletalAnimation::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

MdlAnimationSampler* MdlMirroredSkeletalAnimation::CreateSampler(MdlSkeleton*, ZKKR::ZKAllocator* allocator, zk_int32 mode) {
    if (m_wrapped == nullptr || m_mirroredSkeleton == nullptr) return nullptr;
    // The allocator is passed on as it came, so null leaves the choice to the wrapped animation,
    // while the wrapper falls back to m_allocator. The two samplers may therefore live on
    // different heaps.
    MdlAnimationSampler* inner = m_wrapped->CreateSampler(m_mirroredSkeleton->GetSkeleton(), allocator, mode);
    if (inner == nullptr) return nullptr;
    ZKKR::ZKAllocator* heap = allocator != nullptr ? allocator : m_allocator;
    MdlAnimationSampler* wrapper = new (heap) MdlMirroredAnimationSampler(inner, m_mirroredSkeleton, mode);
    // Nothing else points to the inner sampler yet, so it has to go back here or it would leak.
    if (wrapper == nullptr) m_wrapped->DestroySampler(inner);
    return wrapper;
}

void MdlMirroredSkeletalAnimation::DestroySampler(MdlAnimationSampler* sampler) {
    if (sampler == nullptr) return;
    // The cast is unchecked: the sampler must come from this class's CreateSampler.
    MdlMirroredAnimationSampler* wrapper = static_cast<MdlMirroredAnimationSampler*>(sampler);
    // Read before the wrapper is freed, because the wrapper holds the pointer to the inner
    // sampler.
    MdlAnimationSampler* inner = wrapper->GetInner();
    ZKKR::DeleteObject(wrapper, ZKKR::GetAllocatorOf(wrapper));
    // m_wrapped is set only in the constructor, so the inner sampler returns to the animation that
    // made it.
    if (m_wrapped != nullptr) m_wrapped->DestroySampler(inner);
}

zk_float32 MdlMirroredSkeletalAnimation::GetDuration() { return m_wrapped != nullptr ? m_wrapped->GetDuration() : 0.0f; }

void MdlMirroredSkeletalAnimation::Unbind() {}

void MdlMirroredSkeletalAnimation::SetMirrorSkeleton(MdlMirroredSkeleton* mirroredSkeleton) {
    if (m_wrapped != nullptr) m_wrapped->Unbind();
    // The new reference is taken before the old one is dropped, so passing the current skeleton
    // again cannot destroy it in between. Samplers already made hold their own reference and keep
    // mirroring with the older skeleton.
    if (mirroredSkeleton != nullptr) mirroredSkeleton->AddRef();
    if (m_mirroredSkeleton != nullptr) m_mirroredSkeleton->Unref();
    m_mirroredSkeleton = mirroredSkeleton;
}

// The inner sampler must not be null, as it is asked for its animation before the body runs;
// CreateSampler checks this first.
MdlMirroredAnimationSampler::MdlMirroredAnimationSampler(MdlAnimationSampler* inner, MdlMirroredSkeleton* mirroredSkeleton,
                                                         zk_int32 mode)
    : MdlAnimationSampler(inner->GetAnimation()), m_inner(inner), m_mirroredSkeleton(mirroredSkeleton), m_mode(mode) {
    if (m_mirroredSkeleton != nullptr) m_mirroredSkeleton->AddRef();
}

MdlMirroredAnimationSampler::~MdlMirroredAnimationSampler() {
    if (m_mirroredSkeleton != nullptr) m_mirroredSkeleton->Unref();
}

ZKRF::ZKRuntimeClass* MdlMirroredAnimationSampler::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MdlMirroredAnimationSampler>();
}

void MdlMirroredAnimationSampler::SetTime(zk_float32 seconds) { m_inner->SetTime(seconds); }

void MdlMirroredAnimationSampler::Advance(zk_float32 seconds) { m_inner->Advance(seconds); }

bool MdlMirroredAnimationSampler::SamplePose(BoneTransform* pose, zk_float32* weights, const MdlBoneWeightMask* mask, bool flag) {
    // The mask goes to the inner sampler alone, so its entries refer to bones as they are before
    // paired bones are exchanged.
    if (!m_inner->SamplePose(pose, weights, mask, flag)) return false;
    if (m_mirroredSkeleton != nullptr) m_mirroredSkeleton->MirrorPose(pose, weights, m_mode);
    return true;
}

bool MdlMirroredAnimationSampler::GetMotionDelta(zk_float32 seconds, BoneTransform* out, zk_float32* weight,
                                                 const MdlBoneWeightMask* mask) {
    if (!m_inner->GetMotionDelta(seconds, out, weight, mask)) return false;
    if (m_mirroredSkeleton != nullptr) *out = m_mirroredSkeleton->MirrorMotionDelta(*out, m_mode);
    return true;
}

bool MdlMirroredAnimationSampler::GetMarkerTransform(zk_int32 marker, BoneTransform* out, bool relativeToMaster) {
    if (!m_inner->GetMarkerTransform(marker, out, relativeToMaster)) return false;
    // Unlike poses and motion deltas, a marker is mirrored the same way whatever m_mode is.
    if (m_mirroredSkeleton != nullptr) *out = m_mirroredSkeleton->MirrorMarker(*out);
    return true;
}

bool MdlMirroredAnimationSampler::GetFloatTracks(zk_float32*, zk_int32) { return false; }

zk_int32 MdlMirroredAnimationSampler::GetFloatTrackCount() { return 0; }

zk_float32 MdlMirroredAnimationSampler::GetDuration() { return m_inner->GetDuration(); }

zk_int32 MdlMirroredAnimationSampler::GetTrackCount() { return m_inner->GetTrackCount(); }

bool MdlMirroredAnimationSampler::IsMirrored() const { return true; }
