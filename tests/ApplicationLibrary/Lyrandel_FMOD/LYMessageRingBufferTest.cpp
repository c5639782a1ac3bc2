/*
 * Exercises a byte ring and the message ring built on it through their return values, used sizes
 * and write positions. The byte ring is checked for exact capacity and for data that straddles its
 * end. The message ring is checked for what Post refuses, and for how PeekMessageSize, ReadMessage
 * and SkipMessage recover when a header is bad. Damaged messages go in through Push, which takes
 * raw bytes, because Post would refuse a wrong tag. Each test initializes its own rings on the
 * default heap, so no state passes between tests.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYRingBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace LYMessageRingBufferTest {

// The size must be at least the 8 header bytes, or the memcpy writes past the vector. The fill
// value stays visible only from offset 8 on.
std::vector<zk_uint8> MakeMessage(zk_uint16 size, zk_uint8 messageClass, zk_uint8 operation, zk_uint8 fill) {
    std::vector<zk_uint8> bytes(size, fill);
    ZKLY::LYMessageHeader header{ZKLY::kLYMessageTag, size, messageClass, operation};
    std::memcpy(bytes.data(), &header, sizeof(header));
    return bytes;
}

TEST(LYMessageRingBufferTest, ExactlyTheFreeBytesFitAndOneMoreIsRefused) {
    ZKLY::LYRingBuffer ring;
    ASSERT_TRUE(ring.Initialize(64, ZKKR::GetDefaultHeap()));
    std::vector<zk_uint8> bytes(64, 7);
    ASSERT_TRUE(ring.Push(bytes.data(), 40));
    // 40 of 64 bytes are used, so 24 are free and 25 are one too many. The refused push must leave
    // nothing behind, or the next 24 would not fit.
    EXPECT_FALSE(ring.Push(bytes.data(), 25));
    EXPECT_TRUE(ring.Push(bytes.data(), 24));
    EXPECT_EQ(ring.GetUsedSize(), 64u);
    EXPECT_FALSE(ring.Push(bytes.data(), 1));
    // Reads and skips never take more than is held.
    std::vector<zk_uint8> out(128);
    EXPECT_FALSE(ring.Read(out.data(), 65));
    EXPECT_TRUE(ring.Skip(64));
    EXPECT_FALSE(ring.Skip(1));
}

TEST(LYMessageRingBufferTest, WrapsAroundTheEndIntact) {
    ZKLY::LYRingBuffer ring;
    ASSERT_TRUE(ring.Initialize(32, ZKKR::GetDefaultHeap()));
    std::vector<zk_uint8> filler(32, 0);
    ASSERT_TRUE(ring.Push(filler.data(), 32));
    // The position rests at the capacity, 32, and is not folded to 0 until more is written.
    EXPECT_EQ(ring.GetWritePosition(), 32u);
    ASSERT_TRUE(ring.Skip(32));
    zk_uint8 small[4] = {1, 2, 3, 4};
    ASSERT_TRUE(ring.Push(small, 4));
    // The push after one that ended at the capacity starts at offset 0.
    EXPECT_EQ(ring.GetWritePosition(), 4u);

    ZKLY::LYRingBuffer straddle;
    ASSERT_TRUE(straddle.Initialize(32, ZKKR::GetDefaultHeap()));
    ASSERT_TRUE(straddle.Push(filler.data(), 20));
    ASSERT_TRUE(straddle.Skip(20));
    std::vector<zk_uint8> pattern(24);
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<zk_uint8>(i + 1);
    // Writing starts at offset 20: 12 bytes fill the space up to 32 and the other 12 go to the
    // start, which leaves the write position at 12.
    ASSERT_TRUE(straddle.Push(pattern.data(), 24));
    EXPECT_EQ(straddle.GetWritePosition(), 12u);
    std::vector<zk_uint8> back(24);
    ASSERT_TRUE(straddle.Read(back.data(), 24));
    EXPECT_EQ(back, pattern);
}

TEST(LYMessageRingBufferTest, PostChecksTheTagAndNeedsStorage) {
    ZKLY::LYMessageRingBuffer empty;
    std::vector<zk_uint8> message = MakeMessage(12, 1, 10, 0);
    // The same message is accepted further down, so the refusal here comes from the missing
    // storage alone.
    EXPECT_FALSE(empty.Post(message.data()));

    ZKLY::LYMessageRingBuffer ring;
    ASSERT_TRUE(ring.Initialize(256, ZKKR::GetDefaultHeap()));
    EXPECT_FALSE(ring.Post(nullptr));
    std::vector<zk_uint8> wrongTag = message;
    wrongTag[0] = 'X';
    EXPECT_FALSE(ring.Post(wrongTag.data()));
    std::vector<zk_uint8> tooShort = MakeMessage(8, 1, 10, 0);
    // Offset 4 holds the low byte of the size field, so the message now claims 4 bytes, fewer than
    // its header. The vector keeps all 8, so reading the header stays in bounds.
    tooShort[4] = 4;
    EXPECT_FALSE(ring.Post(tooShort.data()));
    EXPECT_TRUE(ring.Post(message.data()));
    EXPECT_EQ(ring.GetUsedSize(), 12u);
}

TEST(LYMessageRingBufferTest, MessagesReadBackWholeAndBadHeadersDropTheirBytes) {
    ZKLY::LYMessageRingBuffer ring;
    ASSERT_TRUE(ring.Initialize(4096, ZKKR::GetDefaultHeap()));
    std::vector<zk_uint8> big = MakeMessage(1500, 2, 0, 9);
    std::vector<zk_uint8> next = MakeMessage(16, 1, 6, 5);
    ASSERT_TRUE(ring.Post(big.data()));
    ASSERT_TRUE(ring.Post(next.data()));

    zk_uint8 buffer[1024];
    ASSERT_EQ(ring.PeekMessageSize(), 1500u);
    // 1500 bytes do not fit into 1024. The refused read keeps the message pending, so it can still
    // be skipped to reach the next one.
    EXPECT_FALSE(ring.ReadMessage(buffer, sizeof(buffer)));
    EXPECT_TRUE(ring.SkipMessage());
    ASSERT_EQ(ring.PeekMessageSize(), 16u);
    ASSERT_TRUE(ring.ReadMessage(buffer, sizeof(buffer)));
    EXPECT_EQ(std::memcmp(buffer, next.data(), 16), 0);
    EXPECT_FALSE(ring.SkipMessage());
    EXPECT_EQ(ring.PeekMessageSize(), 0u);

    // A bad tag loses its 8 bytes only.
    zk_uint8 junk[8] = {'J', 'U', 'N', 'K', 12, 0, 1, 0};
    ASSERT_TRUE(ring.Push(junk, 8));
    ASSERT_TRUE(ring.Post(next.data()));
    // Zero does not prove the ring empty: of 8 + 16 bytes the junk is gone and 16 remain, which
    // the next peek finds.
    EXPECT_EQ(ring.PeekMessageSize(), 0u);
    EXPECT_EQ(ring.GetUsedSize(), 16u);
    ASSERT_EQ(ring.PeekMessageSize(), 16u);
    ASSERT_TRUE(ring.SkipMessage());

    // A size below the header, or beyond what the ring holds, drops every unread byte.
    for (zk_uint16 size : {zk_uint16(3), zk_uint16(200)}) {
        std::vector<zk_uint8> liar = MakeMessage(8, 1, 10, 0);
        // The ring will hold 8 + 16 = 24 bytes, so 3 is below the header size and 200 is beyond
        // the content.
        std::memcpy(liar.data() + 4, &size, 2);
        ASSERT_TRUE(ring.Push(liar.data(), 8));
        ASSERT_TRUE(ring.Post(next.data()));
        EXPECT_EQ(ring.PeekMessageSize(), 0u) << size;
        EXPECT_EQ(ring.GetUsedSize(), 0u) << size;
    }

    // A lying size drops what the ring held when the header was taken, several good messages
    // with it, and no more: the next post reads back whole.
    std::vector<zk_uint8> liar = MakeMessage(8, 1, 10, 0);
    zk_uint16 lie = 100;
    std::memcpy(liar.data() + 4, &lie, 2);
    ASSERT_TRUE(ring.Push(liar.data(), 8));
    // 8 + 3 * 16 = 56 bytes are held, fewer than the claimed 100, so all three good messages go
    // too.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ring.Post(next.data()));
    EXPECT_EQ(ring.PeekMessageSize(), 0u);
    EXPECT_EQ(ring.GetUsedSize(), 0u);
    ASSERT_TRUE(ring.Post(next.data()));
    ASSERT_EQ(ring.PeekMessageSize(), 16u);
    ASSERT_TRUE(ring.ReadMessage(buffer, sizeof(buffer)));
    EXPECT_EQ(std::memcmp(buffer, next.data(), 16), 0);

    // Fewer bytes than a header are dropped too.
    zk_uint8 tail[3] = {'S', 'L', 'Y'};
    ASSERT_TRUE(ring.Push(tail, 3));
    EXPECT_EQ(ring.PeekMessageSize(), 0u);
    EXPECT_EQ(ring.GetUsedSize(), 0u);
}


// A buffer told a size beyond itself is refused at the post instead of read past its end.
TEST(LYMessageRingBufferTest, MessageBuffersNeverReachPastTheirEnd) {
    ZKLY::LYMessageRingBuffer ring;
    ASSERT_TRUE(ring.Initialize(4096, ZKKR::GetDefaultHeap()));
    ZKLY::LYMessageBuffer<12> tooLong(1, 2, 40);
    tooLong.Put(12, 1.0f);  // past the end: not written
    // A float at offset 8 takes bytes 8 to 11, the last that fit in 12.
    tooLong.Put(8, 2.0f);
    EXPECT_FALSE(ring.Post(tooLong.Data()));
    EXPECT_EQ(ring.GetUsedSize(), 0u);
    ZKLY::LYMessageBuffer<12> exact(1, 2, 12);
    exact.Put(8, 2.0f);
    ASSERT_TRUE(ring.Post(exact.Data()));
    EXPECT_EQ(ring.GetUsedSize(), 12u);
}

}  // namespace LYMessageRingBufferTest
