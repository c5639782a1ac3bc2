/*
 * Sorts resources into memory categories by matching text against two fixed tables in which row
 * order decides. Paths are searched for substrings, model names are tested for prefixes, and both
 * use the same ASCII folding and take the first row that fits. Category names sit in an array
 * indexed by category number, filled at run time from the list that also builds the enum.
 */
#include "Framework/Source/Resource/ResourceCategory.h"

#include "ClassLibrary/Resource/ResourceName.h"

namespace ResourceCategoryTables {

struct PathRule {
    const zk_wchar* substring;  // lower case
    zk_uint32 category;
};

// Searched in order: the folder names first, so a part's effect ("/parts/.../sfx/") counts as a
// part, then the map mounts, then effects and the front end.
constexpr PathRule kPathRules[] = {
    {u"/chr/", kResourceCategoryChr},
    {u"/obj/", kResourceCategoryObj},
    {u"/parts/", kResourceCategoryParts},
    {u"/map/", kResourceCategoryMap},
    {u"tpfbnd:/", kResourceCategoryMap},
    {u"gibnd:/", kResourceCategoryMap},
    {u"mapbnd:/", kResourceCategoryMap},
    {u"lohkxbnd:/", kResourceCategoryMap},
    {u"hihkxbnd:/", kResourceCategoryMap},
    {u"/sfx/", kResourceCategorySfx},
    {u"/menu/", kResourceCategoryFrontEnd},
    {u"\\menu\\", kResourceCategoryFrontEnd},
    {u"menu:/tex/icon", kResourceCategoryFrontEndIcon},
    {u"menu:/", kResourceCategoryFrontEnd},
    {u"/font/", kResourceCategoryUnknown},
};

struct ModelRule {
    const zk_wchar* prefix;
    const zk_wchar* folder;
    const zk_wchar* highQualityFolder;
    zk_uint32 category;
};

// WP_ has to stay ahead of the one-letter w row, because matching ignores case: "WP_A_0200" also
// begins with w and would otherwise get the gamedata folder and category 0. "w0200" fails every
// underscore prefix and so reaches the w row.
constexpr ModelRule kModelRules[] = {
    {u"AM_", u"parts:/model/parts/arm", u"partshq:/model_hq/parts/arm", kResourceCategoryParts},
    {u"BD_", u"parts:/model/parts/body", u"partshq:/model_hq/parts/body", kResourceCategoryParts},
    {u"FC_", u"parts:/model/parts/face", u"partshq:/model_hq/parts/face", kResourceCategoryParts},
    {u"HR_", u"parts:/model/parts/hair", u"partshq:/model_hq/parts/hair", kResourceCategoryParts},
    {u"HD_", u"parts:/model/parts/head", u"partshq:/model_hq/parts/head", kResourceCategoryParts},
    {u"LG_", u"parts:/model/parts/leg", u"partshq:/model_hq/parts/leg", kResourceCategoryParts},
    {u"WP_", u"parts:/model/parts/weapon", u"partshq:/model_hq/parts/weapon", kResourceCategoryParts},
    {u"SD_", u"parts:/model/parts/shield", u"partshq:/model_hq/parts/shield", kResourceCategoryParts},
    {u"FG_", u"parts:/model/parts/face", u"partshq:/model_hq/parts/face", kResourceCategoryParts},
    {u"AS_", u"parts:/model/parts/accessories", u"partshq:/model_hq/parts/accessories", kResourceCategoryParts},
    {u"c", u"chr:/model/chr", u"chr:/model/chr", kResourceCategoryChr},
    {u"w", u"gamedata:/model/weapon", u"gamedata:/model/weapon", kResourceCategoryUnknown},
    {u"o", u"obj:/model/obj", u"objhq:/model_hq/obj", kResourceCategoryObj},
};

const zk_wchar* g_names[kResourceCategoryCount] = {};

// True when text starts with pattern, ignoring ASCII case as resource paths are compared: every
// substring and prefix of the tables is ASCII.
inline bool StartsWithFolded(const zk_wchar* text, const zk_wchar* pattern) {
    // Text that ends before the pattern does is no match: "am" fails against "AM_", "am_1" passes.
    for (; *pattern != 0; ++text, ++pattern)
        if (*text == 0 || ResourceName::FoldAscii(*text) != ResourceName::FoldAscii(*pattern)) return false;
    return true;
}

inline bool ContainsFolded(const zk_wchar* text, const zk_wchar* pattern) {
    for (; *text != 0; ++text)
        if (StartsWithFolded(text, pattern)) return true;
    return false;
}

}  // namespace ResourceCategoryTables

void RegisterResourceCategoryNames() {
    // The list expands in enum order, so slot 4 receives "Map". Starting from 0 on each call makes
    // a repeat rewrite the same slots.
    zk_uint32 index = 0;
#define ZK_RESOURCE_CATEGORY_NAME(id, name) ResourceCategoryTables::g_names[index++] = name;
    ZK_RESOURCE_CATEGORY_LIST(ZK_RESOURCE_CATEGORY_NAME)
#undef ZK_RESOURCE_CATEGORY_NAME
}

const zk_wchar* GetResourceCategoryName(zk_uint32 category) {
    return category < kResourceCategoryCount ? ResourceCategoryTables::g_names[category] : nullptr;
}

zk_uint32 GetResourceCategoryFromPath(const zk_wchar* path) {
    if (path == nullptr) return kResourceCategoryUnknown;
    // Each row searches the whole path before the next row is tried, so row order outranks
    // position in the path: "/map/m10/obj/o1" fails on /chr/, then matches /obj/ and gives Obj,
    // although /map/ comes earlier in it.
    for (const ResourceCategoryTables::PathRule& rule : ResourceCategoryTables::kPathRules)
        if (ResourceCategoryTables::ContainsFolded(path, rule.substring)) return rule.category;
    return kResourceCategoryUnknown;
}

const zk_wchar* GetModelDirectory(const zk_wchar* modelName, bool highQuality, zk_uint32* category) {
    // Written before any return, so a failed look-up leaves no stale value. Category 0 alone does
    // not mean failure, since the w row returns a folder with it; test the returned pointer.
    if (category != nullptr) *category = kResourceCategoryUnknown;
    if (modelName == nullptr) return nullptr;
    for (const ResourceCategoryTables::ModelRule& rule : ResourceCategoryTables::kModelRules) {
        if (!ResourceCategoryTables::StartsWithFolded(modelName, rule.prefix)) continue;
        if (category != nullptr) *category = rule.category;
        return highQuality ? rule.highQualityFolder : rule.folder;
    }
    return nullptr;
}
