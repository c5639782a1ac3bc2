#include "Title/Source/Game/Character/SpEffect/SpEffectCategoryTable.h"

#include <gtest/gtest.h>

namespace SpEffectCategoryTableTest {

struct CategoryCase {
    zk_uint8 category;
    zk_uint8 priority;
    zk_uint8 kind;
};

// The twelve rows are the abnormal-state kinds in table order; anything else is the default entry.
const CategoryCase kCases[] = {
    {0, 0, 1},   {1, 1, 2},   {2, 2, 3},   {3, 3, 4},   {4, 4, 5},   {5, 5, 6},     {6, 6, 7},
    {7, 7, 8},   {8, 8, 9},   {9, 9, 10},  {10, 10, 11}, {11, 11, 12}, {12, 255, 255}, {255, 255, 255},
};

TEST(SpEffectCategoryTable, TwelveRowsInKindOrderAndOneDefaultEntryAfterThem) {
    EXPECT_EQ(SpEffect::GetCategoryRowCount(), 12);
    for (const CategoryCase& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.category));
        const SpEffect::CategoryEntry entry = SpEffect::GetCategoryInfo(c.category);
        EXPECT_EQ(entry.Priority(), c.priority);
        EXPECT_EQ(entry.Kind(), c.kind);
        EXPECT_TRUE(SpEffect::CategoryHasFlag(entry));
    }
    EXPECT_EQ(SpEffect::GetCategoryInfo(12).row, SpEffect::GetCategoryInfo(200).row);
    EXPECT_NE(SpEffect::GetCategoryInfo(11).row, SpEffect::GetCategoryInfo(12).row);
    // Burning, kind code 5, is the fifth row.
    EXPECT_EQ(SpEffect::FindCategoryByKind(), 4);
    EXPECT_FALSE(SpEffect::CategoryHasFlag(SpEffect::CategoryEntry{}));
}

}  // namespace SpEffectCategoryTableTest
