#include <gtest/gtest.h>

#include "ClassLibrary/Network/UDPHeader.h"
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
        zk_int32 value = -7, level = -7;
        EXPECT_EQ(ZKNWD::ToSystemSocketOption(c.id, &value), c.valueFound) << c.id;
        EXPECT_EQ(value, c.value) << c.id;
        EXPECT_EQ(ZKNWD::ToSystemSocketOptionLevel(c.id, &level), c.levelFound) << c.id;
        EXPECT_EQ(level, c.level) << c.id;
    }
    for (zk_uint32 id = 0; id < 33; ++id) {
        EXPECT_FALSE(ZKNWD::ToSystemSocketOption(id, nullptr));
        EXPECT_FALSE(ZKNWD::ToSystemSocketOptionLevel(id, nullptr));
    }
}

TEST(UDPHeader, AGoodDatagramHasF502AndAPayload) {
    const zk_uint8 good[] = {0xF5, 0x02, 0x41};
    const zk_uint8 swapped[] = {0x02, 0xF5, 0x41};
    EXPECT_TRUE(ZKNWD::UDPHeader::Validate(good, 3));
    EXPECT_FALSE(ZKNWD::UDPHeader::Validate(good, 2));  // a header alone
    EXPECT_FALSE(ZKNWD::UDPHeader::Validate(swapped, 3));
    EXPECT_FALSE(ZKNWD::UDPHeader::Validate(nullptr, 3));
    ZKNWD::UDPHeader header;
    EXPECT_EQ(header.GetWord(), 0x02F5);
    zk_uint8 out[2] = {};
    header.Write(out);
    EXPECT_EQ(out[0], 0xF5);
    EXPECT_EQ(out[1], 0x02);
}

}  // namespace ZKSocketOptionsTest
