// Stand-in for: effects — special-effect category table
// The engine's twelve-row category table, until the engine defines its rows: each entry holds the
// priority byte that orders status abnormalities, its flag byte (byte 5) and its kind code. Only
// what the character controllers read is filled: priorities 0..11 by row, every flag byte 0, kind
// codes 1..12 by row (so the burning kind, code 5, sits in row 4), and one default entry (priority
// 0, flag 0, kind 0) for categories outside 0..11.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct SpEffectCategoryEntry {
    zk_uint8 bytes[8] = {};

    static constexpr zk_size_t kPriorityAt = 0;
    static constexpr zk_size_t kFlagAt = 5;
    static constexpr zk_size_t kKindAt = 6;
    zk_uint8 Priority() const { return bytes[kPriorityAt]; }
    zk_uint8 Kind() const { return bytes[kKindAt]; }
};

namespace SpEffect {

constexpr zk_int32 kCategoryCount = 12;
// The kind code of burning, which FindCategoryByKind looks for.
constexpr zk_uint8 kBurningKindCode = 5;

// The entry of a category byte (0..11); any other value gives the default entry.
const SpEffectCategoryEntry& GetCategoryInfo(zk_uint8 category);
// The row whose kind code is 5, 255 when none.
zk_uint8 FindCategoryByKind();
// Whether the entry's flag byte (byte 5) is non-zero.
inline bool CategoryHasFlag(const SpEffectCategoryEntry& entry) {
    return entry.bytes[SpEffectCategoryEntry::kFlagAt] != 0;
}

}  // namespace SpEffect
