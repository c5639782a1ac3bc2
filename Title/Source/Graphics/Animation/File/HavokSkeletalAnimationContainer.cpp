/*
 * Loads a binder of packfiles into one shared skeleton and an array of animation entries, then
 * builds an animation for an entry when it is first asked for. Load runs two passes over the
 * binder, the first for the skeleton and an entry count, the second to fill the entries. An entry
 * without a skeleton of its own is bound to the shared one, so Clear drops the animations before
 * that skeleton. Each entry caches a single animation, which ReleaseAnimations removes when its
 * model skeleton goes away.
 */
#include "Title/Source/Graphics/Animation/File/HavokSkeletalAnimationContainer.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Platform/Havok/hkPackfile.h"
#include "Platform/Havok/hkaAnimation.h"
#include "Title/Source/Graphics/Animation/File/HavokAnimationNames.h"
#include "Title/Source/Graphics/Animation/File/HavokAnimationSampling.h"
#include "Title/Source/Graphics/Animation/File/HavokSkeletalAnimationStems.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/SkeletonBoneMapping.h"

// ---- animation

MdlAnimationSampler* HavokSkeletalAnimation::CreateSampler(MdlSkeleton*, ZKKR::ZKAllocator* allocator, zk_int32 mode) {
    // The skeleton argument is unused; the sampler takes its model skeleton from the animation and
    // can be given another through SetModelSkeleton.
    if (GetSkeleton() == nullptr || GetBinding() == nullptr) return nullptr;
    ZKKR::ZKAllocator* heap = allocator != nullptr ? allocator : m_allocator;
    return new (heap) HavokAnimationSampler(this, mode);
}

// ---- sampler

HavokAnimationSampler::HavokAnimationSampler(HavokSkeletalAnimation* animation, zk_int32 argument)
    : HavokBoundSampler(animation, argument), m_boneMap(animation->GetMapper()), m_modelSkeleton(animation->GetModelSkeleton()) {
    // The sampler counts its own reference, so the model skeleton outlives a ReleaseModel on the
    // animation. The bone map is only borrowed from the animation.
    if (m_modelSkeleton != nullptr) m_modelSkeleton->AddRef();
}

HavokAnimationSampler::~HavokAnimationSampler() {
    if (m_modelSkeleton != nullptr) m_modelSkeleton->Unref();
}

ZKRF::ZKRuntimeClass* HavokAnimationSampler::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<HavokAnimationSampler>(); }

bool HavokAnimationSampler::SamplePose(BoneTransform* pose, zk_float32* weights, const MdlBoneWeightMask* mask, bool) {
    // A sampler made while the animation had no mapper picks up the current one here. With a null
    // model skeleton, the sampling step leaves pose and weights unwritten, yet the result is still
    // true.
    SkeletonBoneMap* map = m_boneMap != nullptr ? m_boneMap : static_cast<HavokSkeletalAnimation*>(m_animation)->GetMapper();
    m_sampling->SamplePose(m_modelSkeleton, map, pose, weights, mask);
    return true;
}

void HavokAnimationSampler::SetModelSkeleton(MdlSkeleton* skeleton) {
    // Referencing the new skeleton first keeps it alive when it is the one already set.
    if (skeleton != nullptr) skeleton->AddRef();
    if (m_modelSkeleton != nullptr) m_modelSkeleton->Unref();
    m_modelSkeleton = skeleton;
}

// ---- container

HavokSkeletalAnimationContainer::HavokSkeletalAnimationContainer(ZKKR::ZKAllocator* allocator)
    : MdlSkeletalAnimationContainer(allocator),
      m_skeleton(nullptr),
      m_skeletonContents(nullptr),
      m_skeletonBlock(nullptr),
      m_skeletonBlockSize(0),
      m_entries(nullptr),
      m_entryCount(0) {}

HavokSkeletalAnimationContainer::~HavokSkeletalAnimationContainer() { Clear(); }

