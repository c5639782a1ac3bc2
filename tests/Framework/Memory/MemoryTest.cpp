#include "Framework/Source/Memory/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "tests/Fixtures/BufferHeap.h"

namespace {

TEST(MemoryTest, AlignedBlocksAdoptedBytesAndCopies) {
    ZKTest::BufferHeap heap(1 << 16);
    Memory memory(heap.get());

    void* block = memory.AllocateAligned(100, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u);
    EXPECT_TRUE(memory.IsOwned());
    EXPECT_TRUE(memory.IsAligned());
    std::memset(block, 0x5A, 100);

    // A copy lands in a block of the copying memory's own allocator.
    Memory copy(heap.get());
    ASSERT_TRUE(copy.CopyFrom(memory));
    EXPECT_NE(copy.GetData(), memory.GetData());
    EXPECT_EQ(copy.GetSize(), 100u);
    EXPECT_EQ(static_cast<zk_uint8*>(copy.GetData())[99], 0x5A);
    // A copy of its own bytes is taken before the old block goes.
    ASSERT_TRUE(copy.CopyFrom(copy.GetData(), 50));
    EXPECT_EQ(copy.GetSize(), 50u);
    EXPECT_EQ(static_cast<zk_uint8*>(copy.GetData())[49], 0x5A);
    Memory empty(heap.get());
    EXPECT_FALSE(copy.CopyFrom(empty));
    EXPECT_EQ(copy.GetData(), nullptr);

    // Bytes referred to are never freed; adopting an owned block frees the old one first.
    char outside[8] = "abcdefg";
    memory.Set(outside, sizeof(outside), false);
    EXPECT_EQ(memory.GetData(), outside);
    EXPECT_FALSE(memory.IsOwned());
    EXPECT_FALSE(memory.IsAligned());
    memory.Free();
    EXPECT_STREQ(outside, "abcdefg");
    EXPECT_EQ(memory.GetSize(), 0u);

    void* adopted = heap.get()->Allocate(32);
    memory.Set(adopted, 32, true);
    EXPECT_TRUE(memory.IsOwned());
    memory.Free();
    EXPECT_EQ(heap.get()->GetAllocatedBlockCount(), 0u);
}

}  // namespace

namespace MemoryAssignTest {

TEST(MemoryTest, AssignBackBlocksAndHeapBinding) {
    ZKTest::BufferHeap heap(1 << 16);
    Memory source(heap.get());
    ASSERT_NE(source.Allocate(64), nullptr);
    std::memset(source.GetData(), 7, 64);

    // Without copy the block is only referred to; the source still owns and frees it.
    Memory view(heap.get());
    ASSERT_TRUE(view.Assign(source, false));
    EXPECT_EQ(view.GetData(), source.GetData());
    EXPECT_FALSE(view.IsOwned());
    Memory copy(heap.get());
    ASSERT_TRUE(copy.Assign(source, true));
    EXPECT_NE(copy.GetData(), source.GetData());
    EXPECT_EQ(static_cast<zk_uint8*>(copy.GetData())[63], 7);
    Memory empty(heap.get());
    EXPECT_FALSE(view.Assign(empty, false));
    EXPECT_EQ(view.GetData(), nullptr);
    view.Free();
    copy.Free();
    source.Free();
    EXPECT_EQ(heap.get()->GetAllocatedBlockCount(), 0u);

    // A block from the back goes back through the back-free operation.
    Memory back(heap.get());
    back.Attach(heap.get()->AllocateBack(32), 32, true, true);
    EXPECT_TRUE(back.IsBack());
    back.Free();
    EXPECT_EQ(heap.get()->GetAllocatedBlockCount(), 0u);

    // Bound to a heap id: the application heap's allocator (here the system heap's, as no manager
    // has made its heaps).
    TTypeMemory<14> temporary;
    EXPECT_EQ(temporary.GetAllocator(), GetHeapAllocator(14));
}

}  // namespace MemoryAssignTest
