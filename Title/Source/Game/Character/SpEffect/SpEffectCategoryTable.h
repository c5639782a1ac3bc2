// The engine's category table of status abnormalities, as the character controllers read it: the
// twelve rows of the abnormal-state table (SpEffectGroup.h) with its invalid entry as the default
// for every category outside 0..11. An entry's priority byte is its kind index (255 for the
// default entry, which so sorts after every row and never shares a row's key), its kind code the
// kind number (burning is code 5, row 4). Constant data; every call is O(1) except
// FindCategoryByKind, a walk of the twelve rows.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct SpEffectAbnormalKind;

namespace SpEffect {

constexpr zk_int32 kCategoryCount = 12;
// The kind code of burning, which FindCategoryByKind looks for.
constexpr zk_uint8 kBurningKindCode = 5;

// One entry: a view of the abnormal-state table's row.
struct CategoryEntry {
    const SpEffectAbnormalKind* row = nullptr;

    // The kind index as a byte: 0..11 for the rows, 255 for the default entry.
    zk_uint8 Priority() const;
    zk_uint8 Kind() const;
    // Byte 5 of the table's 32-bit entry (name pointer, kind index, kind number, wet byte) is the
    // kind number, so every entry of the table has its flag.
    bool HasFlag() const { return Kind() != 0; }
};

// The number of rows the table holds (the default entry not counted).
zk_int32 GetCategoryRowCount();
// The entry of a category byte (0..11); any other value gives the default entry.
CategoryEntry GetCategoryInfo(zk_uint8 category);
// The row whose kind code is 5, 255 when none.
zk_uint8 FindCategoryByKind();
// Whether byte 5 of the entry is non-zero.
inline bool CategoryHasFlag(const CategoryEntry& entry) { return entry.HasFlag(); }

}  // namespace SpEffect
