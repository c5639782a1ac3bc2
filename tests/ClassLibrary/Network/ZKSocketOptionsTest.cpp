/*
 * Checks two lookups that turn an option id into a system value and a level, each of which can
 * succeed or fail independently of the other.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Network/ZKSocketOptions.h"

namespace ZKSocketOptionsTest {

TEST(ZKSocketOptions, IdsMapToSystemValuesAndLevels) {
    struct Case {
        zk_uint32 id;
        bool valueFound;
        zk_int32 value;
        bool levelFound;
        zk_int32 level;  // -7: left as it was
    };
    const Case cases[] = {
        {0, true, 0x20, true, 0xFFFF},          {3, true, -129, true, 0xFFFF},
        {11, true, -5, true, 0xFFFF},           {13, false, -7, true, 0xFFFF},
        {15, true, 1, true, 6},                 {16, true, 0x4000, true, 1000},
        {18, true, 0x4003, true, 1000},         {23, true, 0x4010, true, 1000},
        {24, true, static_cast<zk_int32>(0x8004667Eu), true, -7},
        {25, true, 0x4004667F, true, -7},       {26, true, 0x40047307, true, -7},
        {32, true, 0x1008, true, 0xFFFF},       {33, false, -7, false, -7},
        {0xFFFFFFFFu, false, -7, false, -7},
    };
    for (const Case& c : cases) {
        // Both results start at -7 to show whether a lookup wrote them. Id 13 has a level but no
        // value, while ids 24 to 26 report a level as found yet leave the variable alone, so a
        // caller must set it beforehand.
        zk_int32 value = -7, level = -7;
        EXPECT_EQ(ZKNWD::ToSystemSocketOption(c.id, &value), c.valueFound) << c.id;
        EXPECT_EQ(value, c.value) << c.id;
        EXPECT_EQ(ZKNWD::ToSystemSocketOptionLevel(c.id, &level), c.levelFound) << c.id;
        EXPECT_EQ(level, c.level) << c.id;
    }
    // A null result pointer gives false even for ids that are otherwise found.
    for (zk_uint32 id = 0; id < 33; ++id) {
        EXPECT_FALSE(ZKNWD::ToSystemSocketOption(id, nullptr));
        EXPECT_FALSE(ZKNWD::ToSystemSocketOptionLevel(id, nullptr));
    }
}

}  // namespace ZKSocketOptionsTest
