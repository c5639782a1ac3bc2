// The attribute relation table: chosen entries read row first (including the asymmetric ones),
// the predicates over each kind, the two remaps, the effective attribute's mode order, and bad
// attributes staying inside the tables.
#include <gtest/gtest.h>

#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"

namespace ChrAttributeTableTest {

// One expected cell: a picks the row, b the column.
struct Entry {
    zk_int32 a;
    zk_int32 b;
    zk_uint8 kind;
};

TEST(ChrAttributeTable, EntriesAreReadRowFirst) {
    // Mirrored pairs that differ catch swapped indices: (14, 26) holds 2 but (26, 14) holds 1, and
    // (0, 26) holds 2 but (26, 0) holds 1.
    const Entry entries[] = {
        {1, 23, 0},  {23, 1, 0},  {0, 23, 1},  {0, 1, 0},   {0, 2, 0},   {0, 19, 0}, {0, 3, 2},  {0, 5, 1},
        {17, 22, 3}, {24, 18, 3}, {22, 17, 3}, {14, 26, 2}, {26, 14, 1}, {0, 26, 2}, {26, 0, 1}, {18, 18, 1},
        {17, 17, 2}, {3, 22, 2},  {4, 22, 1},  {14, 24, 0}, {24, 14, 0}, {24, 23, 1}, {26, 26, 2}};
    for (const Entry& e : entries) {
        SCOPED_TRACE(::testing::Message() << "(" << e.a << ", " << e.b << ")");
        EXPECT_EQ(ChrAttributeTable::GetKind(e.a, e.b), e.kind);
    }
}

TEST(ChrAttributeTable, PredicatesAcceptTheirKinds) {
    struct Case {
        zk_int32 a, b;
        bool none, hostile, hostileOrC;
    };
    // One pair for each kind, 0 to 3 in order. Neutral is kind 2 and fails all three predicates,
    // so IsKindNone means kind 0, not the absence of hostility.
    const Case cases[] = {
        {0, 1, true, false, false},    // friendly
        {0, 5, false, true, true},     // hostile
        {0, 3, false, false, false},   // neutral
        {24, 18, false, false, true},  // the fourth kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.a << ", " << c.b << ")");
        EXPECT_EQ(ChrAttributeTable::IsKindNone(c.a, c.b), c.none);
        EXPECT_EQ(ChrAttributeTable::IsKindA(c.a, c.b), c.hostile);
        EXPECT_EQ(ChrAttributeTable::IsKindAorC(c.a, c.b), c.hostileOrC);
    }
    // The fourth kind occurs only between 17, 18 and 22..24, both ways.
    for (zk_int32 a = 0; a < ChrAttributeTable::kAttributeCount; ++a)
        for (zk_int32 b = 0; b < ChrAttributeTable::kAttributeCount; ++b) {
            // Two rows by three columns, and the mirror below gives as many again: 12 cells of the
            // whole table.
            const bool pair = (a == 17 || a == 18) && (b >= 22 && b <= 24);
            const bool mirrored = (b == 17 || b == 18) && (a >= 22 && a <= 24);
            // Comparing the two truth values catches a missing cell as well as a stray one.
            EXPECT_EQ(ChrAttributeTable::GetKind(a, b) == 3, pair || mirrored) << a << ", " << b;
        }
}

TEST(ChrAttributeTable, RemapsAndTheEffectiveAttribute) {
    // Indexed by attribute, one entry for each. Six values move up by one: 3, 5, 7, 9, 12 and 20;
    // the rest map to themselves.
    const zk_int32 slotA[] = {0,  1,  2,  4,  4,  6,  6,  8,  8,  10, 10, 11, 13, 13,
                              14, 15, 16, 17, 18, 19, 21, 21, 22, 23, 24, 25, 26};
    for (zk_int32 i = 0; i < ChrAttributeTable::kAttributeCount; ++i) {
        EXPECT_EQ(ChrAttributeTable::GetSlotA(i), slotA[i]) << i;
        // The second remap changes just attribute 0, which becomes 1.
        EXPECT_EQ(ChrAttributeTable::GetSlotB(i), i == 0 ? 1 : i) << i;
    }
    EXPECT_EQ(ChrAttributeTable::GetSlotA(12), 13);
    EXPECT_EQ(ChrAttributeTable::GetSlotB(5), 5);

    // The second argument turns on the first remap and the third the second; with both zero the
    // attribute passes through.
    EXPECT_EQ(ChrAttributeTable::GetEffectiveAttribute(3, 1, 0), 4);
    EXPECT_EQ(ChrAttributeTable::GetEffectiveAttribute(0, 0, 1), 1);
    EXPECT_EQ(ChrAttributeTable::GetEffectiveAttribute(3, 0, 0), 3);
    // Both modes: the first wins (3 would stay 3 under the second, 0 would become 1).
    EXPECT_EQ(ChrAttributeTable::GetEffectiveAttribute(3, 1, 1), 4);
    // The remaps do not chain: the first leaves 0 as it is, and the second is then not applied.
    EXPECT_EQ(ChrAttributeTable::GetEffectiveAttribute(0, 1, 1), 0);
}

TEST(ChrAttributeTable, AttributesOutsideTheTableRelateToNobody) {
    // Covers one below the table, the first index past its end (27), and values far beyond it.
    for (zk_int32 bad : {-1, 27, 255, 0x7FFFFFFF}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ChrAttributeTable::GetKind(bad, 0), ChrAttributeTable::kKindNeutral);
        EXPECT_EQ(ChrAttributeTable::GetKind(0, bad), ChrAttributeTable::kKindNeutral);
        // Neutral differs from kind 0, so a bad attribute counts as neither friendly nor hostile.
        EXPECT_FALSE(ChrAttributeTable::IsKindNone(bad, bad));
        EXPECT_FALSE(ChrAttributeTable::IsKindAorC(0, bad));
        // The remaps hand a bad attribute back unchanged instead of clamping it into range.
        EXPECT_EQ(ChrAttributeTable::GetSlotA(bad), bad);
        EXPECT_EQ(ChrAttributeTable::GetSlotB(bad), bad);
    }
    // The same holds through the mode choice: 200 with the first remap on stays 200.
    EXPECT_EQ(ChrAttributeTable::GetEffectiveAttribute(200, 1, 0), 200);
}

}  // namespace ChrAttributeTableTest
