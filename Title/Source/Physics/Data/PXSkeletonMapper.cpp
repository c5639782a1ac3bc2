/*
 * Pairs the bones of a model skeleton with those of a kit skeleton by translating names in both
 * directions, then uses the two index tables to copy poses across. Build fills the tables once: a
 * bone without a counterpart takes that of its nearest ancestor that has one, or -1. The cache
 * keeps its mappers in a linked list, counts their users and deletes a mapper when its last user
 * releases it. KitName and ModelName are meant as inverses, so a change to the naming rules in one
 * needs the matching change in the other.
 */
#include "Title/Source/Physics/Data/PXSkeletonMapper.h"

#include <string>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Platform/Havok/hkaAnimation.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace PXSkeletonMapperDetail {

zk_size_t Length(const zk_wchar* text) {
    zk_size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

bool SamePrefix(const zk_wchar* a, const zk_wchar* b) {
    // A null prefix equals only another null one, since null selects different naming rules from
    // any text.
    if (a == nullptr || b == nullptr) return a == b;
    for (; *a == *b; ++a, ++b)
        if (*a == 0) return true;
    return false;
}

// Wide text as the kit's 8-bit text (UTF-8 beyond ASCII).
void AppendNarrow(std::string& out, const zk_wchar* text) {
    for (; *text != 0; ++text) {
        zk_uint32 c = *text;
        // One, two or three bytes are written by size of the unit. For example 0xE9 takes the
        // middle branch: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

// Model bone name to kit bone name.
std::string KitName(const zk_wchar* modelName, const zk_wchar* prefix) {
    std::string out;
    // Without a prefix both skeletons use the same names.
    if (prefix == nullptr) {
        AppendNarrow(out, modelName);
        return out;
    }
    AppendNarrow(out, prefix);
    // Names of these forms stand for the root, which the kit names by the prefix alone. With
    // prefix "c1234_0000", "Character" gives "c1234_0000" while "Pelvis" gives
    // "c1234_0000_Pelvis".
    if (MatchNamePattern(modelName, u"o??_????") || MatchNamePattern(modelName, u"o????") ||
        MatchNamePattern(modelName, u"cam????") || MatchNamePattern(modelName, u"Character"))
        return out;
    out.push_back('_');
    AppendNarrow(out, modelName);
    return out;
}

// Kit bone name to model bone name; false when it gives none.
bool ModelName(const char* kitName, const zk_wchar* prefix, std::u16string& out) {
    out.clear();
    if (prefix == nullptr) {
        for (const char* c = kitName; *c != 0; ++c) out.push_back(static_cast<zk_wchar>(static_cast<unsigned char>(*c)));
        return true;
    }
    zk_size_t n = 0;
    // A kit name that is shorter than the prefix or differs from it belongs to something else and
    // has no model name.
    for (; prefix[n] != 0; ++n)
        if (kitName[n] == 0 || static_cast<zk_wchar>(static_cast<unsigned char>(kitName[n])) != prefix[n]) return false;
    // The character at n is skipped as the separator without being compared. For
    // "c1234_0000_Pelvis" and prefix "c1234_0000", n is 10 and the copy starts at 11 with
    // "Pelvis". When nothing follows the separator, out stays empty and the answer is still true.
    if (kitName[n] != 0) {
        // The rest after the prefix and its separator.
        if (kitName[n + 1] == 0) return true;
        for (const char* c = kitName + n + 1; *c != 0; ++c) out.push_back(static_cast<zk_wchar>(static_cast<unsigned char>(*c)));
        return true;
    }
    // Here the kit name is exactly the prefix, so the root's model name is rebuilt from the
    // prefix's form: "o01_0203_0405" gives its first 8 characters, "o01_0203", and "o1234_5678"
    // gives "o1234". A prefix of no listed form leaves out empty, again with true.
    std::u16string whole(prefix);
    if (MatchNamePattern(prefix, u"o??_????_????"))
        out = whole.substr(0, 8);
    else if (MatchNamePattern(prefix, u"o????_????"))
        out = whole.substr(0, 5);
    else if (MatchNamePattern(prefix, u"c??????_????") || MatchNamePattern(prefix, u"c????_????"))
        out = u"Character";
    else if (MatchNamePattern(prefix, u"cam????"))
        out = whole.substr(0, 7);
    return true;
}

// Position 0, rotation (0, 0, 0, 1), scale (1, 1, 1, 1).
hkQsTransform Identity() {
    hkQsTransform t;
    t.m_translation = {0, 0, 0, 0};
    t.m_rotation = {0, 0, 0, 1};
    t.m_scale = {1, 1, 1, 1};
    return t;
}

BoneTransform ToBone(const hkQsTransform& t) {
    BoneTransform b;
    b.translation = {t.m_translation.x, t.m_translation.y, t.m_translation.z, t.m_translation.w};
    b.rotation = {t.m_rotation.x, t.m_rotation.y, t.m_rotation.z, t.m_rotation.w};
    b.scale = {t.m_scale.x, t.m_scale.y, t.m_scale.z, t.m_scale.w};
    return b;
}

hkQsTransform ToKit(const BoneTransform& b) {
    hkQsTransform t;
    t.m_translation = {b.translation.x, b.translation.y, b.translation.z, b.translation.w};
    t.m_rotation = {b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w};
    t.m_scale = {b.scale.x, b.scale.y, b.scale.z, b.scale.w};
    return t;
}

}  // namespace PXSkeletonMapperDetail

PXSkeletonMapper::PXSkeletonMapper(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_modelSkeleton(nullptr),
      m_kitSkeleton(nullptr),
      m_prefix(nullptr),
      m_modelToKit(nullptr),
      m_modelToKitCount(0),
      m_kitToModel(nullptr),
      m_kitToModelCount(0),
      m_referenceCount(0),
      m_next(nullptr),
      m_cache(nullptr) {}

PXSkeletonMapper::~PXSkeletonMapper() {
    if (m_prefix != nullptr) m_allocator->Free(m_prefix);
    if (m_modelToKit != nullptr) m_allocator->Free(m_modelToKit);
    if (m_kitToModel != nullptr) m_allocator->Free(m_kitToModel);
}

// Meant for one call on a fresh mapper, as it stores new blocks without freeing earlier ones.
// After a failure the blocks made so far stay with the object until its destructor frees them. The
// skeletons are kept as plain pointers and are not owned.
bool PXSkeletonMapper::Build(const MdlSkeleton* modelSkeleton, const hkaSkeleton* kitSkeleton, const zk_wchar* prefix) {
    using namespace PXSkeletonMapperDetail;
    if (modelSkeleton == nullptr || kitSkeleton == nullptr || m_allocator == nullptr) return false;
    m_modelSkeleton = modelSkeleton;
    m_kitSkeleton = kitSkeleton;
    if (prefix != nullptr) {
        zk_size_t length = Length(prefix);
        m_prefix = static_cast<zk_wchar*>(m_allocator->Allocate((length + 1) * sizeof(zk_wchar)));
        if (m_prefix == nullptr) return false;
        // The bound is inclusive so that the terminating zero is copied too.
        for (zk_size_t i = 0; i <= length; ++i) m_prefix[i] = prefix[i];
    }
    const zk_uint32 modelBones = modelSkeleton->m_boneCount;
    const zk_uint32 kitBones = static_cast<zk_uint32>(kitSkeleton->getNumBones());
    if (modelBones > 0) {
        m_modelToKit = static_cast<zk_int16*>(m_allocator->Allocate(modelBones * sizeof(zk_int16)));
        if (m_modelToKit == nullptr) return false;
    }
    if (kitBones > 0) {
        m_kitToModel = static_cast<zk_int16*>(m_allocator->Allocate(kitBones * sizeof(zk_int16)));
        if (m_kitToModel == nullptr) return false;
    }
    // The counts are set only once both tables exist, so after a failed allocation the lookups
    // still see 0 entries and answer -1.
    m_modelToKitCount = modelBones;
    m_kitToModelCount = kitBones;
    // Each walk climbs at most one step per bone, so a broken parent link cannot loop it.
    for (zk_uint32 i = 0; i < modelBones; ++i) {
        // The climb starts at the bone itself and the first ancestor with a kit counterpart wins.
        // If the kit has an arm bone but no hand or finger, then finger, hand and arm all map to
        // that arm.
        zk_int32 result = -1;
        zk_int32 b = static_cast<zk_int32>(i);
        for (zk_uint32 steps = 0; b >= 0 && b < static_cast<zk_int32>(modelBones) && steps <= modelBones; ++steps) {
            const zk_wchar* name = modelSkeleton->m_bones[b].name;
            // A bone without a name ends the climb, leaving -1 even if a bone above it would have
            // matched.
            if (name == nullptr) break;
            zk_int32 found = kitSkeleton->findBone(KitName(name, m_prefix).c_str());
            if (found >= 0) {
                result = found;
                break;
            }
            b = modelSkeleton->m_bones[b].parentIndex;
        }
        // Entries are 16-bit to keep the tables small, so bone indices have to stay within 32767.
        m_modelToKit[i] = static_cast<zk_int16>(result);
    }
    std::u16string modelName;
    for (zk_uint32 j = 0; j < kitBones; ++j) {
        zk_int32 result = -1;
        zk_int32 b = static_cast<zk_int32>(j);
        for (zk_uint32 steps = 0; b >= 0 && b < static_cast<zk_int32>(kitBones) && steps <= kitBones; ++steps) {
            // A kit bone outside the prefix ends the climb at once; its parents are not tried.
            if (!ModelName(kitSkeleton->getBoneName(b), m_prefix, modelName)) break;
            zk_int32 found = modelSkeleton->FindBoneIndex(modelName.c_str());
            if (found >= 0 && found < static_cast<zk_int32>(modelBones)) {
                result = found;
                break;
            }
            b = kitSkeleton->getParentIndex(b);
        }
        m_kitToModel[j] = static_cast<zk_int16>(result);
    }
    return true;
}

void PXSkeletonMapper::Release() {
    // The cache may delete this object during the call, so nothing here may touch a member
    // afterwards.
    if (m_cache != nullptr) m_cache->Release(this);
}

zk_int32 PXSkeletonMapper::GetKitBone(zk_uint32 modelBone) const {
    // The index is unsigned, so a -1 passed in becomes a huge value, fails the comparison and
    // yields -1 again.
    return modelBone < m_modelToKitCount ? m_modelToKit[modelBone] : -1;
}

zk_int32 PXSkeletonMapper::GetModelBone(zk_uint32 kitBone) const {
    return kitBone < m_kitToModelCount ? m_kitToModel[kitBone] : -1;
}

void PXSkeletonMapper::CopyToKitPose(hkQsTransform* kitPose, ModelBonePose& modelPose) const {
    if (kitPose == nullptr) return;
    modelPose.Resolve(-1);
    const BoneTransform* model = modelPose.GetModelTransforms();
    // Each kit entry is written, with identity where no model bone fits, so kitPose needs no setup
    // but must have room for m_kitToModelCount transforms. The check against the pose's own bone
    // count covers a pose with fewer bones than the skeleton.
    for (zk_uint32 j = 0; j < m_kitToModelCount; ++j) {
        zk_int32 m = m_kitToModel[j];
        kitPose[j] = m >= 0 && static_cast<zk_uint32>(m) < modelPose.GetBoneCount() ? PXSkeletonMapperDetail::ToKit(model[m])
                                                                                      : PXSkeletonMapperDetail::Identity();
    }
}

void PXSkeletonMapper::CopyFromKitPose(ModelBonePose& modelPose, const hkQsTransform* kitPose) const {
    CopyFromKitPoseMasked(modelPose, kitPose, nullptr);
}

void PXSkeletonMapper::CopyFromKitPoseMasked(ModelBonePose& modelPose, const hkQsTransform* kitPose, const zk_uint8* mask) const {
    if (kitPose == nullptr) return;
    modelPose.Resolve(-1);
    // The loop below writes model transforms directly, hence the kLocalStale mark on the pose's
    // bones.
    modelPose.MarkAll(0, ModelBonePose::kLocalStale);
    BoneTransform* model = modelPose.GetModelTransforms();
    // The smaller count bounds both arrays: a pose of 60 bones with a table of 80 copies 60.
    const zk_uint32 count = modelPose.GetBoneCount() < m_modelToKitCount ? modelPose.GetBoneCount() : m_modelToKitCount;
    for (zk_uint32 i = 0; i < count; ++i) {
        zk_int32 k = m_modelToKit[i];
        // The mask is indexed by kit bone, not model bone. Unmapped and masked-out bones keep the
        // transform they had. Model bones that share one kit bone through the ancestor rule all
        // receive that same transform.
        if (k < 0 || (mask != nullptr && mask[k] == 0)) continue;
        model[i] = PXSkeletonMapperDetail::ToBone(kitPose[k]);
    }
}

PXSkeletonMapperCache::PXSkeletonMapperCache(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_first(nullptr), m_mapperCount(0) {}

PXSkeletonMapperCache::~PXSkeletonMapperCache() {
    // Mappers are deleted whatever their reference count, so no user may hold one past the cache's
    // life. The next pointer is read first because it goes with the object.
    while (m_first != nullptr) {
        PXSkeletonMapper* next = m_first->m_next;
        ZKKR::DeleteObject(m_first, m_allocator);
        m_first = next;
    }
    m_mapperCount = 0;
}

PXSkeletonMapper* PXSkeletonMapperCache::Acquire(const MdlSkeleton* modelSkeleton, const hkaSkeleton* kitSkeleton,
                                                 const zk_wchar* prefix) {
    for (PXSkeletonMapper* m = m_first; m != nullptr; m = m->m_next) {
        // Skeletons are compared by address but the prefix by its text, so equal prefixes in
        // different buffers share one mapper.
        if (m->m_modelSkeleton == modelSkeleton && m->m_kitSkeleton == kitSkeleton &&
            PXSkeletonMapperDetail::SamePrefix(m->m_prefix, prefix)) {
            ++m->m_referenceCount;
            return m;
        }
    }
    if (m_allocator == nullptr) return nullptr;
    PXSkeletonMapper* mapper = new (m_allocator) PXSkeletonMapper(m_allocator);
    if (mapper == nullptr) return nullptr;
    // A mapper is linked only after a successful build, so a failed one can be deleted without
    // touching the list or the count.
    if (!mapper->Build(modelSkeleton, kitSkeleton, prefix)) {
        ZKKR::DeleteObject(mapper, m_allocator);
        return nullptr;
    }
    mapper->m_next = m_first;
    m_first = mapper;
    mapper->m_cache = this;
    mapper->m_referenceCount = 1;
    ++m_mapperCount;
    return mapper;
}

void PXSkeletonMapperCache::Release(PXSkeletonMapper* mapper) {
    // Walking the links rather than the mappers lets the first entry be removed like any other. A
    // pointer that is not in the list is ignored without being dereferenced.
    PXSkeletonMapper** link = &m_first;
    while (*link != nullptr && *link != mapper) link = &(*link)->m_next;
    if (*link == nullptr) return;
    // After two Acquire calls the count is 2: the first release leaves 1 and returns, the second
    // reaches 0 and goes on to unlink and delete.
    if (--mapper->m_referenceCount > 0) return;
    *link = mapper->m_next;
    ZKKR::DeleteObject(mapper, m_allocator);
    --m_mapperCount;
}