bool HavokSkeletalAnimationContainer::Load(const void* bytes, zk_uint32 size, const zk_wchar* suffix) {
    using namespace HavokSkeletalAnimationStems;
    // Runs before the arguments are tested, so even a refused load leaves the container empty. A
    // binder that does not open counts as loaded, with no entries.
    Clear();
    if (bytes == nullptr || size == 0) return false;
    BinderMemoryReader reader(GetHeapAllocator(kAppHeapTemp));
    if (!reader.Open(bytes, size)) return true;
    const zk_uint32 files = reader.GetEntryCount();

    // First pass: the skeleton, and the number of animation files.
    zk_uint32 counted = 0;
    for (zk_uint32 i = 0; i < files; ++i) {
        Stem stem;
        if (!reader.SeekEntry(i) || !ReadHkxStem(reader, suffix, stem)) continue;
        if (stem.IsSkeleton()) {
            // The first usable skeleton wins. A skeleton file that fails to read, load or hold a
            // skeleton leaves m_skeleton null, so the next one is tried.
            if (m_skeleton != nullptr) continue;
            Memory file(kAppHeapTemp);
            if (reader.ReadEntry(file) == 0) continue;
            hkPackfileContents* contents = nullptr;
            hkaAnimationContainer* container = HavokBoundAnimation::LoadAnimationContainer(
                m_allocator, file.GetData(), static_cast<zk_uint32>(file.GetSize()), &contents, &m_skeletonBlock, &m_skeletonBlockSize);
            if (container == nullptr) continue;
            if (container->m_numSkeletons == 0) {
                // Undoes the load in full, so that the members do not keep a block without a
                // skeleton.
                hkPackfileUnload(contents);
                m_allocator->Free(m_skeletonBlock);
                m_skeletonBlock = nullptr;
                m_skeletonBlockSize = 0;
                continue;
            }
            m_skeletonContents = contents;
            m_skeleton = container->m_skeletons[0];
            hkaSkeletonUtils::lockTranslations(*m_skeleton, true);
            // Leaves the translation of bone 0 unlocked after the locking above; the count test
            // covers a skeleton without bones.
            if (m_skeleton->getNumBones() > 0) m_skeleton->setTranslationLocked(0, false);
        } else if (IsHavokAnimationName(stem.text)) {
            // An upper limit, as the name test is looser than the id parser: "a1b" is counted here
            // but dropped in the second pass.
            ++counted;
        }
    }
    // A binder with a skeleton and no animations is a valid load, and the skeleton is kept.
    if (counted == 0) return true;
    m_entries = static_cast<Entry*>(m_allocator->Allocate(sizeof(Entry) * counted));
    if (m_entries == nullptr) return true;

    // Second pass: the animations, in binder order.
    zk_uint32 filled = 0;
    for (zk_uint32 i = 0; i < files && filled < counted; ++i) {
        Stem stem;
        if (!reader.SeekEntry(i) || !ReadHkxStem(reader, suffix, stem)) continue;
        if (stem.IsSkeleton() || !IsHavokAnimationName(stem.text)) continue;
        // A name with a non-digit where the id is read has no id: left out.
        zk_int32 id = ParseHavokAnimationId(stem.text);
        if (id < 0) continue;
        Memory file(kAppHeapTemp);
        if (reader.ReadEntry(file) == 0) continue;
        if (hkPackfileCheck(file.GetData(), file.GetSize()) != hkPackfile::kOk) continue;
        // The load writes straight into the next free slot. On failure filled does not move, so
        // the following file reuses the slot and no half-filled entry is counted.
        Entry& entry = m_entries[filled];
        hkaAnimationContainer* container = HavokBoundAnimation::LoadAnimationContainer(
            m_allocator, file.GetData(), static_cast<zk_uint32>(file.GetSize()), &entry.contents, &entry.block, &entry.blockSize);
        if (container == nullptr) continue;
        entry.id = id;
        // An entry without a binding still counts and reports its id, but no animation can be
        // bound from it. A null skeleton, by contrast, means the shared one is used.
        entry.binding = container->m_numBindings > 0 ? container->m_bindings[0] : nullptr;
        entry.skeleton = container->m_numSkeletons > 0 ? container->m_skeletons[0] : nullptr;
        entry.animation = nullptr;
        ++filled;
    }
    m_entryCount = static_cast<zk_int32>(filled);
    return true;
}

