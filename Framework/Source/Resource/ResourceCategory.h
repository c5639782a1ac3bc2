// Resource categories: the eight kinds of memory the game accounts resources under, the category a
// path falls into, and the model directory table that gives a model name its folder and category.
//
// Contract: pure functions over zero-terminated wide text, safe on any thread; nothing allocates.
// Each look-up costs one pass over the text per table row.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// One list feeds the enum and the name table: (enumerator, wide name).
#define ZK_RESOURCE_CATEGORY_LIST(X) \
    X(kResourceCategoryUnknown, u"Unknown") \
    X(kResourceCategoryChr, u"Chr") \
    X(kResourceCategoryObj, u"Obj") \
    X(kResourceCategoryParts, u"Parts") \
    X(kResourceCategoryMap, u"Map") \
    X(kResourceCategorySfx, u"Sfx") \
    X(kResourceCategoryFrontEnd, u"FE") \
    X(kResourceCategoryFrontEndIcon, u"FE-ICON")

enum ResourceCategory : zk_uint32 {
#define ZK_RESOURCE_CATEGORY_ENUM(id, name) id,
    ZK_RESOURCE_CATEGORY_LIST(ZK_RESOURCE_CATEGORY_ENUM)
#undef ZK_RESOURCE_CATEGORY_ENUM
    kResourceCategoryCount
};

// Fills the table of category names the memory reports print (done once at start-up; again is
// harmless).
void RegisterResourceCategoryNames();
// The registered name of a category; null before RegisterResourceCategoryNames and for a category
// outside the table.
const zk_wchar* GetResourceCategoryName(zk_uint32 category);

// The category of the first of the table's substrings found in the path, ignoring case; 0 when
// none is found or the path is null.
zk_uint32 GetResourceCategoryFromPath(const zk_wchar* path);

// The folder of a model name from the first table row whose prefix the name starts with (ignoring
// case), the high-quality folder when highQuality is set, and that row's category in *category
// (when category is not null). Null, with category 0, when no row matches or the name is null.
const zk_wchar* GetModelDirectory(const zk_wchar* modelName, bool highQuality, zk_uint32* category);
