// The row view the map object code reads its parameter rows through: fields inside the row, fields
// the row is too short for, and rows found in a table ending where the next row's data begins.
#include "Title/Source/Game/Map/MapParamRow.h"

#include <gtest/gtest.h>

#include <limits>

#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/ParamTable.h"

namespace MapParamRowTest {

TEST(MapParamRowTest, FieldsInsideTheRowAreReadLittleEndianAndOthersAsTheirFallback) {
    // Offset 2 holds FE FF, which is 0xFFFE or -2 as a signed field; offset 4 holds 0x3F800000,
    // the float 1.0.
    const zk_uint8 bytes[8] = {0x34, 0x12, 0xFE, 0xFF, 0x00, 0x00, 0x80, 0x3F};
    const MapParamRow row{bytes, sizeof(bytes)};
    EXPECT_EQ(row.U8(7), 0x3F);
    EXPECT_EQ(row.U32(0), 0xFFFE1234u);
    EXPECT_EQ(row.S16(2), -2) << "16-bit fields are signed";
    EXPECT_EQ(row.F32(4), 1.0f);

    // Offsets near the maximum catch a bounds check that adds: huge + 1 wraps to 0 and huge - 2 +
    // 4 wraps to 1, both of which would seem to fit in 8 bytes.
    const zk_size_t huge = std::numeric_limits<zk_size_t>::max();
    struct Case {
        zk_size_t at;
        zk_size_t width;
    } past[] = {{8, 1}, {5, 4}, {7, 2}, {huge, 1}, {huge - 2, 4}};
    for (const Case& c : past) {
        SCOPED_TRACE(c.at);
        EXPECT_FALSE(row.Holds(c.at, c.width));
    }
    // A field that doesn't fit gives the second argument, or zero when none is passed.
    EXPECT_EQ(row.U8(8, 9), 9);
    EXPECT_EQ(row.U32(5), 0u);
    EXPECT_EQ(row.S16(7, -5), -5);
    EXPECT_EQ(row.F32(huge - 2, -1.0f), -1.0f);

    // Without a row even a field of zero width at offset 0 is not held.
    const MapParamRow absent;
    EXPECT_FALSE(absent.Exists());
    EXPECT_FALSE(absent.Holds(0, 0));
    EXPECT_EQ(absent.F32(0, -1.0f), -1.0f);
    EXPECT_EQ((MapParamRow{bytes, 0}).U8(0), 0) << "a row of no size holds no field";
}

TEST(MapParamRowTest, FoundRowsOwnTheBytesUpToTheNextRowAndFallBackToRowZero) {
    ZKTest::ParamTableDescription description;
    description.namedRows = false;
    // Each row has its own fill byte, so a value read shows which row it came from.
    description.rows = {{0, ZKTest::Bytes(4, 0x11)}, {5, ZKTest::Bytes(2, 0x22)}, {6, ZKTest::Bytes(8, 0x33)}};
    const ZKTest::ParamTableFile file = ZKTest::WriteParamTable(description);
    const ParamTable table(file.bytes.data(), file.bytes.size());

    const MapParamRow shortRow = MapParamRow::Find(table, 5);
    ASSERT_TRUE(shortRow.Exists());
    EXPECT_EQ(shortRow.size, 2u);
    // Reading on past the two bytes of row 5 would give 0x33332222.
    EXPECT_EQ(shortRow.U32(0), 0u) << "the next row's bytes are not this row's fields";
    // The last row has no next row to end it, yet its second four bytes must still be readable.
    EXPECT_EQ(MapParamRow::Find(table, 6).U32(4), 0x33333333u);
    // Find leaves a missing id without a row, although row 0 is there to fall back on.
    EXPECT_FALSE(MapParamRow::Find(table, 7).Exists());
    EXPECT_FALSE(MapParamRow::Find(ParamTable(), 0).Exists());

    EXPECT_EQ(MapParamRow::FindOrDefault(table, 7).U8(3), 0x11) << "a missing id reads row 0";
    EXPECT_EQ(MapParamRow::FindOrDefault(table, 6).U8(0), 0x33);
}

}  // namespace MapParamRowTest
