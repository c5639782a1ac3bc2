/*
 * Builds a fixed table of category entries in code and answers lookups with references into it.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectCategoryTableStandIn.h"

namespace SpEffectCategoryTableStandInDetail {

struct Table {
    SpEffectCategoryEntry rows[SpEffect::kCategoryCount];
    SpEffectCategoryEntry fallback;

    Table() {
        for (zk_int32 i = 0; i < SpEffect::kCategoryCount; ++i) {
            rows[i].bytes[SpEffectCategoryEntry::kPriorityAt] = static_cast<zk_uint8>(i);
            // Kind codes start at 1, which leaves 0 to the fallback entry: row 4 gets 5, so
            // FindCategoryByKind returns 4.
            rows[i].bytes[SpEffectCategoryEntry::kKindAt] = static_cast<zk_uint8>(i + 1);
        }
    }
};

// The function-local static is built once, on the first call, and lives until program exit, so the
// references handed out stay valid.
const Table& TheTable() {
    static const Table table;
    return table;
}

}  // namespace SpEffectCategoryTableStandInDetail

namespace SpEffect {

const SpEffectCategoryEntry& GetCategoryInfo(zk_uint8 category) {
    const auto& table = SpEffectCategoryTableStandInDetail::TheTable();
    return category < kCategoryCount ? table.rows[category] : table.fallback;
}

zk_uint8 FindCategoryByKind() {
    const auto& table = SpEffectCategoryTableStandInDetail::TheTable();
    for (zk_int32 i = 0; i < kCategoryCount; ++i)
        if (table.rows[i].Kind() == kBurningKindCode) return static_cast<zk_uint8>(i);
    return 255;
}

}  // namespace SpEffect
