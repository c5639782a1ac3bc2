/*
 * Implements the bone mask, which turns one byte per bone into a blend weight, and the answers a
 * sampler gives when its class has no markers, float tracks or mirroring.
 */
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationSampler.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

MdlBoneWeightMask::MdlBoneWeightMask(ZKKR::ZKAllocator* allocator, zk_uint32 boneCount)
    : m_allocator(allocator), m_boneCount(0), m_weights(nullptr) {
    if (allocator == nullptr || boneCount == 0) return;
    m_weights = static_cast<zk_uint8*>(allocator->Allocate(boneCount));
    if (m_weights == nullptr) return;
    // Set only once the array exists. After a failed allocation the count stays 0, so GetWeight
    // returns 1 for every bone and never touches the null array.
    m_boneCount = boneCount;
    // A new mask lets every bone through at full weight.
    for (zk_uint32 i = 0; i < boneCount; ++i) m_weights[i] = 255;
}

MdlBoneWeightMask::~MdlBoneWeightMask() {
    if (m_weights != nullptr) m_allocator->Free(m_weights);
}

void MdlBoneWeightMask::DeleteSelf() { ZKKR::DeleteObject(this, ZKKR::GetAllocatorOf(this)); }

zk_float32 MdlBoneWeightMask::GetWeight(zk_uint32 bone) const {
    if (bone >= m_boneCount) return 1.0f;
    return static_cast<zk_float32>(m_weights[bone]) * (1.0f / 255.0f);
}

ZKRF::ZKRuntimeClass* MdlAnimationSampler::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<MdlAnimationSampler>(); }

MdlAnimationSampler::~MdlAnimationSampler() {}

bool MdlAnimationSampler::GetMarkerTransform(zk_int32, BoneTransform*, bool) { return false; }

bool MdlAnimationSampler::GetFloatTracks(zk_float32*, zk_int32) { return false; }

zk_int32 MdlAnimationSampler::GetFloatTrackCount() { return 0; }

bool MdlAnimationSampler::IsMirrored() const { return false; }
