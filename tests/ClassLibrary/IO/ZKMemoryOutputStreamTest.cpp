/*
 * Exercises a memory output stream in its two storage modes: a fixed block owned by the caller,
 * and a block taken from an allocator that may grow. Writes advance the position and return how
 * much was taken; a short count goes with error -12. Closing detaches the storage, after which the
 * same stream can be opened in the other mode. The heap's block count shows when storage is taken
 * and given back.
 */
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Fixtures/BufferHeap.h"

namespace ZKMemoryOutputStreamTest {

// Copies by length, so zero bytes and blocks without a terminator compare correctly.
std::string Bytes(const void* data, zk_uint32 size) { return std::string(static_cast<const char*>(data), size); }

TEST(ZKMemoryOutputStream, ACallersBlockTakesWhatFitsAndReportsNoSpace) {
    char block[16];
    std::memset(block, '.', sizeof block);
    ZKIO::ZKMemoryOutputStream stream(block, sizeof block);
    EXPECT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.GetWritableSize(), 16u);
    // Four of the 20 bytes find no room. They are dropped, and the caller learns of it from the
    // short count and the error together.
    EXPECT_EQ(stream.Write("abcdefghijklmnopqrst", 20), 16u);
    EXPECT_EQ(stream.GetError(), ZKIO::kStreamErrorNoSpace);
    EXPECT_EQ(stream.GetError(), -12);
    EXPECT_EQ(stream.GetWritableSize(), 0u);
    EXPECT_EQ(stream.GetSize(), 16u);
    EXPECT_EQ(stream.Write("z", 1), 0u);
    EXPECT_EQ(stream.GetError(), -12);

    EXPECT_TRUE(stream.Seek(0, 0));
    EXPECT_EQ(stream.Write("WXYZ", 4), 4u);
    // The -12 does not stick: once there is room again and a write succeeds, the error reads 0.
    EXPECT_EQ(stream.GetError(), 0);
    EXPECT_EQ(Bytes(block, 16), "WXYZefghijklmnop");
    EXPECT_EQ(stream.GetPosition(), 4u);
    EXPECT_EQ(stream.GetSize(), 4u);  // rewinding starts the count again
    EXPECT_EQ(stream.GetData(), reinterpret_cast<zk_uint8*>(block));

    // The whole caller block counts as written, so a seek from the end reaches its end.
    EXPECT_TRUE(stream.Seek(-1, 2));
    // 16 - 1 = 15, although GetSize has just answered 4; the end used by this origin is not the
    // size counted since the rewind.
    EXPECT_EQ(stream.GetPosition(), 15u);
    EXPECT_FALSE(stream.Seek(0, 3));
    EXPECT_EQ(stream.GetPosition(), 15u);

    stream.Close();  // the caller's block is not freed, only forgotten
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.GetCapacity(), 0u);
    EXPECT_EQ(stream.GetError(), 0);
    EXPECT_EQ(Bytes(block, 4), "WXYZ");
}

TEST(ZKMemoryOutputStream, GrowsOnItsAllocatorAndFreesOnClose) {
    ZKTest::BufferHeap heap(8192);
    // The first write of 8 fills the initial capacity exactly, so `secondWrite` has to force a
    // growth, and `capacity` is the size expected after it.
    struct Case {
        zk_uint32 increment;
        zk_uint32 secondWrite;
        zk_uint32 capacity;
    };
    // The new capacity is the larger of the grown size and the size needed. Increment 0 doubles 8
    // to 16; increment 4 gives 8 + 4 = 12 for one more byte, but nine more bytes need 8 + 9 = 17,
    // so 17 wins.
    const Case cases[] = {{0, 1, 16}, {4, 1, 12}, {4, 9, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.increment * 100 + c.secondWrite);
        ZKIO::ZKMemoryOutputStream stream(heap.get(), 8, true, c.increment);
        EXPECT_TRUE(stream.IsOpen());
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);  // no block before the first write
        EXPECT_EQ(stream.Write("01234567", 8), 8u);
        EXPECT_EQ(stream.GetCapacity(), 8u);
        const std::string more(c.secondWrite, '+');
        EXPECT_EQ(stream.Write(more.data(), c.secondWrite), c.secondWrite);
        EXPECT_EQ(stream.GetError(), 0);
        EXPECT_EQ(stream.GetCapacity(), c.capacity);
        EXPECT_EQ(stream.GetSize(), 8 + c.secondWrite);
        EXPECT_EQ(Bytes(stream.GetData(), stream.GetSize()), "01234567" + more);
        // Growth replaces the block and does not add a second one, so pointers taken from GetData
        // before a growing write must not be used after it.
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 1u);
        stream.Close();
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
        EXPECT_FALSE(stream.IsOpen());
    }
    {
        ZKIO::ZKMemoryOutputStream stream(heap.get(), 8, false, 0);
        EXPECT_EQ(stream.Write("0123456789", 10), 10u);  // the first block is as large as the write
        EXPECT_EQ(stream.Write("x", 1), 0u);            // and never grows
        EXPECT_EQ(stream.GetError(), -12);
    }
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);  // the destructor frees

    // No allocator given: the system heap allocator.
    ZKIO::ZKMemoryOutputStream onSystem(nullptr, 4, true, 0);
    EXPECT_TRUE(onSystem.IsOpen());
    EXPECT_EQ(onSystem.Write("abcdef", 6), 6u);
    EXPECT_EQ(Bytes(onSystem.GetData(), 6), "abcdef");
}

