// The "sfxp" reader: what it refuses, the fields it reads at their offsets, the binary search and
// the order in which tables answer.
#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/SfxParamTableWriter.h"
#include "SfxFramework/Source/Handle/SfxParamTableList.h"

namespace SfxParamTableListTest {

using SfxParamTableWriter::Row;
using SfxParamTableWriter::Table;

// The tests describe a table as rows and header values, have SfxParamTableWriter::Write turn it
// into file bytes, and pass those through Add to a list. GetTableCount and Find then show what the
// list took in. One test breaks the file in different ways, one reads a single record back field
// by field, and the last searches two tables whose ids overlap.
bool Add(SfxParamTableList& list, const std::vector<zk_uint8>& file) {
    return list.AddTable(file.data(), static_cast<zk_uint32>(file.size()));
}

Row RowOf(zk_int32 id, zk_uint32 base = 0) {
    Row row;
    row.effectId = id;
    row.baseFrameCount = base;
    return row;
}

TEST(SfxParamTable, RefusesWhatIsNotAWholeVersion5TableAndKeepsNothing) {
    struct Case {
        const char* name;
        Table table;
        zk_int32 truncateBy;
    };
    std::vector<Case> cases;
    // The two good rows are in place before change runs, so a case spoils one aspect of an
    // otherwise valid table. The truncation is stored here and applied after the file is written.
    auto add = [&cases](const char* name, auto change, zk_int32 truncateBy = 0) {
        Case c{name, Table{}, truncateBy};
        c.table.rows = {RowOf(1), RowOf(2)};
        change(c.table);
        cases.push_back(c);
    };
    add("magic", [](Table& t) { t.magic = "SFXP"; });
    add("version 4", [](Table& t) { t.version = 4; });
    add("version 6", [](Table& t) { t.version = 6; });
    add("negative count", [](Table& t) {
        t.overrideCount = true;
        t.count = -1;
    });
    // With two rows written, a third record would begin where the file ends.
    add("count past the end", [](Table& t) {
        t.overrideCount = true;
        t.count = 3;
    });
    // This count times the record size does not fit in 32 bits, so a size check done in 32-bit
    // arithmetic would wrap and could accept it.
    add("huge count", [](Table& t) {
        t.overrideCount = true;
        t.count = 0x7FFFFFFF;
    });
    add("offset inside the header", [](Table& t) {
        t.overrideOffset = true;
        t.offset = 16;
    });
    // Adding 16 or more to this offset wraps around in 32 bits, so the end of the records could
    // seem to lie inside the file.
    add("offset past the end", [](Table& t) {
        t.overrideOffset = true;
        t.offset = 0xFFFFFFF0u;
    });
    add("last record cut short", [](Table&) {}, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<zk_uint8> file = SfxParamTableWriter::Write(c.table);
        file.resize(file.size() - static_cast<zk_size_t>(c.truncateBy));
        // A fresh list per case makes a count of 0 prove that the refused file left nothing
        // behind.
        SfxParamTableList list;
        EXPECT_FALSE(Add(list, file));
        EXPECT_EQ(list.GetTableCount(), 0);
        EXPECT_EQ(list.Find(1), nullptr);
    }
    SfxParamTableList list;
    EXPECT_FALSE(list.AddTable(nullptr, 100));
    const std::vector<zk_uint8> good = SfxParamTableWriter::Write(std::vector<Row>{RowOf(1)});
    EXPECT_FALSE(list.AddTable(good.data(), 0));
    // Sixteen bytes of a good file are still less than its header.
    EXPECT_FALSE(list.AddTable(good.data(), 16));
    // Records may start right after the header; an empty table is a table.
    Table tight;
    tight.rows = {RowOf(1)};
    tight.gap = 0;
    EXPECT_TRUE(Add(list, SfxParamTableWriter::Write(tight)));
    EXPECT_TRUE(Add(list, SfxParamTableWriter::Write(Table{})));
    // The two accepted tables are counted and the three refused calls before them are not.
    EXPECT_EQ(list.GetTableCount(), 2);
}

TEST(SfxParamTable, ReadsEachFieldAtItsOffsetAndLeavesTheCallersBytesAlone) {
    Row row;
    row.effectId = 77;
    row.baseFrameCount = 8;
    // All bits set shows that the full 32 bits are read and stay unsigned.
    row.randomFrameRange = 0xFFFFFFFFu;
    row.secondViewByte = 1;
    row.targetPointsByte = 3;
    row.windFlag = 1;
    row.windFrameCount = 45;
    row.windFadeFlag = 1;
    row.areaLightRecordFlag = 1;
    // Four different bytes reveal a swapped byte order or a read that starts one byte off.
    row.windValue = 0x01020304u;
    row.areaLightWeights[0] = 0.25f;
    row.areaLightWeights[1] = 0.5f;
    row.areaLightWeights[2] = 0.75f;
    row.areaLightStrength = 2.0f;
    row.colour[0] = 0.1f;
    row.colour[1] = 0.2f;
    row.colour[2] = 0.3f;
    row.colourScale = 4.0f;
    const std::vector<zk_uint8> file = SfxParamTableWriter::Write(std::vector<Row>{row});
    const std::vector<zk_uint8> before = file;
    SfxParamTableList list;
    ASSERT_TRUE(Add(list, file));
    EXPECT_EQ(file, before);
    const SfxParamRecord* r = list.Find(77);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetBaseFrameCount(), 8u);
    EXPECT_EQ(r->GetRandomFrameRange(), 0xFFFFFFFFu);
    EXPECT_EQ(r->GetSecondViewByte(), 1);
    EXPECT_EQ(r->GetTargetPointsByte(), 3);
    EXPECT_EQ(r->GetWindFlag(), 1);
    EXPECT_EQ(r->GetWindFrameCount(), 45u);
    EXPECT_EQ(r->GetWindFadeFlag(), 1);
    EXPECT_EQ(r->GetAreaLightRecordFlag(), 1);
    EXPECT_EQ(r->GetWindValue(), 0x01020304u);
    EXPECT_EQ(r->GetAreaLightWeight(0), 0.25f);
    EXPECT_EQ(r->GetAreaLightWeight(2), 0.75f);
    EXPECT_EQ(r->GetAreaLightStrength(), 2.0f);
    EXPECT_EQ(r->GetColour().y, 0.2f);
    EXPECT_EQ(r->GetColourScale(), 4.0f);
    // The bytes no reader asks for are carried as they were.
    EXPECT_EQ(r->bytes[4], 0xA4);
    EXPECT_EQ(r->bytes[19], 0xA5);
    EXPECT_EQ(r->bytes[24], 0xA6);
    EXPECT_EQ(r->bytes[27], 0xA7);
}

