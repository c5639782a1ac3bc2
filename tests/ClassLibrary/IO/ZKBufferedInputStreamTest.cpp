/*
 * Checks how a buffered input stream fills its buffer from a parent stream, serves reads and skips
 * from it, and reports the end. Most tests use a scripted parent that logs the size of each
 * request and can fail or answer 0 on demand, so they verify the traffic below the stream as well
 * as the bytes above it. The recurring rule is that a read that meets the parent's end returns
 * what it gathered, possibly 0, and later reads return -1 without asking the parent again.
 * Counting bytes make a byte's value reveal its offset.
 */
#include "ClassLibrary/IO/ZKBufferedInputStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ScriptedStream.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/BufferHeap.h"

namespace ZKBufferedInputStreamTest {

using ZKTest::CountingBytes;
using ZKTest::ScriptedInputStream;

struct ZKBufferedInputStreamTest : ::testing::Test {
    // Supplies the buffers of streams that are given a heap; other tests pass a block of their
    // own.
    ZKTest::BufferHeap heap{64 * 1024};
};

TEST_F(ZKBufferedInputStreamTest, ReadsInBufferSizedChunksAndEndsWithZeroThenMinusOne) {
    ScriptedInputStream parent(CountingBytes(1000));
    ZKIO::ZKBufferedInputStream stream(&parent, heap.get(), 256, false);
    std::vector<char> out(600);
    ASSERT_EQ(stream.Read(out.data(), 600), 600);
    EXPECT_EQ(std::string(out.data(), 600), CountingBytes(1000).substr(0, 600));
    EXPECT_EQ(parent.requests, (std::vector<zk_uint32>{256, 256, 256}));
    // Three requests fetched 768 bytes and 600 were handed out, leaving 168. The parent still
    // holds 232, which makes 400 in all.
    EXPECT_EQ(stream.GetBufferedSize(), 168u);
    EXPECT_EQ(stream.GetRemainingSize(), 400u);

    // The parent's end is met during this read: what came is returned, the next read is -1.
    ASSERT_EQ(stream.Read(out.data(), 600), 400);
    EXPECT_EQ(std::string(out.data(), 400), CountingBytes(1000).substr(600));
    EXPECT_EQ(stream.Read(out.data(), 600), -1);
    // The second read used the 168 buffered bytes, got 232 from a fourth request and -1 from a
    // fifth. The last read added none.
    EXPECT_EQ(parent.requests.size(), 5u);  // never asked again after the end
    EXPECT_FALSE(stream.HasMoreData());
}

TEST_F(ZKBufferedInputStreamTest, ExactMultipleOfTheBufferAnswersZeroOnceBeforeMinusOne) {
    const std::string bytes = CountingBytes(512);
    ZKIO::ZKMemoryInputStream parent(bytes.data(), 512);
    std::vector<char> out(512);
    zk_uint8 block[256];
    ZKIO::ZKBufferedInputStream stream(&parent, block, sizeof block);
    EXPECT_EQ(stream.Read(out.data(), 512), 512);
    // After two full blocks the stream cannot know that the parent is empty. This read finds out
    // and has gathered nothing, hence 0; from then on even a request for no bytes gets -1.
    EXPECT_EQ(stream.Read(out.data(), 512), 0);
    EXPECT_EQ(stream.Read(out.data(), 512), -1);
    EXPECT_EQ(stream.Read(out.data(), 0), -1);
}

TEST_F(ZKBufferedInputStreamTest, SkipTakesBufferedBytesFirstThenAsksTheParent) {
    ScriptedInputStream parent(CountingBytes(300));
    ZKIO::ZKBufferedInputStream stream(&parent, 256, false, heap.get());
    char out[252];
    ASSERT_EQ(stream.Read(out, sizeof out), 252);
    // One request of 256 served 252 bytes, so the next skip has to cross from the buffer into the
    // parent.
    ASSERT_EQ(stream.GetBufferedSize(), 4u);
    EXPECT_EQ(stream.Skip(10), 10u);  // 4 buffered + 6 from the parent
    EXPECT_EQ(parent.GetPosition(), 262u);
    char next = 0;
    ASSERT_EQ(stream.Read(&next, 1), 1);
    // The buffer was refilled from offset 262, whose byte is 6 after wrapping at 256. That refill
    // took the 38 bytes left, which is why the parent stays at 300 during the next skip.
    EXPECT_EQ(static_cast<zk_uint8>(next), 262 & 0xFF);
    EXPECT_EQ(stream.Skip(3), 3u);  // from the buffer only
    EXPECT_EQ(parent.GetPosition(), 300u);
}

TEST_F(ZKBufferedInputStreamTest, ParentThatAnswersZeroEndsTheStreamInsteadOfSpinning) {
    ScriptedInputStream parent(CountingBytes(10));
    parent.zeroAtEnd = true;
    ZKIO::ZKBufferedInputStream stream(&parent, heap.get(), 8, false);
    char out[32];
    EXPECT_EQ(stream.Read(out, sizeof out), 10);
    EXPECT_EQ(stream.Read(out, sizeof out), -1);
    // The answers were 8, 2 and 0 bytes. The 0 counts as the end, so the second read makes no
    // fourth request.
    EXPECT_EQ(parent.requests.size(), 3u);
}

TEST_F(ZKBufferedInputStreamTest, FailedParentIsNeverReadAgainButBufferedBytesAreServed) {
    ScriptedInputStream parent(CountingBytes(100));
    // The index starts at 0, so the first request succeeds and the second fails. Of the 16 bytes
    // fetched, 10 go to the first read and the other 6 are still delivered.
    parent.failFromRead = 1;
    ZKIO::ZKBufferedInputStream stream(&parent, heap.get(), 16, false);
    char out[40];
    EXPECT_EQ(stream.Read(out, 10), 10);
    EXPECT_EQ(stream.Read(out, 40), 6);
    EXPECT_EQ(stream.Read(out, 40), -1);
    EXPECT_EQ(parent.requests.size(), 2u);
}

TEST_F(ZKBufferedInputStreamTest, ConstructionWithoutStoragePanics) {
    ScriptedInputStream parent("x");
    const std::string message = "ZKBufferedInputStream construction failed.";
    // The three cases are a null heap, a buffer size of 0 and a null block. Open, in contrast,
    // answers false for a size of 0.
    EXPECT_EQ(ZKTest::PanicText([&] { ZKIO::ZKBufferedInputStream s(&parent, nullptr, 256, false); }), message);
    EXPECT_EQ(ZKTest::PanicText([&] { ZKIO::ZKBufferedInputStream s(&parent, 0, false, heap.get()); }), message);
    EXPECT_EQ(ZKTest::PanicText([&] { ZKIO::ZKBufferedInputStream s(&parent, nullptr, 16); }), message);
}

TEST_F(ZKBufferedInputStreamTest, OpenAttachesStorageOnceAndDetachStartsAfresh) {
    ZKIO::ZKBufferedInputStream stream;
    char out[8];
    // Without a parent the stream answers as a closed one.
    EXPECT_EQ(stream.Read(out, 8), -1);
    EXPECT_EQ(stream.Skip(8), 0u);
    EXPECT_FALSE(stream.HasMoreData());
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.GetRemainingSize(), 0u);
    EXPECT_EQ(stream.GetError(), -1);

