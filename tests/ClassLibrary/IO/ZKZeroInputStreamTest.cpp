/*
 * Checks a stream that delivers zero bytes, either a fixed number of them or without end when
 * built with the size 0xFFFFFFFF.
 */
#include "ClassLibrary/IO/ZKZeroInputStream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ZKZeroInputStreamTest {

TEST(ZKZeroInputStream, FiniteStreamEndsWithZeroNotMinusOne) {
    ZKIO::ZKZeroInputStream stream(3);
    zk_uint8 buffer[8];
    // The 0xFF fill shows which bytes the read wrote: three turn to 0 and the fourth keeps its
    // fill.
    std::memset(buffer, 0xFF, sizeof buffer);
    EXPECT_EQ(stream.Read(buffer, 8), 3);
    EXPECT_EQ(buffer[0] | buffer[1] | buffer[2], 0);
    EXPECT_EQ(buffer[3], 0xFF);
    EXPECT_EQ(stream.Read(buffer, 8), 0);
    EXPECT_FALSE(stream.HasMoreData());
    EXPECT_FALSE(stream.IsOpen());

    ZKIO::ZKZeroInputStream skipped(10);
    EXPECT_EQ(skipped.Skip(4), 4u);
    EXPECT_EQ(skipped.GetRemainingSize(), 6u);
    EXPECT_EQ(skipped.Skip(100), 6u);
    EXPECT_EQ(skipped.Skip(1), 0u);
}

TEST(ZKZeroInputStream, EndlessStreamNeverRunsOutUntilClosed) {
    ZKIO::ZKZeroInputStream stream(0xFFFFFFFFu);
    zk_uint8 buffer[4096];
    for (int i = 0; i < 4; ++i) EXPECT_EQ(stream.Read(buffer, sizeof buffer), 4096);
    // The skip is larger than 32 bits can hold and must come back whole, while the remaining size
    // stays at 0xFFFFFFFF.
    EXPECT_EQ(stream.Skip(0x1000000000ull), 0x1000000000ull);
    EXPECT_TRUE(stream.HasMoreData());
    EXPECT_EQ(stream.GetRemainingSize(), 0xFFFFFFFFu);
    EXPECT_TRUE(stream.ReadExact(buffer, 16));
    stream.Close();
    // Closing ends even the endless stream, as a plain end of data without an error.
    EXPECT_EQ(stream.Read(buffer, 16), 0);
    EXPECT_EQ(stream.GetError(), 0);
}

}  // namespace ZKZeroInputStreamTest
