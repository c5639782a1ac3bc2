/*
 * Builds tables from model bones to kit bones by comparing names, and shares one table between
 * equal requests. Acquire searches the live list before building; Release drops a use and deletes
 * the mapper with the last one. Each successful Acquire therefore needs one Release.
 */
#include "Title/Source/Graphics/Animation/SkeletonMapperStandIn.h"

#include "Platform/Havok/hkaAnimation.h"
#include "Title/Source/Graphics/Animation/MdlSkeleton.h"

namespace SkeletonMapperStandInDetail {

PXSkeletonMapperCache* g_cache = nullptr;

zk_wchar Lower(zk_wchar c) { return c >= u'A' && c <= u'Z' ? static_cast<zk_wchar>(c + 32) : c; }

// A wide model bone name against a narrow kit bone name, ignoring ASCII case.
bool SameName(const zk_wchar* wide, const char* narrow) {
    if (wide == nullptr || narrow == nullptr) return false;
    for (;; ++wide, ++narrow) {
        // Going through unsigned char keeps bytes above 127 from turning into sign-extended wide
        // values.
        zk_wchar n = static_cast<zk_wchar>(static_cast<unsigned char>(*narrow));
        if (Lower(*wide) != Lower(n)) return false;
        // Both strings end here, since the characters were just found equal; a shorter name fails
        // at its terminator.
        if (*wide == 0) return true;
    }
}

}  // namespace SkeletonMapperStandInDetail

// The mapper may be deleted by this call, so it must not be used afterwards.
void PXSkeletonMapper::Release() { cache->Release(this); }

RecordingSkeletonMapperCache::~RecordingSkeletonMapperCache() {
    // Use counts are ignored here: no mapper outlives its cache.
    for (PXSkeletonMapper* mapper : live) delete mapper;
}

PXSkeletonMapper* RecordingSkeletonMapperCache::Acquire(const MdlSkeleton* modelSkeleton, const hkaSkeleton* skeleton, const char* name) {
    // Counted before any check, so requests answered with null are included.
    ++acquires;
    if (failNext) {
        failNext = false;
        return nullptr;
    }
    if (modelSkeleton == nullptr || skeleton == nullptr) return nullptr;
    std::string key = name != nullptr ? name : "";
    for (PXSkeletonMapper* mapper : live) {
        if (mapper->modelSkeleton == modelSkeleton && mapper->skeleton == skeleton && mapper->name == key) {
            ++mapper->useCount;
            return mapper;
        }
    }
    PXSkeletonMapper* mapper = new PXSkeletonMapper{this, modelSkeleton, skeleton, key, 1, {}};
    for (zk_uint32 i = 0; i < modelSkeleton->m_boneCount; ++i) {
        zk_int16 index = -1;
        for (zk_int32 b = 0; b < skeleton->getNumBones(); ++b) {
            if (SkeletonMapperStandInDetail::SameName(modelSkeleton->m_bones[i].name, skeleton->getBoneName(b))) {
                // The first kit bone of that name wins when there are duplicates.
                index = static_cast<zk_int16>(b);
                break;
            }
        }
        // One entry is added per model bone, matched or not, so the table is indexed by model
        // bone.
        mapper->boneTable.push_back(index);
    }
    live.push_back(mapper);
    return mapper;
}

void RecordingSkeletonMapperCache::Release(PXSkeletonMapper* mapper) {
    if (mapper == nullptr) return;
    ++releases;
    if (--mapper->useCount > 0) return;
    for (auto it = live.begin(); it != live.end(); ++it) {
        if (*it == mapper) {
            live.erase(it);
            break;
        }
    }
    delete mapper;
}

PXSkeletonMapperCache* GetSkeletonMapperCache() {
    if (SkeletonMapperStandInDetail::g_cache != nullptr) return SkeletonMapperStandInDetail::g_cache;
    // Made on first use and never deleted, so it stays usable while other statics are destroyed.
    static RecordingSkeletonMapperCache* processCache = new RecordingSkeletonMapperCache();
    return processCache;
}

void SetSkeletonMapperCache(PXSkeletonMapperCache* cache) { SkeletonMapperStandInDetail::g_cache = cache; }