bool HavokSkeletalAnimationContainer::LoadFile(const zk_wchar* path, const zk_wchar* suffix) {
    Memory file(kAppHeapTemp);
    // A null path or a failed read returns before Load, so what was loaded earlier stays.
    if (path == nullptr || !LoadFileToMemory(file, path)) return false;
    return Load(file.GetData(), static_cast<zk_uint32>(file.GetSize()), suffix);
}

void HavokSkeletalAnimationContainer::Clear() {
    for (zk_int32 i = 0; i < m_entryCount; ++i) {
        Entry& entry = m_entries[i];
        // Released before the unload, as the animation's destructor touches the skeleton and
        // binding inside the packfile.
        if (entry.animation != nullptr) entry.animation->Unref();
        hkPackfileUnload(entry.contents);
        m_allocator->Free(entry.block);
    }
    if (m_entries != nullptr) m_allocator->Free(m_entries);
    m_entries = nullptr;
    m_entryCount = 0;
    // The shared skeleton goes after the loop, because animations of entries without their own are
    // bound to it. Clearing the members makes a second call harmless.
    hkPackfileUnload(m_skeletonContents);
    if (m_skeletonBlock != nullptr) m_allocator->Free(m_skeletonBlock);
    m_skeletonContents = nullptr;
    m_skeletonBlock = nullptr;
    m_skeletonBlockSize = 0;
    m_skeleton = nullptr;
}

MdlSkeletalAnimation* HavokSkeletalAnimationContainer::GetAnimation(zk_int32 animationId, MdlSkeleton* skeleton) {
    for (zk_int32 i = 0; i < m_entryCount; ++i) {
        Entry& entry = m_entries[i];
        if (entry.id != animationId) continue;
        // Once built, the entry's animation is returned whatever skeleton is passed; the argument
        // matters again after ReleaseAnimations. The entry keeps the reference, and the caller
        // borrows.
        if (entry.animation != nullptr) return entry.animation;
        HavokSkeletalAnimation* animation = new (m_allocator) HavokSkeletalAnimation(m_allocator);
        if (animation == nullptr) return nullptr;
        animation->AddRef();
        // The animation is stored only after this succeeds, so a failed attempt leaves the entry
        // empty and a later call tries again.
        if (!animation->Set(skeleton, entry.skeleton != nullptr ? entry.skeleton : m_skeleton, entry.binding)) {
            animation->Unref();
            return nullptr;
        }
        entry.animation = animation;
        return animation;
    }
    return nullptr;
}

zk_int32 HavokSkeletalAnimationContainer::GetAnimationId(zk_int32 index) {
    return index >= 0 && index < m_entryCount ? m_entries[index].id : -1;
}

void HavokSkeletalAnimationContainer::ReleaseAnimations(MdlSkeleton* skeleton) {
    for (zk_int32 i = 0; i < m_entryCount; ++i) {
        Entry& entry = m_entries[i];
        if (entry.animation == nullptr || entry.animation->GetModelSkeleton() != skeleton) continue;
        entry.animation->Unref();
        // Null lets the next GetAnimation build a new animation from the packfile, which stays
        // loaded.
        entry.animation = nullptr;
    }
}

// The pointer is a kit skeleton in disguise: pass it to SkeletonOf to get it back, and do not use
// it as an MdlAnimationBinding. It is null without a skeleton and ends with Clear.
MdlAnimationBinding* HavokSkeletalAnimationContainer::GetDefaultBinding() { return reinterpret_cast<MdlAnimationBinding*>(m_skeleton); }

hkaSkeleton* HavokSkeletalAnimationContainer::SkeletonOf(MdlAnimationBinding* binding) { return reinterpret_cast<hkaSkeleton*>(binding); }

// Counts the ids that equal the value once their last digit is set to zero. For 3000, the ids
// 3000, 3001 and 3009 count and 3010 does not; a value that is no multiple of ten, such as 3001,
// gives 0.
zk_int32 HavokSkeletalAnimationContainer::CountVariants(zk_int32 value) const {
    zk_int32 count = 0;
    for (zk_int32 i = 0; i < m_entryCount; ++i)
        if (m_entries[i].id - m_entries[i].id % 10 == value) ++count;
    return count;
}
