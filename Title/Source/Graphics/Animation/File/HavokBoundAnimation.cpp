/*
 * Ties a kit skeleton and binding to a model skeleton and plays the pair through a sampler. Bind
 * takes the references and acquires a bone map; ReleaseModel gives back the model side early, and
 * the destructor gives back the rest. A sampler references its animation for its whole life,
 * because its sampling state works on the animation's skeleton and binding. LoadAnimationContainer
 * is the loading step shared by the containers.
 */
#include "Title/Source/Graphics/Animation/File/HavokBoundAnimation.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Platform/Havok/hkPackfile.h"
#include "Platform/Havok/hkaAnimatedSkeleton.h"
#include "Platform/Havok/hkaAnimation.h"
#include "Title/Source/Graphics/Animation/File/HavokAnimationSampling.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/SkeletonBoneMapping.h"

// ---- animation

HavokBoundAnimation::HavokBoundAnimation(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_modelSkeleton(nullptr), m_skeleton(nullptr), m_binding(nullptr), m_mapper(nullptr) {}

HavokBoundAnimation::~HavokBoundAnimation() {
    ReleaseModel();
    if (m_skeleton != nullptr) m_skeleton->removeReference();
    if (m_binding != nullptr) m_binding->removeReference();
}

// Frees through m_allocator, so the animation must have been allocated from the same allocator
// that was passed to its constructor.
void HavokBoundAnimation::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

bool HavokBoundAnimation::Bind(MdlSkeleton* modelSkeleton, hkaSkeleton* skeleton, hkaAnimationBinding* binding, const char* name) {
    if (modelSkeleton == nullptr || skeleton == nullptr || binding == nullptr) return false;
    // The new reference is taken before the old one is dropped, so binding the same model skeleton
    // again cannot destroy it in between.
    modelSkeleton->AddRef();
    if (m_modelSkeleton != nullptr) m_modelSkeleton->Unref();
    m_modelSkeleton = modelSkeleton;
    m_skeleton = skeleton;
    m_binding = binding;
    // The actor name is the kit skeleton's bone prefix; names are plain ASCII, so widening suffices.
    zk_wchar prefix[HavokBoundAnimation::kMaxPrefixLength + 1];
    const zk_wchar* prefixArgument = nullptr;
    if (name != nullptr) {
        zk_size_t length = 0;
        // Stops at kMaxPrefixLength, which leaves the buffer's last element for the terminator.
        for (; name[length] != 0 && length < HavokBoundAnimation::kMaxPrefixLength; ++length)
            prefix[length] = static_cast<zk_wchar>(static_cast<unsigned char>(name[length]));
        prefix[length] = 0;
        prefixArgument = prefix;
    }
    SkeletonBoneMapCache* cache = GetSkeletonMapperCache();
    m_mapper = cache != nullptr ? cache->AcquireBoneMap(modelSkeleton, skeleton, prefixArgument) : nullptr;
    // Taken even when no mapper was found: the destructor releases skeleton and binding whenever
    // they are set, so a failed Bind still balances.
    skeleton->addReference();
    binding->addReference();
    return m_mapper != nullptr;
}

// The pointers are cleared, so the destructor's call after an earlier release does nothing more.
// The kit skeleton and binding stay held.
void HavokBoundAnimation::ReleaseModel() {
    if (m_mapper != nullptr) m_mapper->Release();
    m_mapper = nullptr;
    if (m_modelSkeleton != nullptr) m_modelSkeleton->Unref();
    m_modelSkeleton = nullptr;
}

void HavokBoundAnimation::DestroySampler(MdlAnimationSampler* sampler) {
    if (sampler == nullptr) return;
    // The cast to void* yields the start of the complete object, whatever base the pointer names,
    // and the allocator is looked up from that address.
    ZKKR::DeleteObject(sampler, ZKKR::GetAllocatorOf(dynamic_cast<void*>(sampler)));
}

zk_float32 HavokBoundAnimation::GetDuration() {
    return m_binding != nullptr && m_binding->m_animation != nullptr ? m_binding->m_animation->getDuration() : 0.0f;
}

// The outputs are cleared first and filled only on success, so after a failure callers find null
// and have nothing to free. On success they own both: unload the contents first, then free the
// block, because the contents were loaded in place inside it.
hkaAnimationContainer* HavokBoundAnimation::LoadAnimationContainer(ZKKR::ZKAllocator* allocator, const void* bytes, zk_uint32 size,
                                                                   hkPackfileContents** contents, void** block, zk_uint32* blockSize) {
    *contents = nullptr;
    *block = nullptr;
    *blockSize = 0;
    zk_uint32 needed = hkPackfileGetLoadedSize(bytes, size);
    if (needed == 0) return nullptr;
    void* place = allocator->AllocateAligned(needed, 16);
    if (place == nullptr) return nullptr;
    hkPackfileContents* loaded = hkPackfileLoadInPlace(place, needed, bytes, size);
    hkaAnimationContainer* container = loaded != nullptr ? loaded->getAnimationContainer() : nullptr;
    if (container == nullptr) {
        hkPackfileUnload(loaded);
        allocator->Free(place);
        return nullptr;
    }
    *contents = loaded;
    *block = place;
    *blockSize = needed;
    return container;
}

// ---- sampler

HavokBoundSampler::HavokBoundSampler(HavokBoundAnimation* animation, zk_int32 argument)
    : MdlAnimationSampler(animation), m_argument(argument), m_sampling(nullptr) {
    animation->AddRef();
    // The memory comes from the calling thread's kit allocator, and the destructor frees to the
    // calling thread's as well, so a sampler should be destroyed on the thread that made it.
    void* place = hkThreadAllocator::get().blockAlloc(sizeof(HavokAnimationSampling));
    if (place == nullptr) ZK_PANIC("HavokBoundSampler: out of kit memory");
    m_sampling = new (place) HavokAnimationSampling(animation->GetSkeleton(), animation->GetBinding());
}

HavokBoundSampler::~HavokBoundSampler() {
    // Placement new calls for an explicit destructor call before the block is returned. The
    // animation is released last, since dropping it may release the skeleton and binding that the
    // sampling state uses.
    m_sampling->~HavokAnimationSampling();
    hkThreadAllocator::get().blockFree(m_sampling);
    m_animation->Unref();
}

void HavokBoundSampler::SetTime(zk_float32 seconds) { m_sampling->SetTime(seconds); }

void HavokBoundSampler::Advance(zk_float32 seconds) { m_sampling->Advance(seconds); }

bool HavokBoundSampler::GetMotionDelta(zk_float32 seconds, BoneTransform* out, zk_float32* weight, const MdlBoneWeightMask*) {
    m_sampling->GetMotionDelta(seconds, out);
    // The motion counts in full: the mask is ignored and the weight is a constant 1.
    if (weight != nullptr) *weight = 1.0f;
    return true;
}

bool HavokBoundSampler::GetFloatTracks(zk_float32* values, zk_int32 maximumCount) { return m_sampling->GetFloatSlots(values, maximumCount); }

zk_int32 HavokBoundSampler::GetFloatTrackCount() { return m_sampling->GetFloatSlotCount(); }

zk_float32 HavokBoundSampler::GetDuration() { return m_sampling->GetDuration(); }

zk_int32 HavokBoundSampler::GetTrackCount() { return m_sampling->GetTrackCount(); }
