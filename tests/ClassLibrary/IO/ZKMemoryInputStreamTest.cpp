/*
 * Checks a memory input stream over ten digits: reading, skipping, seeking, closing, reopening and
 * the length limit. The position is the state that links the steps, since reads and skips advance
 * it, so the values expected inside a test depend on the calls before them. The results keep apart
 * a byte count, 0 for an empty request and -1 when nothing can be read.
 */
#include "ClassLibrary/IO/ZKMemoryInputStream.h"

#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/PanicText.h"

namespace ZKMemoryInputStreamTest {

using ZKTest::PanicText;

// The literal's terminator makes the array 11 bytes long, so the length 10 is passed by hand. The
// digit at an index equals that index, which lets the text read back prove the position.
const char kTen[] = "0123456789";

TEST(ZKMemoryInputStream, ReadsToTheEndThenAnswersMinusOne) {
    ZKIO::ZKMemoryInputStream stream(kTen, 10);
    char out[16] = {};
    EXPECT_EQ(stream.Read(out, 0), 0);
    EXPECT_EQ(stream.Read(out, 4), 4);
    EXPECT_EQ(std::string(out, 4), "0123");
    EXPECT_EQ(stream.GetRemainingSize(), 6u);
    EXPECT_EQ(stream.Skip(2), 2u);
    // The position is 4 + 2 = 6, so the request for 16 is cut to the 10 - 6 = 4 bytes left.
    EXPECT_EQ(stream.Read(out, 16), 4);
    EXPECT_EQ(std::string(out, 4), "6789");
    EXPECT_FALSE(stream.HasMoreData());
    EXPECT_TRUE(stream.IsAtEnd());
    EXPECT_EQ(stream.Read(out, 1), -1);
    EXPECT_EQ(stream.Read(out, 0), 0);  // a request of 0 answers 0 even at the end
    EXPECT_EQ(stream.Skip(5), 0u);
    EXPECT_EQ(stream.GetError(), 0);  // the end is not an error
}

TEST(ZKMemoryInputStream, SeeksAreClampedToTheData) {
    struct Case {
        zk_uint32 start;
        zk_int64 offset;
        zk_int32 origin;
        bool result;
        zk_uint64 position;
    };
    // Origin 0 counts from the start, 1 from the current position and 2 from the end; `start` only
    // sets the position beforehand. In {2, -3, 1} the target 2 - 3 = -1 becomes 0. The INT64_MAX
    // row needs an overflow-proof sum, because 2 + INT64_MAX does not fit in 64 signed bits.
    const Case cases[] = {
        {3, 5, 2, true, 10},     // past the end from the end: the end
        {3, -20, 2, true, 0},    // before the start: the start
        {3, -4, 2, true, 6},
        {2, -3, 1, true, 0},
        {2, 5, 1, true, 7},
        {2, 50, 1, true, 10},
        {2, INT64_MAX, 1, true, 10},
        {7, -1, 0, true, 0},
        {7, 11, 0, true, 10},
        {7, 4, 0, true, 4},
        {7, 0, 3, false, 7},     // unknown origin: nothing moves
        {7, 0, -1, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.offset << " " << c.origin);
        ZKIO::ZKMemoryInputStream stream(kTen, 10);
        ASSERT_TRUE(stream.Seek(c.start, 0));
        EXPECT_EQ(stream.Seek(c.offset, c.origin), c.result);
        EXPECT_EQ(stream.GetPosition(), c.position);
    }
}

TEST(ZKMemoryInputStream, CloseKeepsThePositionAndOpenRestarts) {
    ZKIO::ZKMemoryInputStream stream;
    char out[4];
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.Read(out, 1), -1);
    EXPECT_TRUE(stream.Open(kTen, 10));
    EXPECT_FALSE(stream.Open(kTen, 5));  // already open
    stream.Skip(6);
    stream.Close();
    EXPECT_EQ(stream.GetPosition(), 6u);
    EXPECT_EQ(stream.Read(out, 1), -1);
    EXPECT_FALSE(stream.HasMoreData());
    EXPECT_EQ(stream.GetRemainingSize(), 0u);
    EXPECT_TRUE(stream.IsAtEnd());
    EXPECT_EQ(stream.Skip(1), 0u);
    // The old position 6 lies beyond this three-byte block, so without the restart at 0 the read
    // below would find nothing.
    EXPECT_TRUE(stream.Open(kTen + 2, 3));
    EXPECT_EQ(stream.GetPosition(), 0u);
    EXPECT_EQ(stream.Read(out, 4), 3);
    EXPECT_EQ(std::string(out, 3), "234");
}

TEST(ZKMemoryInputStream, ExactReadsReportThroughTheLastResult) {
    ZKIO::ZKMemoryInputStream stream(kTen, 10);
    char out[16];
    // The 99s are markers: a refused GetLastResult must leave its outputs as they were.
    zk_uint32 pending = 99, count = 99;
    EXPECT_TRUE(stream.ReadExact(out, 0));
    EXPECT_FALSE(stream.GetLastResult(&pending, &count));  // nothing transferred
    EXPECT_EQ(pending, 99u);

    EXPECT_TRUE(stream.ReadExact(out, 4));
    EXPECT_TRUE(stream.GetLastResult(&pending, &count));
    EXPECT_EQ(pending, 0u);
    EXPECT_EQ(count, 4u);
    EXPECT_TRUE(stream.GetLastResult(&pending, nullptr));

    // A partial transfer fails ReadExact but still counts as a result, because 6 bytes did arrive.
    EXPECT_FALSE(stream.ReadExact(out, 16));  // 6 of 16
    EXPECT_TRUE(stream.GetLastResult(&pending, &count));
    EXPECT_EQ(count, 6u);
    EXPECT_FALSE(stream.ReadExact(out, 1));  // -1 is kept as 0
    EXPECT_FALSE(stream.GetLastResult(&pending, &count));

    EXPECT_EQ(stream.GetAsyncAlignment(), 1u);
    EXPECT_EQ(stream.GetAsyncGranularity(), 1u);
}

TEST(ZKMemoryInputStream, LengthsOf2GiBPanic) {
    ZKIO::ZKMemoryInputStream stream;
    // 0x80000000 is the first length a signed 32-bit count cannot hold. The check has to come
    // before the stream attaches, so the stream stays closed and the next Open succeeds.
    EXPECT_EQ(PanicText([&] { stream.Open(kTen, 0x80000000u); }), "faild! szBuffer over 2GB.");
    EXPECT_FALSE(stream.IsOpen());
    ASSERT_TRUE(stream.Open(kTen, 10));
    EXPECT_EQ(PanicText([&] { stream.Skip(0x80000000u); }), "faild! length over 2GB.");
    EXPECT_EQ(stream.Skip(0x7FFFFFFFu), 10u);
}

}  // namespace ZKMemoryInputStreamTest
