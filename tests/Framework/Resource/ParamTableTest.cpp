#include "Framework/Source/Resource/ParamTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/ParamTableWriter.h"

namespace ParamTableTest {

using ZKTest::MakeParamRow;
using ZKTest::ParamTableDescription;
using ZKTest::WriteParamTable;

ParamTableDescription TableOf(const std::vector<zk_uint32>& ids, bool named) {
    ParamTableDescription description;
    description.namedRows = named;
    for (zk_uint32 id : ids) description.rows.push_back(MakeParamRow(id));
    return description;
}

// The id a row found by the look-up holds (MakeParamRow writes it first, its complement second),
// or nothing when the look-up found no row.
std::vector<zk_uint32> Found(const ParamTable& table, zk_uint32 id) {
    const auto* row = static_cast<const zk_uint8*>(table.FindRow(id));
    if (row == nullptr) return {};
    EXPECT_EQ(ZKUT::LoadLittleEndian32(row + 4), ~ZKUT::LoadLittleEndian32(row));
    return {ZKUT::LoadLittleEndian32(row)};
}

// Both entry sizes: true is a table with named rows (12-byte entries), false without (8-byte).
class ParamTableSearchTest : public ::testing::TestWithParam<bool> {};

TEST_P(ParamTableSearchTest, FindsListedIdsAndNothingBetweenOrAround) {
    struct Case {
        std::vector<zk_uint32> ids;
        std::vector<zk_uint32> hits;
        std::vector<zk_uint32> misses;
    };
    const Case cases[] = {
        {{3, 7, 11}, {3, 7, 11}, {2, 5, 12, 0, 0xFFFFFFFF}},
        {{10, 20, 30}, {10, 20, 30}, {25, 5, 35}},
        // Below the first id the search stops at position 0.
        {{1, 2, 3, 4, 5, 6, 7}, {1, 7}, {0}},
        // Compared as unsigned: the high ids sort last and are found there.
        {{0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF}, {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF}, {2, 0x80000001}},
        {{42}, {42}, {0, 41, 43, 0xFFFFFFFF}},
        {{}, {}, {0, 1, 0xFFFFFFFF}},
    };
    for (const Case& c : cases) {
        const ZKTest::ParamTableFile file = WriteParamTable(TableOf(c.ids, GetParam()));
        const ParamTable table(file.bytes.data());
        ASSERT_EQ(table.GetRowCount(), c.ids.size());
        for (zk_uint32 id : c.hits) {
            EXPECT_EQ(Found(table, id), std::vector<zk_uint32>{id}) << "id " << id;
            // The row-index search names the same entry.
            const zk_int32 index = table.FindRowIndex(id);
            ASSERT_GE(index, 0);
            EXPECT_EQ(ZKUT::LoadLittleEndian32(table.GetEntries() + index * table.GetEntrySize()), id);
        }
        for (zk_uint32 id : c.misses) {
            EXPECT_EQ(Found(table, id), std::vector<zk_uint32>{}) << "id " << id;
            EXPECT_EQ(table.FindRowIndex(id), -1);
        }
    }
}

TEST_P(ParamTableSearchTest, ALargeTableFindsEveryRowAndNoGap) {
    // 10,000 rows: the row count's high byte counts, and every path through the search is taken.
    const ZKTest::ParamTableFile file = WriteParamTable(ZKTest::MakeNumberedParamTable(10000, GetParam(), 1, 2));
    const ParamTable table(file.bytes.data());
    ASSERT_TRUE(ParamTable::CheckImage(file.bytes.data(), file.bytes.size()));
    int wrong = 0;
    for (zk_uint32 id = 0; id <= 20002; ++id) {
        const void* row = table.FindRow(id);
        const bool listed = id % 2 == 1 && id < 20000;
        if (listed ? row == nullptr || ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row)) != id : row != nullptr) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(EntrySizes, ParamTableSearchTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Named12" : "Compact8"; });

TEST(ParamTableTest, HeaderFieldsChooseTheLookUp) {
    ParamTableDescription description = TableOf({5, 9}, true);
    description.format = 0xA7;
    ZKTest::ParamTableFile file = WriteParamTable(description);
    ParamTable table(file.bytes.data());
    EXPECT_TRUE(table.HasRowNames());
    EXPECT_EQ(table.GetEntrySize(), 12u);
    EXPECT_EQ(table.GetFormat(), 0xA7);
    EXPECT_EQ(table.FindRow(9), file.bytes.data() + file.dataOffsets[1]);
    // The explicit look-ups read the entries they are given, whatever the flag.
    EXPECT_EQ(table.FindRowData(9, table.GetEntries()), file.bytes.data() + file.dataOffsets[1]);

    // The same index read with the wrong stride: the flag decides, so clearing it makes FindRow
    // read 8-byte entries and miss the second row.
    file.bytes[45] = 0;
    EXPECT_FALSE(table.HasRowNames());
    EXPECT_EQ(table.GetEntrySize(), 8u);
    EXPECT_EQ(table.FindRow(9), nullptr);
    EXPECT_EQ(table.FindRowDataCompact(9, table.GetEntries()), nullptr);
    EXPECT_EQ(table.FindRowData(9, table.GetEntries()), file.bytes.data() + file.dataOffsets[1]);
}

TEST(ParamTableTest, AViewWithoutATableFindsNothing) {
    const ParamTable table;
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.GetRowCount(), 0);
    for (zk_uint32 id : {0u, 1u, 0xFFFFFFFFu}) {
        EXPECT_EQ(table.FindRow(id), nullptr);
        EXPECT_EQ(table.FindRowIndex(id), -1);
    }
    const zk_uint8 entries[12] = {};
    EXPECT_EQ(table.FindRowData(0, entries), nullptr);
    EXPECT_EQ(table.FindRowDataCompact(0, entries), nullptr);
}

TEST(ParamTableTest, BytesFromARowCountWhatIsLeftOfASizedImage) {
    ZKTest::ParamTableFile file = WriteParamTable(TableOf({5, 9}, false));
    const zk_uint8* data = file.bytes.data();
    const zk_size_t size = file.bytes.size();
    const ParamTable sized(data, size);
    const zk_uint8* row = data + file.dataOffsets[1];
    EXPECT_EQ(sized.BytesFrom(row), size - file.dataOffsets[1]);
    EXPECT_EQ(sized.BytesFrom(data), size);
    EXPECT_EQ(sized.BytesFrom(data + size - 1), 1u);
    // Outside the image, without a row, without a size or without a table: nothing to read.
    EXPECT_EQ(sized.BytesFrom(data + size), 0u);
    EXPECT_EQ(ParamTable(data + 8, size - 8).BytesFrom(data), 0u);
    EXPECT_EQ(sized.BytesFrom(nullptr), 0u);
    EXPECT_EQ(ParamTable(data).BytesFrom(row), 0u);
    EXPECT_EQ(ParamTable().BytesFrom(row), 0u);
}

// Overwrites field (4: data offset, 8: name offset) of index entry row.
void PatchEntry(ZKTest::Bytes& bytes, std::size_t row, std::size_t field, std::size_t value) {
    const std::size_t entrySize = bytes[45] != 0 ? 12 : 8;
    ZKUT::StoreLittleEndian32(bytes.data() + 64 + row * entrySize + field, static_cast<zk_uint32>(value));
}

TEST(ParamTableTest, ImageCheckRefusesEveryOffsetOutsideTheFile) {
    struct Case {
        const char* what;
        std::function<void(ZKTest::Bytes&)> change;
        bool valid;
    };
    const Case cases[] = {
        {"as written", [](ZKTest::Bytes&) {}, true},
        {"data offset at the last byte", [](ZKTest::Bytes& b) { PatchEntry(b, 1, 4, b.size() - 1); }, true},
        {"data offset at the file's size", [](ZKTest::Bytes& b) { PatchEntry(b, 1, 4, b.size()); }, false},
        {"data offset far past the end", [](ZKTest::Bytes& b) { PatchEntry(b, 2, 4, 0xFFFFFFFF); }, false},
        {"row count past the end", [](ZKTest::Bytes& b) { b[10] = 0xFF; b[11] = 0xFF; }, false},
        {"index cut short", [](ZKTest::Bytes& b) { b.resize(64 + 5); }, false},
        {"header cut short", [](ZKTest::Bytes& b) { b.resize(63); }, false},
    };
    for (bool named : {true, false}) {
        ParamTableDescription description = TableOf({1, 2, 3}, named);
        description.rows[0].name = "first";
        for (const Case& c : cases) {
            ZKTest::Bytes bytes = WriteParamTable(description).bytes;
            c.change(bytes);
            EXPECT_EQ(ParamTable::CheckImage(bytes.data(), bytes.size()), c.valid) << c.what << (named ? " (named)" : " (compact)");
        }
    }

    // Name offsets: 0 is no name; otherwise inside the file.
    const struct {
        std::size_t (*offset)(std::size_t size);
        bool valid;
    } names[] = {
        {[](std::size_t) -> std::size_t { return 0; }, true},
        {[](std::size_t size) { return size - 1; }, true},
        {[](std::size_t size) { return size; }, false},
        {[](std::size_t) -> std::size_t { return 0x80000000; }, false},
    };
    for (const auto& name : names) {
        ZKTest::Bytes bytes = WriteParamTable(TableOf({1, 2, 3}, true)).bytes;
        PatchEntry(bytes, 2, 8, name.offset(bytes.size()));
        EXPECT_EQ(ParamTable::CheckImage(bytes.data(), bytes.size()), name.valid) << "name offset " << name.offset(bytes.size());
    }

    // The index may end exactly at the file's end. Rows without data point into the header here,
    // which is inside the file. The named-rows flag sets the stride, so setting it on the same
    // bytes stretches the index past the end.
    ParamTableDescription bare = TableOf({1, 2}, false);
    for (auto& row : bare.rows) {
        row.data.clear();
        row.dataOffset = 0;
    }
    ZKTest::Bytes bytes = WriteParamTable(bare).bytes;
    ASSERT_EQ(bytes.size(), 64u + 2 * 8);
    EXPECT_TRUE(ParamTable::CheckImage(bytes.data(), bytes.size()));
    EXPECT_FALSE(ParamTable::CheckImage(bytes.data(), bytes.size() - 1));
    bytes[45] = 1;
    EXPECT_FALSE(ParamTable::CheckImage(bytes.data(), bytes.size()));

    EXPECT_TRUE(ParamTable::CheckImage(WriteParamTable(TableOf({}, true)).bytes.data(), 64));
    EXPECT_FALSE(ParamTable::CheckImage(nullptr, 64));
}

}  // namespace ParamTableTest
