/*
 * Checks that group numbers run from 1 to 1024, that the lowest free one is handed out first, and
 * that 0 means none is left.
 */
#include <gtest/gtest.h>

#include "Title/Source/Physics/PXSystemGroupManager.h"

namespace {

TEST(PXSystemGroupManager, NumbersComeLowestFirstUntilNoneIsLeft) {
    PXSystemGroupManager groups;
    for (zk_uint32 expected = 1; expected <= 1024; ++expected) ASSERT_EQ(groups.Allocate(), expected);
    EXPECT_EQ(groups.Allocate(), 0u);
    groups.Free(1024);
    // Freed as 1024 then 33 but handed out as 33 then 1024, so the order of freeing does not
    // matter.
    groups.Free(33);
    EXPECT_EQ(groups.Allocate(), 33u);
    EXPECT_EQ(groups.Allocate(), 1024u);
    EXPECT_EQ(groups.Allocate(), 0u);
}

TEST(PXSystemGroupManager, FreedNumbersAreReused) {
    PXSystemGroupManager groups;
    for (int i = 0; i < 8; ++i) groups.Allocate();
    for (zk_uint32 n = 6; n <= 8; ++n) groups.Free(n);
    groups.Free(5);  // 1-4 held
    EXPECT_EQ(groups.Allocate(), 5u);
    // 0 and numbers past the range are ignored; a second free changes nothing.
    groups.Free(0);
    groups.Free(1025);
    groups.Free(0xFFFFFFFFu);
    // 7 is already free here and must still come out just once, between 6 and 8.
    groups.Free(7);
    EXPECT_EQ(groups.Allocate(), 6u);
    EXPECT_EQ(groups.Allocate(), 7u);
    EXPECT_EQ(groups.Allocate(), 8u);
    EXPECT_EQ(groups.Allocate(), 9u);
}

}  // namespace
