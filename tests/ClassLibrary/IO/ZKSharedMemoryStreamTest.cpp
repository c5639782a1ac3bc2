/*
 * Tests a pipe in memory whose output side appends bytes and whose input side consumes them in
 * order. Both sides work on one shared buffer, so a read frees room for later writes, but each can
 * be closed on its own and keeps its own error.
 */
#include "ClassLibrary/IO/ZKSharedMemoryStream.h"

#include <gtest/gtest.h>

#include <string>

#include "Fixtures/BufferHeap.h"

namespace ZKSharedMemoryStreamTest {

TEST(ZKSharedMemoryStream, InputSideConsumesWhatTheOutputSideWrote) {
    ZKTest::BufferHeap heap(64 * 1024);
    ZKIO::ZKSharedMemoryStream pipe(heap.get(), 4, true);
    ZKIO::ZKInputStream* in = pipe.GetInputStream();
    ZKIO::ZKOutputStream* out = pipe.GetOutputStream();
    char buffer[8] = {};
    EXPECT_EQ(in->Read(buffer, 1), -1);  // empty: no end of its own, just nothing yet
    // The initial capacity of 4 does not limit this write of 5, because the pipe can grow.
    EXPECT_EQ(out->Write("hello", 5), 5u);
    EXPECT_EQ(in->GetRemainingSize(), 5u);
    EXPECT_EQ(in->Read(buffer, 3), 3);
    EXPECT_EQ(in->Read(buffer + 3, 5), 2);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(in->Read(buffer, 1), -1);
    EXPECT_FALSE(in->HasMoreData());
    EXPECT_EQ(out->Write("!", 1), 1u);
    EXPECT_EQ(in->Read(buffer, 1), 1);
    EXPECT_EQ(buffer[0], '!');
    EXPECT_EQ(in->Read(buffer, 0), 0);
}

TEST(ZKSharedMemoryStream, CallerBlockTakesShortWritesAndReusesConsumedRoom) {
    char block[8];
    ZKIO::ZKSharedMemoryStream pipe(block, sizeof block);
    ZKIO::ZKInputStream* in = pipe.GetInputStream();
    ZKIO::ZKOutputStream* out = pipe.GetOutputStream();
    EXPECT_EQ(out->Write("0123456789", 10), 8u);
    EXPECT_EQ(out->GetError(), 0);  // a full pipe is not an error
    EXPECT_EQ(out->GetWritableSize(), 0u);
    EXPECT_EQ(in->Skip(3), 3u);
    // The full block has its 5 unread bytes at the back. Moved to the front, they leave 8 - 5 = 3
    // bytes free, enough for two more.
    EXPECT_EQ(out->Write("ab", 2), 2u);  // fits after the unread bytes move to the front
    char buffer[8];
    ASSERT_EQ(in->Read(buffer, 8), 7);
    EXPECT_EQ(std::string(buffer, 7), "34567ab");
}

TEST(ZKSharedMemoryStream, SidesCloseApartAndHugeSkipsSkipEverything) {
    ZKIO::ZKSharedMemoryStream pipe(16, nullptr, false);  // the system heap
    ZKIO::ZKInputStream* in = pipe.GetInputStream();
    ZKIO::ZKOutputStream* out = pipe.GetOutputStream();
    ASSERT_EQ(out->Write("abcdef", 6), 6u);
    // The request is 2^32 + 1; cut to 32 bits it would skip a single byte.
    EXPECT_EQ(in->Skip(0x100000001ull), 6u);  // not the low word's 1
    ASSERT_EQ(out->Write("xy", 2), 2u);
    // "xy" is still unread here, yet the closed side answers as if nothing were there.
    in->Close();
    char c;
    EXPECT_EQ(in->Read(&c, 1), -1);
    EXPECT_EQ(in->Skip(1), 0u);
    EXPECT_EQ(in->GetRemainingSize(), 0u);
    EXPECT_TRUE(out->IsOpen());
    out->Close();
    EXPECT_EQ(out->Write("z", 1), 0u);
    // The error can be set even after Close, and it must not appear on the other side.
    in->SetError(-5);
    EXPECT_EQ(in->GetError(), -5);
    EXPECT_EQ(out->GetError(), 0);
}

}  // namespace ZKSharedMemoryStreamTest