    ScriptedInputStream first("abc");
    EXPECT_FALSE(stream.Open(&first, heap.get(), 0, false));  // parent stored, no buffer
    EXPECT_TRUE(stream.Open(&first, heap.get(), 4, false));
    EXPECT_FALSE(stream.Open(&first, heap.get(), 4, false));  // already has one
    EXPECT_EQ(stream.Read(out, 8), 3);  // the parent's end is met in this read
    EXPECT_EQ(stream.Read(out, 8), -1);

    // Needed before another parent can be attached, since Open refuses while a buffer is present.
    // It also has to forget that the end was reached, or the next read would return -1.
    EXPECT_TRUE(stream.Detach());
    ScriptedInputStream second("defg");
    // Smaller than the data, so "defg" takes two fills within one read.
    zk_uint8 block[2];
    EXPECT_TRUE(stream.Open(&second, block, sizeof block));
    EXPECT_EQ(stream.Read(out, 8), 4);  // the first parent's end does not stick
    EXPECT_EQ(std::string(out, 4), "defg");
}

TEST_F(ZKBufferedInputStreamTest, CloseDropsBufferedBytesAndClosesTheParent) {
    ScriptedInputStream parent(CountingBytes(20));
    ZKIO::ZKBufferedInputStream stream(&parent, heap.get(), 16, false);
    char out[4];
    ASSERT_EQ(stream.Read(out, 4), 4);
    stream.Close();
    EXPECT_TRUE(parent.closed);
    // The parent had delivered 16 bytes and 4 were read; the other 12 must not be served after
    // Close.
    EXPECT_EQ(stream.GetBufferedSize(), 0u);
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.Read(out, 4), 0);  // the closed parent answers -1: the end
    EXPECT_EQ(stream.Read(out, 4), -1);
}

}  // namespace ZKBufferedInputStreamTest
