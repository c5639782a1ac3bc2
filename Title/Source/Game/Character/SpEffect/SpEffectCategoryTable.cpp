/*
 * Serves the status-abnormality categories as thin views over the rows of the abnormal-state
 * table, holding no data of its own. GetCategoryInfo wraps a row's address, and the entry's
 * readers take index and kind number from it, or 255 and 0 while the pointer is null.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectCategoryTable.h"

#include "Title/Source/Game/Character/SpEffect/SpEffectGroup.h"

namespace SpEffect {

// The loop in FindCategoryByKind runs to this constant, so a table of another length stops the
// build.
static_assert(kCategoryCount == SpEffectAbnormal::kKindCount, "the category table is the abnormal-state table");

zk_uint8 CategoryEntry::Priority() const {
    return row != nullptr ? static_cast<zk_uint8>(row->index) : zk_uint8{255};
}

zk_uint8 CategoryEntry::Kind() const {
    return row != nullptr ? row->number : zk_uint8{0};
}

zk_int32 GetCategoryRowCount() {
    return static_cast<zk_int32>(SpEffectAbnormal::AbnormalKindListEnd() - SpEffectAbnormal::AbnormalKindListBegin());
}

CategoryEntry GetCategoryInfo(zk_uint8 category) {
    // The abnormal-state lookup answers its invalid entry for anything outside 0..11.
    return CategoryEntry{&SpEffectAbnormal::GetAbnormalKind(category)};
}

zk_uint8 FindCategoryByKind() {
    for (zk_int32 i = 0; i < kCategoryCount; ++i)
        if (GetCategoryInfo(static_cast<zk_uint8>(i)).Kind() == kBurningKindCode) return static_cast<zk_uint8>(i);
    return 255;
}

}  // namespace SpEffect
