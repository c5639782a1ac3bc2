/*
 * Loads cut-scene animations from a binder held in memory and hands them out by id. Load keeps one
 * entry per usable packfile; the lookups then bind a model skeleton to one of the entry's kit
 * skeletons on demand, and AnimationFor keeps the result in the entry's linked list. Samplers made
 * from such an animation write poses through its bone map. The list owns one reference per
 * animation, while the skeletons and bindings live in the entry's packfile block, so the
 * animations are let go before that block is freed.
 */
#include "Title/Source/Graphics/Animation/File/DemoSkeletalAnimationContainer.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Platform/Havok/hkPackfile.h"
#include "Platform/Havok/hkaAnimation.h"
#include "Title/Source/Graphics/Animation/File/HavokAnimationNames.h"
#include "Title/Source/Graphics/Animation/File/HavokAnimationSampling.h"
#include "Title/Source/Graphics/Animation/File/HavokSkeletalAnimationStems.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/SkeletonBoneMapping.h"

// ---- animation

MdlAnimationSampler* DemoSkeletalAnimation::CreateSampler(MdlSkeleton*, ZKKR::ZKAllocator* allocator, zk_int32 mode) {
    // The model skeleton argument is ignored: playback uses the one the animation was bound to.
    // The kit sampling state is built from the skeleton and binding, so neither may be null.
    if (GetSkeleton() == nullptr || GetBinding() == nullptr) return nullptr;
    ZKKR::ZKAllocator* heap = allocator != nullptr ? allocator : m_allocator;
    // Either heap works for the release too, because DestroySampler finds the allocator from the
    // sampler's own address.
    return new (heap) DemoAnimationSampler(this, mode);
}

// ---- sampler

bool DemoAnimationSampler::SamplePose(BoneTransform* pose, zk_float32* weights, const MdlBoneWeightMask* mask, bool) {
    DemoSkeletalAnimation* animation = static_cast<DemoSkeletalAnimation*>(m_animation);
    // Model skeleton and mapper are read from the animation on each call. After its ReleaseModel
    // both are null, and the pose is left unwritten.
    m_sampling->SamplePose(animation->GetModelSkeleton(), animation->GetMapper(), pose, weights, mask);
    return true;
}

// ---- container

DemoSkeletalAnimationContainer::DemoSkeletalAnimationContainer(ZKKR::ZKAllocator* allocator)
    : MdlSkeletalAnimationContainer(allocator), m_entries(nullptr), m_entryCount(0) {}

DemoSkeletalAnimationContainer::~DemoSkeletalAnimationContainer() { Clear(); }

bool DemoSkeletalAnimationContainer::Load(const void* bytes, zk_uint32 size) {
    using namespace HavokSkeletalAnimationStems;
    Clear();
    if (bytes == nullptr || size == 0) return false;
    BinderMemoryReader reader(GetHeapAllocator(kAppHeapTemp));
    if (!reader.Open(bytes, size)) return true;
    const zk_uint32 files = reader.GetEntryCount();
    zk_uint32 counted = 0;
    // This pass only counts, so that the entries fit in one allocation. The count is an upper
    // limit: a packfile that cannot be read or loaded in the second pass takes no slot.
    for (zk_uint32 i = 0; i < files; ++i) {
        Stem stem;
        if (reader.SeekEntry(i) && ReadHkxStem(reader, nullptr, stem) && ParseCutsceneAnimationId(stem.wide) >= 0) ++counted;
    }
    if (counted == 0) return true;
    m_entries = static_cast<Entry*>(m_allocator->Allocate(sizeof(Entry) * counted));
    if (m_entries == nullptr) return true;
    zk_uint32 filled = 0;
    for (zk_uint32 i = 0; i < files && filled < counted; ++i) {
        Stem stem;
        if (!reader.SeekEntry(i) || !ReadHkxStem(reader, nullptr, stem)) continue;
        zk_int32 id = ParseCutsceneAnimationId(stem.wide);
        if (id < 0) continue;
        // The file bytes last for one round of the loop; what the entry keeps is the block that
        // LoadAnimationContainer takes from m_allocator.
        Memory file(kAppHeapTemp);
        if (reader.ReadEntry(file) == 0) continue;
        hkPackfileContents* contents = nullptr;
        void* block = nullptr;
        zk_uint32 needed = 0;
        hkaAnimationContainer* container = HavokBoundAnimation::LoadAnimationContainer(
            m_allocator, file.GetData(), static_cast<zk_uint32>(file.GetSize()), &contents, &block, &needed);
        if (container == nullptr) continue;
        m_entries[filled++] = {id, container, contents, block, needed, nullptr};
    }
    // Set last and to the filled slots alone: the array is raw memory, and Clear and the lookups
    // walk exactly m_entryCount entries.
    m_entryCount = static_cast<zk_int32>(filled);
    return true;
}

