// The default instance category of object numbers and the effect sets of a GD row.
#include "Title/Source/Game/Map/Object/MapObjectParamQueries.h"

#include <gtest/gtest.h>

#include <vector>

namespace MapObjectParamQueriesTest {

// Two lookups over plain numbers and bytes are checked, with no game or entity needed. The
// category lookup reduces an object number modulo 10000 and maps the remainder to a category, with
// 0 where none applies. The effect set lookup decodes one of six sets from a raw GD row and
// reports whether it wrote anything.
TEST(MapObjectParamQueries, TheCategoryFollowsTheNumberModulo10000) {
    // 30470 leaves 470 and gives 20. The pair 209 and 210 marks the edge between categories 10 and
    // 11, and a negative number gets 0.
    const zk_int32 cases[][2] = {
        {30470, 20}, {40199, 0}, {51999, 28}, {20300, 15}, {10299, 14}, {200, 10},  {209, 10}, {210, 11},
        {999, 27},   {1000, 0},  {1900, 28},  {2000, 0},   {-470, 0},   {12345, 0}, {650, 23}, {10000, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GetDefaultInstanceCategory(c[0]), c[1]) << c[0];
}

TEST(MapObjectParamQueries, EffectSetsReadTheirDummyPolygonTargetAndFlag) {
    std::vector<zk_uint8> row(64, 0);
    const auto put32 = [&row](zk_size_t at, zk_int32 v) {
        for (int b = 0; b < 4; ++b) row[at + b] = static_cast<zk_uint8>(static_cast<zk_uint32>(v) >> (8 * b));
    };
    // The six dummy polygon ids are 32-bit little-endian values from byte 16. The target and flag
    // bytes lie in separate runs indexed by set, so set 2 uses bytes 46, 53 and 60.
    for (zk_size_t i = 0; i < 6; ++i) put32(16 + 4 * i, 100 + static_cast<zk_int32>(i));
    put32(16 + 4 * 5, -1);
    row[44 + 0] = 0;
    row[44 + 1] = 1;
    row[44 + 2] = 7;
    row[51 + 2] = 200;
    row[58 + 2] = 3;

    MapGdEffectSet set;
    ASSERT_TRUE(GetGdEffectSet(row.data(), row.size(), 0, &set));
    EXPECT_EQ(set.dummyPoly, 100);
    EXPECT_EQ(set.targetValue, -1);
    EXPECT_EQ(set.flag, 0);
    ASSERT_TRUE(GetGdEffectSet(row.data(), row.size(), 1, &set));
    EXPECT_EQ(set.targetValue, -2);
    ASSERT_TRUE(GetGdEffectSet(row.data(), row.size(), 2, &set));
    // The byte is read as unsigned, so 200 does not turn into -56; the flag byte 3 comes out as 1.
    EXPECT_EQ(set.targetValue, 200);
    EXPECT_EQ(set.flag, 1);

    // Nothing is written for a set of dummy polygon -1, a set above 5, a null or short row.
    MapGdEffectSet untouched;
    untouched.dummyPoly = 55;
    for (const zk_int32 index : {5, 6, -1}) EXPECT_FALSE(GetGdEffectSet(row.data(), row.size(), index, &untouched)) << index;
    EXPECT_FALSE(GetGdEffectSet(nullptr, 64, 0, &untouched));
    // The full 64 bytes are required, even though set 0 lies well inside the first 63.
    EXPECT_FALSE(GetGdEffectSet(row.data(), 63, 0, &untouched));
    EXPECT_EQ(untouched.dummyPoly, 55);
}

}  // namespace MapObjectParamQueriesTest
