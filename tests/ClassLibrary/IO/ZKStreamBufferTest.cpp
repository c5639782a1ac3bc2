#include "ClassLibrary/IO/ZKStreamBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"

namespace ZKStreamBufferTest {

using ZKTest::PanicText;

// A heap that has nothing to give: every allocation fails and its largest free block is 0.
class EmptyHeap : public ZKKR::TemporaryAllocator {
public:
    void* Allocate(zk_size_t) override { return nullptr; }
    zk_uint32 GetMaxFreeBlockSize() override { return 0; }
};

std::string Bytes(const zk_uint8* data, zk_uint32 size) { return std::string(reinterpret_cast<const char*>(data), size); }

TEST(ZKStreamBuffer, ConsumeCompactsAndSeekStaysAboveTheReadPosition) {
    zk_uint8 block[16];
    ZKIO::ZKStreamBuffer buffer;
    buffer.AttachBlock(block, sizeof block);
    EXPECT_EQ(buffer.Write("abcdefgh", 8), 8u);
    EXPECT_EQ(buffer.Consume(4), 4u);
    EXPECT_EQ(buffer.GetReadPosition(), 4u);
    EXPECT_EQ(Bytes(buffer.GetReadPointer(), buffer.GetUnreadSize()), "efgh");

    // Seeks are clamped between the read position and the high-water mark.
    EXPECT_TRUE(buffer.Seek(0, 0));
    EXPECT_EQ(buffer.GetWritePosition(), 4u);
    EXPECT_TRUE(buffer.Seek(100, 1));
    EXPECT_EQ(buffer.GetWritePosition(), 8u);
    EXPECT_TRUE(buffer.Seek(-2, 2));
    EXPECT_EQ(buffer.GetWritePosition(), 6u);
    EXPECT_TRUE(buffer.Seek(INT64_MAX, 1));  // saturates rather than wrapping
    EXPECT_EQ(buffer.GetWritePosition(), 8u);
    EXPECT_FALSE(buffer.Seek(0, 3));
    EXPECT_EQ(buffer.GetWritePosition(), 8u);

    // A request that fits only after compaction moves the unread bytes to the front.
    ASSERT_NE(buffer.Reserve(12), nullptr);
    EXPECT_EQ(buffer.GetReadPosition(), 0u);
    EXPECT_EQ(buffer.GetWritePosition(), 4u);
    EXPECT_EQ(buffer.GetHighWaterMark(), 4u);
    EXPECT_EQ(Bytes(block, 4), "efgh");
    EXPECT_EQ(buffer.Commit(100), 12u);  // never beyond the block
    EXPECT_EQ(buffer.GetHighWaterMark(), 16u);

    // Consuming everything resets both positions.
    EXPECT_EQ(buffer.Consume(1000), 16u);
    EXPECT_EQ(buffer.GetReadPosition(), 0u);
    EXPECT_EQ(buffer.GetWritePosition(), 0u);
    EXPECT_EQ(buffer.Consume(1), 0u);

    buffer.Release();  // a caller's block is not freed, only forgotten
    EXPECT_EQ(buffer.GetBlock(), nullptr);
    EXPECT_FALSE(buffer.HasStorage());
}

TEST(ZKStreamBuffer, GrowsByDoublingOrByTheIncrementAndKeepsTheUnreadBytes) {
    ZKTest::BufferHeap heap(8192);
    struct Case {
        zk_uint32 increment;
        zk_uint32 secondWrite;
        zk_uint32 expectedCapacity;
    };
    const Case cases[] = {
        {0, 1, 16},   // doubling
        {4, 1, 12},   // the increment
        {4, 20, 28},  // the increment is too small: what the write needs
        {0, 30, 38},  // doubling is too small: what the write needs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.increment * 100 + c.secondWrite);
        ZKIO::ZKStreamBuffer buffer;
        buffer.AttachAllocator(heap.get(), 8, true, c.increment);
        EXPECT_EQ(buffer.GetBlock(), nullptr);  // nothing allocated before the first write
        EXPECT_EQ(buffer.Write("01234567", 8), 8u);
        EXPECT_EQ(buffer.GetCapacity(), 8u);
        const std::string more(c.secondWrite, 'x');
        EXPECT_EQ(buffer.Write(more.data(), c.secondWrite), c.secondWrite);
        EXPECT_EQ(buffer.GetCapacity(), c.expectedCapacity);
        EXPECT_EQ(Bytes(buffer.GetBlock(), 8 + c.secondWrite), "01234567" + more);
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 1u);  // the old block went back
        buffer.Release();
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
        EXPECT_TRUE(buffer.IsGrowable());  // Release keeps the flag
    }

