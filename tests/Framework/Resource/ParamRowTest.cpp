// Row access of a loaded parameter table: index and insert position by id, row views by index and
// by id, and views that stay inside the image whatever its offsets say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/ParamTable.h"

namespace ParamRowTest {

using ZKTest::Bytes;
using ZKTest::MakeNumberedParamTable;
using ZKTest::MakeParamRow;
using ZKTest::ParamTableDescription;
using ZKTest::WriteParamTable;

ParamTable TableOver(const Bytes& bytes) { return ParamTable(bytes.data(), bytes.size()); }

// The id the row's data holds (MakeParamRow writes it first).
zk_uint32 DataId(const ParamRowView& view) { return ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(view.data)); }

TEST(ParamRow, SearchesAnswerTheIndexOrTheInsertPositionComparingIdsUnsigned) {
    ParamTableDescription description;
    description.rows = {MakeParamRow(10), MakeParamRow(20), MakeParamRow(0x7FFFFFFF), MakeParamRow(0x80000000),
                        MakeParamRow(0xFFFFFFFF)};
    for (bool named : {true, false}) {
        description.namedRows = named;
        const Bytes bytes = WriteParamTable(description).bytes;
        const ParamTable table = TableOver(bytes);
        struct Case {
            zk_uint32 id;
            zk_int32 index;
            zk_int32 position;
        };
        const Case cases[] = {{5, -1, 0},          {10, 0, 0},          {15, -1, 1},          {20, 1, 1},
                              {0x7FFFFFFF, 2, 2}, {0x80000000, 3, 3}, {0x90000000, -1, 4}, {0xFFFFFFFF, 4, 4}};
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << std::hex << c.id << (named ? " named" : " compact"));
            EXPECT_EQ(table.FindRowIndex(c.id), c.index);
            zk_int32 position = -7;
            EXPECT_EQ(table.FindRowPosition(c.id, position), c.index >= 0);
            EXPECT_EQ(position, c.position);
        }
    }

    const Bytes empty = WriteParamTable(MakeNumberedParamTable(0, true)).bytes;
    zk_int32 position = -7;
    EXPECT_FALSE(TableOver(empty).FindRowPosition(3, position));
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(ParamTable().FindRowPosition(3, position));  // no table: no rows
    EXPECT_EQ(position, 0);
}

TEST(ParamRow, RowViewsCarryIdDataNameAndTheFormatByte) {
    ParamTableDescription description;
    description.format = 7;
    description.rows = {MakeParamRow(3, "three"), MakeParamRow(4), MakeParamRow(0x80000001, "high")};
    Bytes bytes = WriteParamTable(description).bytes;
    // Row access never reads the header's first bytes: text there shows a name taken from the
    // table's start.
    bytes[0] = 'H';
    const ParamTable table = TableOver(bytes);

    const ParamRowView first = table.GetRow(0);
    EXPECT_EQ(first.id, 3u);
    EXPECT_EQ(DataId(first), 3u);
    EXPECT_STREQ(first.name, "three");
    EXPECT_EQ(first.format, 7);

    // Name offset 0 is no name, not the table's first bytes.
    const ParamRowView unnamed = table.GetRow(1);
    EXPECT_EQ(DataId(unnamed), 4u);
    EXPECT_STREQ(unnamed.name, "");

    const ParamRowView high = table.GetRowById(0x80000001);
    EXPECT_EQ(high.id, 0x80000001u);
    EXPECT_STREQ(high.name, "high");

    for (const ParamRowView& empty : {table.GetRow(-1), table.GetRow(3), table.GetRowById(5)}) {
        EXPECT_TRUE(empty.IsEmpty());
        EXPECT_EQ(empty.id, ParamRowView::kNoId);
        EXPECT_STREQ(empty.name, "");
        EXPECT_EQ(empty.format, 0);
    }

    // 8-byte entries carry no names; an unsorted index is still walked by GetRowById.
    ParamTableDescription compact = MakeNumberedParamTable(3, false, 30, 10);
    std::swap(compact.rows[0], compact.rows[2]);
    compact.sortById = false;
    const Bytes compactBytes = WriteParamTable(compact).bytes;
    const ParamRowView row = TableOver(compactBytes).GetRowById(30);
    EXPECT_EQ(DataId(row), 30u);
    EXPECT_STREQ(row.name, "");
}

