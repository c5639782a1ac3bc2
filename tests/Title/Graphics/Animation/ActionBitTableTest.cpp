/*
 * Checks a table that gives each action a 64-bit mask with at most one bit set and keeps a small
 * signed value for each auxiliary index. The tests cover the reset values, writes at both ends of
 * the ranges, and the handling of bad indices and bits.
 */
#include <gtest/gtest.h>

#include "Title/Source/Graphics/Animation/ActionBitTable.h"

TEST(ActionBitTableTest, InitGivesBit46ForEveryActionAndSixForEveryAuxiliary) {
    ActionBitTable table;
    table.SetBit(3, 5);
    table.SetAuxiliary(2, 9);
    table.Init();
    for (zk_int32 action = 0; action < ActionBitTable::kActionCount; ++action)
        EXPECT_EQ(table.GetMask(action), zk_uint64{1} << 46) << action;
    for (zk_int32 index = 0; index < ActionBitTable::kAuxiliaryCount; ++index)
        EXPECT_EQ(table.GetAuxiliary(index), 6) << index;
}

TEST(ActionBitTableTest, SetBitChangesOnlyThatActionsMask) {
    ActionBitTable table;
    table.SetBit(0, 0);
    table.SetBit(31, 63);
    table.SetAuxiliary(7, -2);
    EXPECT_EQ(table.GetMask(0), 1u);
    EXPECT_EQ(table.GetMask(31), zk_uint64{1} << 63);
    // Init was not called here, so bit 46 must already be in place after construction.
    EXPECT_EQ(table.GetMask(1), zk_uint64{1} << 46);
    EXPECT_EQ(table.GetAuxiliary(7), -2);
}

TEST(ActionBitTableTest, OutOfRangeActionsAndBitsGiveNoMask) {
    ActionBitTable table;
    table.SetBit(32, 1);  // ignored
    table.SetBit(-1, 1);  // ignored
    table.SetAuxiliary(8, 1);
    EXPECT_EQ(table.GetMask(32), 0u);
    EXPECT_EQ(table.GetMask(-1), 0u);
    EXPECT_EQ(table.GetAuxiliary(8), 0);
    // Unlike a bad action, a bad bit is not ignored: it replaces the default mask with 0.
    table.SetBit(4, 64);
    EXPECT_EQ(table.GetMask(4), 0u);
    table.SetBit(4, -1);
    EXPECT_EQ(table.GetMask(4), 0u);
    EXPECT_EQ(table.GetMask(5), zk_uint64{1} << 46);
}
