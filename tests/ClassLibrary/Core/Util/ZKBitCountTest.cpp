/*
 * Checks the set-bit and trailing-zero counts of 32-bit words, first on a table of edge words and
 * then against the compiler's builtins.
 */
#include "ClassLibrary/Core/Util/ZKBitCount.h"

#include <gtest/gtest.h>

namespace ZKBitCountTest {

TEST(ZKBitCount, PopCountAndTrailingZerosOfEdgeWords) {
    struct Case {
        zk_uint32 x, bits, trailing;
    };
    // A word of zero has no set bit to stop at, so its trailing count is the full width, 32.
    const Case cases[] = {
        {0, 0, 32}, {1, 1, 0}, {8, 1, 3}, {0x80000000u, 1, 31}, {0xFFFFFFFFu, 32, 0}, {0xF0F00F00u, 12, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PopCount32(c.x), c.bits) << std::hex << c.x;
        EXPECT_EQ(CountTrailingZeros32(c.x), c.trailing) << std::hex << c.x;
    }
    // Against the compiler's counts over a spread of words.
    for (zk_uint32 x = 1, i = 0; i < 2000; ++i, x = x * 2654435761u + 1u) {
        ASSERT_EQ(PopCount32(x), static_cast<zk_uint32>(__builtin_popcount(x)));
        // __builtin_ctz is undefined for zero, so only the table covers that word.
        if (x != 0) {
            ASSERT_EQ(CountTrailingZeros32(x), static_cast<zk_uint32>(__builtin_ctz(x)));
        }
    }
}

}  // namespace ZKBitCountTest
