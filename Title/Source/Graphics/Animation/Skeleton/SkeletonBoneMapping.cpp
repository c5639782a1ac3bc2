/*
 * Keeps the process-wide pointer to the installed bone map cache and compares bone names with
 * patterns, one character at a time.
 */
#include "Title/Source/Graphics/Animation/Skeleton/SkeletonBoneMapping.h"

namespace SkeletonBoneMappingDetail {

// Only the pointer is kept; nothing here deletes the cache, so whoever installs it keeps it alive
// until it is replaced.
SkeletonBoneMapCache* g_cache = nullptr;

zk_wchar Lower(zk_wchar c) { return c >= u'A' && c <= u'Z' ? static_cast<zk_wchar>(c + 32) : c; }

}  // namespace SkeletonBoneMappingDetail

SkeletonBoneMapCache* GetSkeletonMapperCache() { return SkeletonBoneMappingDetail::g_cache; }

void SetSkeletonMapperCache(SkeletonBoneMapCache* cache) { SkeletonBoneMappingDetail::g_cache = cache; }

bool MatchNamePattern(const zk_wchar* name, const zk_wchar* pattern) {
    if (name == nullptr || pattern == nullptr) return false;
    for (;; ++name, ++pattern) {
        if (*pattern == 0 || *name == 0) return *pattern == 0 && *name == 0;
        if (*pattern == u'?') {
            // The digit test is on the name, so a "?" in the name does not match.
            if (*name < u'0' || *name > u'9') return false;
        } else if (SkeletonBoneMappingDetail::Lower(*name) != SkeletonBoneMappingDetail::Lower(*pattern)) {
            return false;
        }
    }
}
