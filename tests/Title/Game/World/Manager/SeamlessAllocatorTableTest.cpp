/*
 * Checks how a table of allocators splits its slots between a heap of its own and the global heap,
 * and what is left when memory runs short. Each test starts from freshly created heaps, and two of
 * them first use up the global heap so that creation meets a chosen shortage. The table is reached
 * through free functions, so teardown has to destroy it before the heaps go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/World/Manager/SeamlessAllocatorTable.h"

namespace SeamlessAllocatorTableTest {

class SeamlessTable : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(memory.CreateHeaps(AppHeapSizeRecord::Game())); }
    void TearDown() override {
        // The table goes first, then the filler blocks, and the heaps last: the blocks must return
        // to a global heap that still exists.
        DestroySeamlessAllocatorTable();
        ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
        for (void* block : filler) global->Free(block);
        memory.ReleaseHeaps();
    }
    // Takes the global heap's memory until its largest free block holds about keep bytes (none
    // at all for 0).
    void FillGlobalHeapLeaving(zk_uint32 keep) {
        ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
        // Each pass shrinks the currently largest free block, so a fragmented heap is worked down
        // block by block. With keep 0x10000 and a largest block of 0x100000, 0xF0000 is taken. The
        // 64 bytes of slack end the loop once a block is close enough to keep.
        for (zk_uint32 largest = global->GetMaxFreeBlockSize(); largest > keep + 64;
             largest = global->GetMaxFreeBlockSize()) {
            void* block = global->Allocate(largest - keep);
            if (!block) break;
            filler.push_back(block);
        }
        if (keep > 0) return;
        // Leftovers of up to 64 bytes can survive the loop above, so 16-byte blocks are taken
        // until the allocator returns null.
        for (void* block = global->Allocate(16); block; block = global->Allocate(16)) filler.push_back(block);
    }
    AppMemoryManager memory;
    std::vector<void*> filler;
};

TEST_F(SeamlessTable, ControlSlotsTakeTheSeamlessHeapAndResourceSlotsTheGlobalHeap) {
    const zk_uint32 heapsBefore = AppMemoryManager::GetHeapCount();
    ASSERT_TRUE(CreateSeamlessAllocatorTable());
    SeamlessAllocatorTable* table = GetSeamlessAllocatorTable();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->heap, nullptr);
    SeamlessControlHeapMemory& heap = *table->heap;
    EXPECT_STREQ(heap.GetName(), "MapSeamlessControl");
    EXPECT_EQ(heap.GetParent(), AppMemoryManager::GetHeap(kAppHeapGlobal));
    EXPECT_LE(heap.GetTotalSize(), 0x880000u);
    // Together with the line above this accepts sizes from 0x87F000 to 0x880000.
    EXPECT_GE(heap.GetTotalSize() + 0x1000, 0x880000u);
    // Registered, but under id 0, which the look-up by id never answers.
    EXPECT_EQ(AppMemoryManager::GetHeapCount(), heapsBefore + 1);
    EXPECT_EQ(AppMemoryManager::GetHeap(0), nullptr);

    for (zk_int32 slot = 0; slot < kSeamlessSlotCount; ++slot) {
        // Slot 24 is even too, but lies past 22 and so belongs to the global heap.
        const bool control = slot % 2 == 0 && slot <= 22;
        EXPECT_EQ(GetSeamlessAllocator(slot), control ? heap.GetAllocator() : GetGlobalHeapAllocator()) << slot;
    }
    EXPECT_EQ(std::u16string(SeamlessAllocatorTable::GetSlotName(kSeamlessObjResource)), u"ObjResrouce");
    EXPECT_EQ(std::u16string(SeamlessAllocatorTable::GetSlotName(24)), u"MorphemeNetworkInstance");
    for (zk_int32 slot : {-1, 25}) {
        EXPECT_EQ(GetSeamlessAllocator(slot), nullptr);
        EXPECT_EQ(SeamlessAllocatorTable::GetSlotName(slot), nullptr);
    }
    // Control objects really come from the seamless heap.
    const zk_uint32 used = heap.GetUsedSize();
    void* block = GetSeamlessAllocator(kSeamlessEnemyControl)->Allocate(48);
    ASSERT_NE(block, nullptr);
    EXPECT_GT(heap.GetUsedSize(), used);
    GetSeamlessAllocator(kSeamlessEnemyControl)->Free(block);

    DestroySeamlessAllocatorTable();
    EXPECT_EQ(GetSeamlessAllocatorTable(), nullptr);
    EXPECT_EQ(GetSeamlessAllocator(kSeamlessMapResource), nullptr);
    EXPECT_EQ(AppMemoryManager::GetHeapCount(), heapsBefore);
    DestroySeamlessAllocatorTable();  // a second release does nothing
    EXPECT_EQ(GetSeamlessAllocatorTable(), nullptr);
}

TEST_F(SeamlessTable, NoRoomForTheTableLeavesNoTable) {
    const zk_uint32 heapsBefore = AppMemoryManager::GetHeapCount();
    FillGlobalHeapLeaving(0);
    EXPECT_FALSE(CreateSeamlessAllocatorTable());
    EXPECT_EQ(GetSeamlessAllocatorTable(), nullptr);
    EXPECT_EQ(GetSeamlessAllocator(kSeamlessMapResource), nullptr);
    EXPECT_EQ(AppMemoryManager::GetHeapCount(), heapsBefore);
}

TEST_F(SeamlessTable, AHeapWithoutItsBlockLeavesTheControlSlotsEmpty) {
    // 0x10000 bytes hold the table and the heap object but not the heap's block of about 0x880000,
    // so creation succeeds with a heap that is not live.
    FillGlobalHeapLeaving(0x10000);
    ASSERT_TRUE(CreateSeamlessAllocatorTable());
    ASSERT_NE(GetSeamlessAllocatorTable()->heap, nullptr);
    EXPECT_FALSE(GetSeamlessAllocatorTable()->heap->IsLive());
    EXPECT_EQ(GetSeamlessAllocator(kSeamlessMapControl), nullptr);
    EXPECT_EQ(GetSeamlessAllocator(kSeamlessMapResource), GetGlobalHeapAllocator());
}

}  // namespace SeamlessAllocatorTableTest
