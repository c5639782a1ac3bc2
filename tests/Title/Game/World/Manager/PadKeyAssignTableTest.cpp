/*
 * Checks a key-assign table that builds three sets of 32 button and 8 axis entries, with real
 * codes in set zero only. Setup allocates and fills the sets, ApplyOptions then rewrites a few
 * entries of set zero, and Clear drops the sets. The fixture's tests share one small private heap
 * layout, rebuilt for each test, while the last test works on a lone set without a heap.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/Game/World/Manager/PadKeyAssignTable.h"

namespace PadKeyAssignTableTest {

// A heap of its own, so a test can also run it out of memory.
class PadKeyAssign : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(heap.CreateOnBuffer(buffer, sizeof(buffer), "PadKeyAssignTest")); }
    // Tables are locals of the test bodies, so they are destroyed before the heap they allocate
    // from is released.
    void TearDown() override { heap.Release(); }
    alignas(16) unsigned char buffer[0x4000];
    RegularHeapMemory heap{99};
};

TEST_F(PadKeyAssign, SetupAssignsSetZeroAndLeavesTheOthersUnassigned) {
    struct Case {
        zk_uint8 option;
        zk_int32 first;   // entries 4 and 15
        zk_int32 second;  // entries 16 and 5
    };
    for (const Case& c : {Case{1, 13, 12}, Case{0, 12, 13}}) {
        SCOPED_TRACE(static_cast<int>(c.option));
        PadKeyAssignTable table(heap.GetAllocator());
        ASSERT_TRUE(table.Setup(c.option));
        ASSERT_EQ(table.GetCount(), 3);
        const PadKeyAssignSet& set = *table.GetSet(0);
        // Code 46 marks an unassigned button, here entry 9 and entries 25 to 31. The option only
        // exchanges 12 and 13: with option 1, entries 4 and 15 hold 13 while 5 and 16 hold 12.
        const zk_int32 expected[32] = {7,  6,  9,  8,  c.first, c.second, 10, 14, 15, 46, 3,  2,  0,  1,  11, c.first,
                                       c.second, 26, 27, 28, 29, 41, 31, 30, 32, 46, 46, 46, 46, 46, 46, 46};
        for (zk_int32 entry = 0; entry < 32; ++entry) EXPECT_EQ(set.buttons[entry], expected[entry]) << entry;
        const zk_int32 axes[8] = {0, 1, 2, 3, 6, 6, 6, 6};
        for (zk_int32 axis = 0; axis < 8; ++axis) EXPECT_EQ(set.axes[axis], axes[axis]) << axis;
        for (zk_int32 index : {1, 2}) {
            for (zk_int32 code : table.GetSet(index)->buttons) EXPECT_EQ(code, 46);
            for (zk_int32 code : table.GetSet(index)->axes) EXPECT_EQ(code, 6);
        }
        for (zk_int32 index : {-1, 3}) EXPECT_EQ(table.GetSet(index), nullptr);
        // The reference taken from GetSet(0) must not be used past this call.
        table.Clear();
        EXPECT_EQ(table.GetCount(), 0);
        EXPECT_EQ(table.GetSet(0), nullptr);
    }
}

TEST_F(PadKeyAssign, ApplyOptionsRewritesTheShoulderAndEntrySix) {
    struct Case {
        zk_uint8 swap, keep;
        zk_int32 first, second, six;
    };
    // The cases run in order on one table, so each must overwrite the last one's result. Without
    // keep, entry 6 takes the same code as entries 5 and 16; with keep it goes back to 10, as the
    // third case shows after the second left 12 there.
    const Case cases[] = {{0, 0, 12, 13, 13}, {1, 0, 13, 12, 12}, {0, 1, 12, 13, 10}, {1, 1, 13, 12, 10}};
    PadKeyAssignTable table(heap.GetAllocator());
    ASSERT_TRUE(table.Setup(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.swap) << " " << int(c.keep));
        table.ApplyOptions(c.swap, c.keep);
        const PadKeyAssignSet& set = *table.GetSet(0);
        EXPECT_EQ(set.buttons[4], c.first);
        EXPECT_EQ(set.buttons[15], c.first);
        EXPECT_EQ(set.buttons[16], c.second);
        EXPECT_EQ(set.buttons[5], c.second);
        EXPECT_EQ(set.buttons[6], c.six);
        EXPECT_EQ(set.buttons[7], 14);  // untouched
    }
    // Without sets there is nothing to rewrite.
    PadKeyAssignTable empty(heap.GetAllocator());
    empty.ApplyOptions(1, 1);
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST_F(PadKeyAssign, ASetupThatGetsNoMemoryAnswersFalseAndKeepsTheTable) {
    // Leave the heap less than three sets.
    void* hog = heap.GetAllocator()->Allocate(heap.GetLargestFreeBlock() - 64);
    // Three sets hold 120 entries, so they cannot fit in the roughly 64 bytes left over, even at
    // one byte each.
    ASSERT_NE(hog, nullptr);
    PadKeyAssignTable table(heap.GetAllocator());
    EXPECT_FALSE(table.Setup(1));
    EXPECT_EQ(table.GetCount(), 0);
    heap.GetAllocator()->Free(hog);
    // The same table object is retried, so a failed Setup must leave it usable.
    EXPECT_TRUE(table.Setup(1));
}

TEST(PadKeyAssignSetEntries, OutOfRangeEntriesAreIgnored) {
    PadKeyAssignSet set;
    set.Reset();
    set.SetButton(32, 1);
    set.SetButton(-1, 1);
    set.SetAxis(8, 1);
    // Entry 31 and axis 7 are the last valid indexes, one below the refused 32 and 8.
    set.SetButton(31, 5);
    set.SetAxis(7, 2);
    for (zk_int32 entry = 0; entry < 31; ++entry) EXPECT_EQ(set.buttons[entry], 46);
    EXPECT_EQ(set.buttons[31], 5);
    EXPECT_EQ(set.axes[7], 2);
    EXPECT_EQ(set.axes[0], 6);
}

}  // namespace PadKeyAssignTableTest