TEST(ZKMemoryOutputStream, OpenAttachesOnlyToAnEmptyStream) {
    ZKTest::BufferHeap heap(4096);
    char block[8];
    ZKIO::ZKMemoryOutputStream stream;
    EXPECT_FALSE(stream.IsOpen());
    // A null source or a zero size is refused in both forms of Open. The refusals leave the stream
    // empty, which is why the valid Open after them still succeeds.
    EXPECT_FALSE(stream.Open(static_cast<void*>(nullptr), 8));
    EXPECT_FALSE(stream.Open(block, 0));
    EXPECT_FALSE(stream.Open(static_cast<ZKKR::ZKAllocator*>(nullptr), 8, true, 0));
    EXPECT_FALSE(stream.Open(heap.get(), 0, true, 0));
    EXPECT_TRUE(stream.Open(block, sizeof block));
    EXPECT_FALSE(stream.Open(heap.get(), 8, true, 0));
    EXPECT_EQ(stream.Write("0123456789", 10), 8u);  // a caller's block never grows
    stream.Close();
    // Close made the stream empty again, so it can change from a caller's block to an allocator.
    // The ten bytes written below pass the initial 4, unlike in the fixed block.
    EXPECT_TRUE(stream.Open(heap.get(), 4, true, 0));
    EXPECT_FALSE(stream.Open(block, sizeof block));
    EXPECT_EQ(stream.Write("0123456789", 10), 10u);
}

TEST(ZKMemoryOutputStream, ExactWritesReportThroughTheLastResult) {
    char block[6];
    ZKIO::ZKMemoryOutputStream stream(block, sizeof block);
    zk_uint32 pending = 99, count = 99;
    EXPECT_FALSE(stream.GetLastResult(&pending, &count));
    EXPECT_TRUE(stream.WriteExact("abcd", 4));
    EXPECT_TRUE(stream.GetLastResult(&pending, &count));
    EXPECT_EQ(pending, 0u);
    EXPECT_EQ(count, 4u);
    // Six bytes of room less the four already used leave two. The exact write fails, yet the two
    // bytes stay written and are reported.
    EXPECT_FALSE(stream.WriteExact("efgh", 4));  // 2 of 4
    EXPECT_TRUE(stream.GetLastResult(&pending, nullptr));
    EXPECT_TRUE(stream.GetLastResult(&pending, &count));
    EXPECT_EQ(count, 2u);
    stream.Close();
    // Close also clears the last result, so the count of 2 is no longer available.
    EXPECT_FALSE(stream.GetLastResult(&pending, &count));
    EXPECT_EQ(stream.GetAsyncAlignment(), 1u);
    EXPECT_EQ(stream.GetAsyncGranularity(), 1u);
}

TEST(ZKMemoryOutputStream, PadToAlignmentFillsUpToTheNextMultiple) {
    ZKTest::BufferHeap heap(16384);
    struct Case {
        zk_uint32 position;
        zk_uint32 alignment;
        zk_uint32 written;
    };
    // The padding is the alignment less the position's remainder: 17 mod 16 is 1, so 15 bytes are
    // written, and for {100, 128} it is 28. Alignment 0 and 12, which is not a power of two, write
    // nothing, although the next multiple of 12 after 17 is 24.
    const Case cases[] = {
        {17, 16, 15}, {32, 16, 0}, {0, 16, 0}, {17, 12, 0}, {17, 0, 0}, {1, 1, 0}, {3, 2, 1},
        {1, 2048, 2047},  // more than 1024: filled from a temporary-heap pattern
        {100, 128, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.alignment);
        ZKIO::ZKMemoryOutputStream stream(heap.get(), 16, true, 0);
        // The head brings the stream to the wanted position. Its 'h' differs from the fill byte
        // 0xAB, so the final comparison shows where the padding begins.
        const std::string head(c.position, 'h');
        stream.Write(head.data(), c.position);
        EXPECT_EQ(stream.PadToAlignment(c.alignment, 0xAB), c.written);
        EXPECT_EQ(stream.GetPosition(), c.position + c.written);
        EXPECT_EQ(Bytes(stream.GetData(), stream.GetSize()), head + std::string(c.written, '\xAB'));
    }

    // The temporary heap is given back.
    void* mark = ZKKR::TemporaryHeapGetMark();
    ZKIO::ZKMemoryOutputStream stream(heap.get(), 16, true, 0);
    stream.Write("x", 1);
    // 4096 - 1 = 4095 bytes is over the 1024 limit, so the pattern comes from the temporary heap,
    // and an equal mark afterwards proves its release.
    EXPECT_EQ(stream.PadToAlignment(4096, 0), 4095u);
    EXPECT_EQ(ZKKR::TemporaryHeapGetMark(), mark);

    // A short write ends the padding; only what was written is counted.
    char block[20];
    ZKIO::ZKMemoryOutputStream fixed(block, sizeof block);
    fixed.Write("0123456789abcdefg", 17);
    // Reaching 32 from 17 takes 15 bytes, but only 20 - 17 = 3 fit.
    EXPECT_EQ(fixed.PadToAlignment(16, '-'), 3u);
    EXPECT_EQ(fixed.GetError(), -12);
    EXPECT_EQ(Bytes(block + 17, 3), "---");
}

}  // namespace ZKMemoryOutputStreamTest