    // Growth copies only the unread bytes, to the front of the new block.
    ZKIO::ZKStreamBuffer buffer;
    buffer.AttachAllocator(heap.get(), 8, true, 0);
    buffer.Write("01234567", 8);
    buffer.Consume(6);
    buffer.Write("abcdefghijk", 11);  // 2 unread + 11 > 8: grows to max(13, 16)
    EXPECT_EQ(buffer.GetCapacity(), 16u);
    EXPECT_EQ(buffer.GetReadPosition(), 0u);
    EXPECT_EQ(Bytes(buffer.GetReadPointer(), buffer.GetUnreadSize()), "67abcdefghijk");
}

TEST(ZKStreamBuffer, AFailedGrowthCompactsAndNeverGrowsAgain) {
    ZKTest::BufferHeap heap(1024);
    ZKIO::ZKStreamBuffer buffer;
    buffer.AttachAllocator(heap.get(), 64, true, 0);
    std::string data(64, '\0');
    for (int i = 0; i < 64; ++i) data[i] = static_cast<char>(i);
    ASSERT_EQ(buffer.Write(data.data(), 64), 64u);
    zk_uint8* const block = buffer.GetBlock();
    buffer.Consume(16);

    // 48 unread + 4000 cannot be had: the block stays, is compacted, and the write is short.
    const std::string big(4000, 'z');
    EXPECT_EQ(buffer.Write(big.data(), 4000), 16u);
    EXPECT_FALSE(buffer.IsGrowable());
    EXPECT_EQ(buffer.GetBlock(), block);
    EXPECT_EQ(buffer.GetCapacity(), 64u);
    EXPECT_EQ(Bytes(buffer.GetReadPointer(), 64), data.substr(16) + std::string(16, 'z'));

    // Later requests that the heap could serve no longer grow the block.
    buffer.Consume(64);
    EXPECT_EQ(buffer.Write(big.data(), 100), 64u);
    EXPECT_EQ(buffer.GetBlock(), block);
    EXPECT_EQ(buffer.GetCapacity(), 64u);
}

TEST(ZKStreamBuffer, TheFirstBlockFallsBackToSmallerSizes) {
    ZKTest::BufferHeap heap(2048);
    {
        // The initial capacity is too large: the request alone is allocated.
        ZKIO::ZKStreamBuffer buffer;
        buffer.AttachAllocator(heap.get(), 100000, true, 0);
        EXPECT_EQ(buffer.Write("abc", 3), 3u);
        EXPECT_EQ(buffer.GetCapacity(), 3u);
        EXPECT_FALSE(buffer.IsGrowable());
    }
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);  // the destructor releases
    {
        // Both are too large: the heap's largest free block, and a short write.
        ZKIO::ZKStreamBuffer buffer;
        buffer.AttachAllocator(heap.get(), 100000, true, 0);
        const std::string big(5000, 'q');
        const zk_uint32 largest = heap->GetMaxFreeBlockSize();
        EXPECT_EQ(buffer.Write(big.data(), 5000), largest);
        EXPECT_EQ(buffer.GetCapacity(), largest);
    }
}

TEST(ZKStreamBuffer, LogicalErrorsAndExhaustionPanic) {
    ZKIO::ZKStreamBuffer none;
    EXPECT_EQ(PanicText([&] { none.Reserve(1); }), "Logical error. Neigther buffer or allocator is set.");

    EmptyHeap empty;
    ZKIO::ZKStreamBuffer starved;
    starved.AttachAllocator(&empty, 16, true, 0);
    EXPECT_EQ(PanicText([&] { starved.Reserve(1); }), "Out of memory.");
    EXPECT_FALSE(starved.IsGrowable());
}

}  // namespace ZKStreamBufferTest