void DemoSkeletalAnimationContainer::Clear() {
    for (zk_int32 i = 0; i < m_entryCount; ++i) {
        Entry& entry = m_entries[i];
        // The animations go before the packfile, since their destructor still drops references on
        // a skeleton and binding that lie inside the block.
        while (entry.animations != nullptr) {
            Node* node = entry.animations;
            entry.animations = node->next;
            node->animation->Unref();
            m_allocator->Free(node);
        }
        hkPackfileUnload(entry.contents);
        m_allocator->Free(entry.block);
    }
    if (m_entries != nullptr) m_allocator->Free(m_entries);
    m_entries = nullptr;
    m_entryCount = 0;
}

MdlSkeletalAnimation* DemoSkeletalAnimationContainer::AnimationFor(Entry& entry, MdlSkeleton* modelSkeleton, hkaSkeleton* skeleton,
                                                                   hkaAnimationBinding* binding, const char* name) {
    // An animation is reused when both the model skeleton and the kit skeleton match; binding and
    // name matter only when a new one is built.
    for (Node* node = entry.animations; node != nullptr; node = node->next)
        if (node->animation->GetModelSkeleton() == modelSkeleton && node->skeleton == skeleton) return node->animation;
    DemoSkeletalAnimation* animation = new (m_allocator) DemoSkeletalAnimation(m_allocator);
    if (animation == nullptr) return nullptr;
    // This reference belongs to the list. Callers get a borrowed pointer, which they must
    // reference themselves to keep it past ReleaseAnimations or Clear.
    animation->AddRef();
    Node* node = nullptr;
    // The node is allocated only after Set succeeds, so on either failure the animation's one
    // reference is all there is to give back.
    if (!animation->Set(modelSkeleton, skeleton, binding, name) || (node = static_cast<Node*>(m_allocator->Allocate(sizeof(Node)))) == nullptr) {
        animation->Unref();
        return nullptr;
    }
    *node = {entry.animations, animation, skeleton};
    entry.animations = node;
    return animation;
}

MdlSkeletalAnimation* DemoSkeletalAnimationContainer::GetAnimation(zk_int32 animationId, MdlSkeleton* skeleton) {
    for (zk_int32 i = 0; i < m_entryCount; ++i) {
        Entry& entry = m_entries[i];
        if (entry.id != animationId) continue;
        hkaAnimationContainer* c = entry.container;
        // The first entry with the id decides. A packfile without a skeleton or binding passes
        // null here, which Bind refuses, so the answer is null.
        return AnimationFor(entry, skeleton, c->m_numSkeletons > 0 ? c->m_skeletons[0] : nullptr,
                            c->m_numBindings > 0 ? c->m_bindings[0] : nullptr, nullptr);
    }
    return nullptr;
}

MdlSkeletalAnimation* DemoSkeletalAnimationContainer::GetAnimationBySkeletonName(zk_int32 animationId, MdlSkeleton* skeleton,
                                                                                const zk_wchar* name, bool omitName) {
    if (name == nullptr) return nullptr;
    // Skeleton names are ASCII; a wide character past it can match none.
    char narrow[256];
    zk_size_t length = 0;
    for (; name[length] != 0; ++length) {
        // Leaves room for the terminator: 255 characters fit, and a longer name is refused rather
        // than cut, as a cut name could match the wrong skeleton.
        if (length + 1 >= sizeof narrow || name[length] >= 0x80) return nullptr;
        narrow[length] = static_cast<char>(name[length]);
    }
    narrow[length] = 0;
    for (zk_int32 i = 0; i < m_entryCount; ++i) {
        Entry& entry = m_entries[i];
        if (entry.id != animationId) continue;
        hkaAnimationContainer* c = entry.container;
        for (zk_int32 s = 0; s < c->m_numSkeletons; ++s) {
            if (std::strcmp(c->m_skeletons[s]->getName(), narrow) != 0) continue;
            // Skeleton and binding are paired by index. With three skeletons and two bindings, the
            // third skeleton gets null and no animation results.
            hkaAnimationBinding* binding = s < c->m_numBindings ? c->m_bindings[s] : nullptr;
            return AnimationFor(entry, skeleton, c->m_skeletons[s], binding, omitName ? nullptr : narrow);
        }
    }
    return nullptr;
}

zk_int32 DemoSkeletalAnimationContainer::GetAnimationId(zk_int32 index) {
    return index >= 0 && index < m_entryCount ? m_entries[index].id : -1;
}

void DemoSkeletalAnimationContainer::ReleaseAnimations(MdlSkeleton* skeleton) {
    for (zk_int32 i = 0; i < m_entryCount; ++i) {
        // Walking the address of the link lets the head and later nodes be removed alike. After a
        // removal the link stays put, since it already leads to the next node; several actors'
        // nodes can share one model skeleton.
        Node** link = &m_entries[i].animations;
        while (*link != nullptr) {
            Node* node = *link;
            if (node->animation->GetModelSkeleton() != skeleton) {
                link = &node->next;
                continue;
            }
            *link = node->next;
            node->animation->Unref();
            m_allocator->Free(node);
        }
    }
}