TEST(ParamRow, EntriesPointingOutsideTheImageGiveTheEmptyView) {
    ParamTableDescription badData = MakeNumberedParamTable(3, true);
    badData.rows[1].dataOffset = 0xFFFFFF00u;
    const Bytes badDataBytes = WriteParamTable(badData).bytes;
    const ParamTable badDataTable = TableOver(badDataBytes);
    EXPECT_TRUE(badDataTable.GetRow(1).IsEmpty());
    EXPECT_TRUE(badDataTable.GetRowById(1).IsEmpty());
    EXPECT_EQ(badDataTable.FindRow(1), nullptr);
    EXPECT_EQ(DataId(badDataTable.GetRow(2)), 2u);  // the other rows stay readable

    ParamTableDescription badName = MakeNumberedParamTable(3, true);
    badName.rows[2].nameOffset = 0x10000u;
    const Bytes badNameBytes = WriteParamTable(badName).bytes;
    EXPECT_TRUE(TableOver(badNameBytes).GetRow(2).IsEmpty());
    EXPECT_STREQ(TableOver(badNameBytes).GetRow(0).name, "Row0");

    // The last name's terminator is the image's last byte: without it the name runs off the end.
    Bytes unterminated = WriteParamTable(MakeNumberedParamTable(2, true)).bytes;
    unterminated.back() = 'X';
    EXPECT_TRUE(TableOver(unterminated).GetRow(1).IsEmpty());
    EXPECT_STREQ(TableOver(unterminated).GetRow(0).name, "Row0");

    // An index longer than the image, or a header cut short: a table without rows.
    ParamTableDescription tooMany = MakeNumberedParamTable(3, false);
    tooMany.rowCount = 0xFFFF;
    Bytes shortHeader = WriteParamTable(MakeNumberedParamTable(2, true)).bytes;
    shortHeader.resize(63);
    for (const Bytes& bytes : {WriteParamTable(tooMany).bytes, shortHeader}) {
        const ParamTable table = TableOver(bytes);
        EXPECT_EQ(table.FindRowIndex(0), -1);
        EXPECT_EQ(table.FindRow(0), nullptr);
        EXPECT_TRUE(table.GetRow(0).IsEmpty());
        EXPECT_TRUE(table.GetRowById(0).IsEmpty());
    }

    // Without a size nothing can be checked: the views stay empty, the search trusts the image.
    const Bytes good = WriteParamTable(MakeNumberedParamTable(2, true)).bytes;
    const ParamTable unsized(good.data());
    EXPECT_EQ(unsized.FindRowIndex(1), 1);
    EXPECT_TRUE(unsized.GetRow(1).IsEmpty());
}

TEST(ParamRow, SearchesGivenTheIndexStayInsideASizedImage) {
    // A size that holds the first entry only, over memory that goes on: a search that trusted the
    // header's count would find the rows past the end.
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "named" : "compact");
        const Bytes bytes = WriteParamTable(MakeNumberedParamTable(3, named)).bytes;
        const zk_uint32 entrySize = named ? ParamTable::kNamedEntrySize : ParamTable::kCompactEntrySize;
        const ParamTable cut(bytes.data(), ParamTable::kHeaderSize + entrySize);
        const zk_uint8* entries = cut.GetEntries();
        EXPECT_EQ(cut.FindRowIndex(2, entries, entrySize), -1);
        EXPECT_EQ(named ? cut.FindRowData(2, entries) : cut.FindRowDataCompact(2, entries), nullptr);
        EXPECT_EQ(TableOver(bytes).FindRowIndex(2, TableOver(bytes).GetEntries(), entrySize), 2);
    }

    // A data offset outside the image is no row.
    ParamTableDescription badData = MakeNumberedParamTable(3, true);
    badData.rows[1].dataOffset = 0xFFFFFF00u;
    const Bytes badDataBytes = WriteParamTable(badData).bytes;
    const ParamTable table = TableOver(badDataBytes);
    EXPECT_EQ(table.FindRowData(1, table.GetEntries()), nullptr);
    ASSERT_NE(table.FindRowData(2, table.GetEntries()), nullptr);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(table.FindRowData(2, table.GetEntries()))), 2u);

    // Entries that are not the image's own cannot be vouched for.
    const Bytes other = WriteParamTable(MakeNumberedParamTable(3, true)).bytes;
    EXPECT_EQ(table.FindRowIndex(2, other.data() + ParamTable::kHeaderSize, ParamTable::kNamedEntrySize), -1);
}

}  // namespace ParamRowTest