TEST(SfxParamTable, BinarySearchFindsEveryIdAndTheFirstTableThatHoldsOneAnswers) {
    std::vector<Row> rows;
    // The ids run from -50 to 202 in steps of 7, negative ones first, which gives the search
    // ascending signed ids with gaps between them.
    for (zk_int32 i = 0; i < 37; ++i) rows.push_back(RowOf(-50 + 7 * i, 1));
    SfxParamTableList list;
    ASSERT_TRUE(Add(list, SfxParamTableWriter::Write(rows)));
    // The base frame count tells the tables apart: 1 in the first, 2 in this one.
    ASSERT_TRUE(Add(list, SfxParamTableWriter::Write(std::vector<Row>{RowOf(-50, 2), RowOf(5000, 2)})));
    for (const Row& row : rows) {
        const SfxParamRecord* r = list.Find(row.effectId);
        ASSERT_NE(r, nullptr) << row.effectId;
        EXPECT_EQ(r->GetEffectId(), row.effectId);
        // The repeated id -50 is the first table's.
        EXPECT_EQ(r->GetBaseFrameCount(), 1u) << row.effectId;
    }
    // -49 falls in the gap between -50 and -43, and -51 lies below the lowest id, so the search
    // must end without settling on a neighbour.
    EXPECT_EQ(list.Find(-49), nullptr);
    EXPECT_EQ(list.Find(-51), nullptr);
    ASSERT_NE(list.Find(5000), nullptr);
    // The first table has no 5000, so the search has to go on to the second.
    EXPECT_EQ(list.Find(5000)->GetBaseFrameCount(), 2u);
    list.Clear();
    EXPECT_EQ(list.Find(5000), nullptr);
}

}  // namespace SfxParamTableListTest
